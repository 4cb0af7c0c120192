/*
 * Checks what an editor needs from a PathMotion: the area its path covers, the selection of keys,
 * the painted path with its handles, and the invalidation after a path is swapped. Painting goes
 * to a small in-memory bitmap whose pixels are then read back, so colours at chosen points stand
 * for the shapes. CountingItem replaces the real invalidation with a counter. Each test builds its
 * own item first and then the motion aimed at it.
 */
#include <gtest/gtest.h>

#include "docmodel/PathMotion.h"
#include "docmodel/TimelineItem.h"
#include "modelcore/ModelUnits.h"
#include "modelcore/Ref.h"
#include "render/DrawRequest.h"
#include "render/DrawSurface.h"
#include "render/RenderContext.h"

namespace {

// A time that lives until the end of the test's statement.
struct Frames {
    explicit Frames(LONG frames) { time.SetFrames(frames); }
    // Overloading the operator lets a temporary be passed where a TimeValue pointer is wanted, as
    // in &Frames(10); the built-in & does not accept a temporary.
    const TimeValue* operator&() const { return &time; }
    TimeValue time;
};

// An item that counts how often it is told to invalidate itself.
class CountingItem : public TimelineItem {
public:
    BOOL Invalidate() override
    {
        ++m_nInvalidations;
        return TRUE;
    }
    int m_nInvalidations = 0;
};

// A white 64 x 64 bitmap behind a surface of one device unit per logical unit.
class SurfaceTarget {
public:
    SurfaceTarget()
    {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateBitmap(64, 64, 1, 32, nullptr);
        // The bitmap has to be selected before the fill, because a new memory context starts with
        // a bitmap of a single pixel. The old one is kept for the destructor.
        m_old = SelectObject(m_dc, m_bitmap);
        RECT all = { 0, 0, 64, 64 };
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        m_surface = DrawSurfaceCreate(m_dc);
    }
    ~SurfaceTarget()
    {
        // The surface goes first, as it was made on this context. The old bitmap is then selected
        // back, because GDI does not delete a bitmap properly while it is selected into a context.
        DrawSurfaceDestroy(m_surface);
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // A copy would release the same handles a second time.
    SurfaceTarget(const SurfaceTarget&) = delete;
    SurfaceTarget& operator=(const SurfaceTarget&) = delete;

    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y) & 0xFFFFFF; }

    HDC m_dc {};
    HBITMAP m_bitmap {};
    HGDIOBJ m_old {};
    DrawSurface* m_surface = nullptr;
};

const COLORREF Magenta = RGB(255, 0, 255);
const COLORREF Blue = RGB(0, 0, 255);
const COLORREF Red = RGB(255, 0, 0);
const COLORREF White = RGB(255, 255, 255);

} // namespace

TEST(PathEditingTest, TheCoveredAreaTakesInEveryPositionKeyMovedByTheOffset)
{
    auto item = adopt(new TimelineItem);
    auto motion = adopt(new PathMotion(item));
    motion->SetPositionKeyAt({ 100, 50 }, &Frames(10));
    motion->SetPositionKeyAt({ -30, 200 }, &Frames(20));
    RECT rect = { 0, 10, 20, 0 };
    // Moved by (10, 10) the keys lie at (10, 10), (110, 60) and (-20, 210). With y upward, top
    // takes the largest y, 210, while bottom keeps the 0 of the rectangle passed in.
    motion->ExtendByPath(&rect, { 10, 10 });
    // The key at 0:00:00 that the first key brought along is (0, 0).
    EXPECT_EQ(CRect(rect), CRect(-20, 210, 110, 0));
}

TEST(PathEditingTest, SelectedKeysAreForgottenByCopies)
{
    auto item = adopt(new TimelineItem);
    auto motion = adopt(new PathMotion(item));
    EXPECT_FALSE(motion->IsKeySelected(0));
    motion->SelectKey(2);
    // Selecting a key again does not toggle it, and the single clear below undoes both calls.
    motion->SelectKey(2);
    EXPECT_TRUE(motion->IsKeySelected(2));
    EXPECT_FALSE(motion->IsKeySelected(1));
    auto copy = adopt(motion->Clone());
    EXPECT_FALSE(copy->IsKeySelected(2));
    motion->ClearKeySelection();
    EXPECT_FALSE(motion->IsKeySelected(2));
}

TEST(PathEditingTest, KeyHandlesShowTheirKindAndSelection)
{
    // Kind, selected, and the colours two units above and below the centre and at the top edge.
    const struct {
        int kind;
        BOOL selected;
        COLORREF above, below, edge;
    } cases[] = {
        { 0, FALSE, Magenta, Magenta, Magenta },
        { 1, FALSE, Blue, Blue, Blue },
        { 2, FALSE, Magenta, Blue, Magenta },
        { 0, TRUE, Magenta, Magenta, RGB(0, 0, 0) },
        { 1, TRUE, Blue, Blue, RGB(0, 0, 0) },
    };
    for (const auto& c : cases) {
        // A fresh bitmap for each case, so pixels of an earlier handle cannot satisfy a check.
        SurfaceTarget target;
        PathMotion::DrawKeyHandle(target.m_surface, 30, 30, 5, c.kind, c.selected);
        EXPECT_EQ(target.At(30, 28), c.above) << c.kind << c.selected;
        EXPECT_EQ(target.At(30, 32), c.below) << c.kind << c.selected;
        // Centre 30 less the size 5 puts the top edge at y = 25, where a selected handle shows
        // black; y = 40 lies outside the handle.
        EXPECT_EQ(target.At(30, 25), c.edge) << c.kind << c.selected;
        EXPECT_EQ(target.At(30, 40), White);
    }
}

TEST(PathEditingTest, ThePathIsARedLineThroughItsKeysWithAHandleAtEveryKeyTime)
{
    auto item = adopt(new TimelineItem);
    auto motion = adopt(new PathMotion(item));
    motion->SetPositionKeyAt({ 40, 0 }, &Frames(18));
    motion->SetScaleKeyAt({ 2 * ModelUnitScale, ModelUnitScale }, &Frames(18));
    // Frame 9 has a scale key but no position key. The path is halfway there, at (20, 0), so with
    // the offset (10, 20) its handle is centred on (30, 20).
    motion->SetScaleKeyAt({ ModelUnitScale, ModelUnitScale }, &Frames(9));
    SurfaceTarget target;
    motion->PaintPath(target.m_surface, { 10, 20 });
    // The line from (10, 20) to (50, 20); handles of both kinds at its ends, a scale handle halfway.
    EXPECT_EQ(target.At(20, 20), Red);
    EXPECT_EQ(target.At(40, 20), Red);
    EXPECT_EQ(target.At(10, 18), Magenta);
    EXPECT_EQ(target.At(10, 22), Blue);
    EXPECT_EQ(target.At(50, 18), Magenta);
    EXPECT_EQ(target.At(50, 22), Blue);
    EXPECT_EQ(target.At(30, 18), Blue);
    EXPECT_EQ(target.At(30, 22), Blue);

    // A playing show's request has no editing target: nothing is drawn.
    SurfaceTarget untouched;
    CDC dc;
    dc.Attach(untouched.m_dc);
    RenderContext context;
    context.Begin(&dc);
    DrawRequest request(&context);
    TimeValue t;
    t.SetFrames(5);
    request.m_pT1 = &t;
    EXPECT_TRUE(motion->DrawPath(&request));
    context.End();
    // The CDC would delete an attached context in its destructor, but this one belongs to
    // untouched, which deletes it itself.
    dc.Detach();
    EXPECT_EQ(untouched.At(20, 20), White);
}

TEST(PathEditingTest, SwappingThePathInvalidatesTheTarget)
{
    auto item = adopt(new CountingItem);
    auto motion = adopt(new PathMotion(item));
    PropertyHandle path = motion->GetPropertyCopy(PathMotion::PropPath);
    // The handle goes in with the copy and comes back with the path that was replaced, so the
    // caller still has something to free afterwards.
    motion->SwapProperty(PathMotion::PropPath, &path);
    EXPECT_EQ(item->m_nInvalidations, 1);
    motion->FreePropertyCopy(PathMotion::PropPath, path);
}
