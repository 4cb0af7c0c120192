// The font mapper: turns a logical font and the device size it asks for into a face of the
// catalog and the pixel sizes to draw it at.
//
// The face: the faces whose family is the LOGFONT's face name (without regard to case); with none,
// the pitch and family fallback (FF_ROMAN "Times New Roman", FF_MODERN or FIXED_PITCH "Courier
// New", anything else "Arial"). Among a family's faces the nearest weight wins, a face of the
// asked slant first; a weight 200 or more above the face's is emboldened, italic on an upright
// face slanted.
//
// The size: a positive height is the cell height (ascent plus descent), a negative one the
// character height (the em), 0 a cell of 16 pixels; a raster face snaps to the largest of its
// sizes not above the request (its smallest when all are). A width other than 0 is the average
// character width, stretching the em horizontally.
#pragma once

#include <memory>

#include "platform/text/FontCatalog.h"
#include "platform/text/FontTypes.h"

namespace platform {

struct FontChoice {
    std::shared_ptr<const FaceRecord> face; // null only when no font is installed at all
    double emHeight = 0; // pixels per em
    double emWidth = 0;
    // The cell height the text metrics report, 0 to take it from the face at emHeight.
    LONG cellHeight = 0;
    bool emboldened = false;
    bool slanted = false;
    int weight = FW_NORMAL; // as the text metrics report it
};

// deviceHeight and deviceWidth are the LOGFONT's height and width in device units, with the sign
// of the height kept.
FontChoice MapFont(const LOGFONTA& font, LONG deviceHeight, LONG deviceWidth);

} // namespace platform
