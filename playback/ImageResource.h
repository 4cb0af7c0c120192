// A shared, reference-counted picture that model objects hold and draw: what the model asks of it.
#pragma once

#include "docmodel/DocumentObject.h"

class ImageResource : public DocumentObject {
    DECLARE_DYNAMIC(ImageResource)
public:
    // A new copy, or null for the kinds that are not copied.
    virtual ImageResource* Clone() const = 0;
    virtual void GetBounds(RECT& rect) const = 0;
    // Set when the resource changed after a holder recorded a rendering of it.
    virtual BOOL IsDirty() const = 0;

protected:
    ImageResource() = default;
};
