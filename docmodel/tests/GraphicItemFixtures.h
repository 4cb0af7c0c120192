// Fixtures of the graphic item tests: a drawable that follows the transforms it is given and logs
// what it is asked, and a memory target whose logical y grows upward as the model's does.
#pragma once

#include <vector>

#include "docmodel/GraphicItem.h"
#include "modelcore/AffineTransform.h"
#include "render/DrawRequest.h"
#include "render/ImageResource.h"
#include "render/RenderContext.h"

namespace model_test {

class FakeDrawable : public ImageResource {
public:
    FakeDrawable() = default;
    explicit FakeDrawable(const RECT& bounds, COLORREF fill = CLR_INVALID);

    void GetBounds(RECT& rect) const override { rect = m_bounds; }
    // Maps its bounds through the transform and logs it.
    BOOL TransformBy(const AffineTransform& transform) override;
    // Logs the request's bounds and fills them with the colour when it has one.
    BOOL Draw(DrawRequest* request) override;
    BOOL HandleEvent(int command) override;
    BOOL HitTestPoint(POINT point, LONG margin, const TimeValue* time) override;
    void SetStyleDescriptor(const StyleDescriptor* descriptor) override;
    ImageResource* Clone() const override;

    CRect m_bounds;
    COLORREF m_fill = CLR_INVALID;
    std::vector<AffineTransform> m_transforms;
    std::vector<CRect> m_drawnBounds;
    std::vector<int> m_commands;
    // The bounds the drawable had when it was hit-tested.
    std::vector<CRect> m_hitBounds;
    std::vector<bool> m_styleDescriptors;
};

// A 64 x 64 white memory bitmap in which logical (x, y) is device pixel (x, 64 - y).
class UpwardTarget {
public:
    static constexpr int Size = 64;

    UpwardTarget();
    ~UpwardTarget();
    UpwardTarget(const UpwardTarget&) = delete;
    UpwardTarget& operator=(const UpwardTarget&) = delete;

    COLORREF At(int x, int y) const { return ::GetPixel(m_dc.GetSafeHdc(), x, y); }
    // The device pixels of the colour.
    int Count(COLORREF colour) const;

    CDC m_dc;
    CBitmap m_bitmap;
    RenderContext m_context;
    DrawRequest m_request { &m_context };

private:
    CBitmap* m_pPrevious = nullptr;
};

// A graphic item over the bounds holding a new fake drawable with the same bounds.
GraphicItem* MakeGraphic(const RECT& bounds, FakeDrawable** drawable = nullptr, COLORREF fill = CLR_INVALID);

} // namespace model_test
