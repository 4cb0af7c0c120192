// The faces that CreateFont can find and font enumeration lists: fonts added at run time
// (AddFontResource), the installed TrueType and OpenType fonts that fontconfig knows, and the
// Windows faces the system names, each standing for a metric-compatible installed font:
//
//   Windows face      installed face      kind
//   Arial             Liberation Sans     TrueType
//   Times New Roman   Liberation Serif    TrueType
//   Courier New       Liberation Mono     TrueType
//   Lucida Console    DejaVu Sans Mono    TrueType
//   MS Sans Serif     Liberation Sans     raster: cell/em heights 13/11 16/13 20/16 24/19 29/24 37/32
//   MS Shell Dlg      Liberation Sans     raster: the sizes of MS Sans Serif
//   Small Fonts       Liberation Sans     raster: 3/2 5/4 6/5 8/6 10/8 11/9
//   System            Liberation Sans Bold raster: 16/13, bold only
//   Courier           Liberation Mono     raster: 13/11 16/13 20/16
//   Fixedsys          DejaVu Sans Mono    raster: 15/12
//
// A raster face comes only in its sizes (at 96 pixels per inch), drawn by the installed face at
// exactly that cell height. The fonts-liberation and fonts-dejavu-core packages that tools/deps
// installs make these faces, and so every text metric in tests, the same on every machine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/text/FontFace.h"

namespace platform {

struct RasterSize {
    int cellHeight;
    int emHeight;
};

struct FaceRecord {
    std::string family; // the name CreateFont finds it by and enumeration lists
    std::shared_ptr<FontFace> face;
    DWORD fontType = 0; // TRUETYPE_FONTTYPE or RASTER_FONTTYPE
    std::vector<RasterSize> rasterSizes; // empty for scalable faces
    bool listed = true; // enumeration shows it (a raster face lists its plain style only)

    const FaceDescription& Description() const { return face->Description(); }
    BYTE CharSet() const;
};

class FontCatalog {
public:
    static FontCatalog& Instance();

    // Faces in search order: added fonts first (the latest first), then the installed fonts and
    // the Windows faces.
    std::vector<std::shared_ptr<const FaceRecord>> Faces();
    // Changes whenever a font resource is added or removed.
    unsigned Generation();

    // Adds the faces of a font file under a resource name (a second add of the name only
    // counts); answers the number of faces, 0 when FreeType refuses the file.
    int AddResource(const std::string& name, const std::string& fontPath, bool hidden);
    // Takes one add of the name back; false when it was not added.
    bool RemoveResource(const std::string& name);

private:
    FontCatalog() = default;
    void LoadInstalled();
    struct Resource {
        std::string name;
        int count = 0;
        std::vector<std::shared_ptr<const FaceRecord>> faces;
    };
    std::recursive_mutex m_mutex;
    bool m_loaded = false;
    unsigned m_generation = 1;
    std::vector<std::shared_ptr<const FaceRecord>> m_installed;
    std::vector<Resource> m_resources;
};

} // namespace platform
