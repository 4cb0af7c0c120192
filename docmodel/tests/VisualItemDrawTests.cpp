/*
 * Checks how a VisualItem page is drawn and commanded together with its master. Fake graphics
 * write each call into a shared log, so the tests compare the order of calls, and one test also
 * draws into a memory bitmap and reads pixels. The order is background, master's children, page's
 * children, with the stage, the flags and the time in the DrawRequest deciding what takes part.
 * The last two tests link pages and masters through each other's children, where drawing has to
 * stop by itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PageFakes.h"
#include "docmodel/VisualItem.h"
#include "modelcore/PlayCommand.h"
#include "modelcore/Ref.h"
#include "render/DrawRequest.h"
#include "render/RenderContext.h"

using namespace model_test;

namespace {

// Asks for the background layer: the background and the master's children.
constexpr DWORD Layer = DrawFlagBackground;
// Leaves that layer out only when the page has both a background of its own and a master; with one
// of them alone it is drawn as usual.
constexpr DWORD LayerUnlessBoth = DrawFlagBackground | DrawFlagNoPageBackground;

// A page with a child, and what a test may add: its own background and a master with a child
// and a background of its own.
struct PageFixture {
    // The graphics keep a pointer to this log. As a member it is destroyed after the destructor's
    // body has released the pages.
    PageLog log;
    VisualItem* page = new VisualItem;
    VisualItem* master = nullptr;

    PageFixture(bool ownBackground, bool withMaster, bool masterBackground)
    {
        AddChild(page, "child", RGB(0, 160, 0), CRect(30, 30, 40, 20));
        if (ownBackground)
            SetBackground(page, "bg", RGB(200, 200, 0));
        if (withMaster) {
            master = new VisualItem;
            AddChild(master, "mchild", RGB(0, 0, 220), CRect(0, 10, 10, 0));
            if (masterBackground)
                SetBackground(master, "mbg", RGB(220, 0, 0));
            page->SetMaster(master);
        }
    }
    ~PageFixture()
    {
        // The page refers to the master and so goes first.
        page->Release();
        if (master)
            master->Release();
    }
    // A copy would release the same two pages a second time.
    PageFixture(const PageFixture&) = delete;
    PageFixture& operator=(const PageFixture&) = delete;

    // The page takes its own reference on the child, so the returned pointer is borrowed and lasts
    // as long as the child stays in the page.
    FakeGraphic* AddChild(VisualItem* to, const char* name, COLORREF colour, const CRect& bounds)
    {
        auto* child = new FakeGraphic(&log, name, colour, bounds);
        to->InsertChild(child, nullptr, TRUE);
        child->Release();
        return child;
    }
    void SetBackground(VisualItem* to, const char* name, COLORREF colour)
    {
        // These small bounds differ from the stage, which lets a test see that drawing fits the
        // background to it.
        auto background = adopt(new FakeGraphic(&log, name, colour, CRect(1, 2, 3, 1)));
        to->SetBackground(background);
    }
};

// A 40 x 30 memory bitmap filled white, with a render context over it; logical units are pixels.
class MemoryTarget {
public:
    MemoryTarget()
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateBitmap(40, 30, 1, 32, nullptr);
        // The previous bitmap is kept because GDI cannot delete a bitmap that is still selected
        // into a device context.
        m_pPrevious = m_dc.SelectObject(&m_bitmap);
        RECT all = { 0, 0, 40, 30 };
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        ::FillRect(m_dc.GetSafeHdc(), &all, white);
        DeleteObject(white);
        m_context.Begin(&m_dc);
    }
    ~MemoryTarget()
    {
        // The context ends while its bitmap is still in place. The bitmap must be out of the
        // device context before the members go, since m_bitmap is destroyed ahead of m_dc.
        m_context.End();
        SelectPalette(m_dc.GetSafeHdc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        m_dc.SelectObject(m_pPrevious);
    }
    MemoryTarget(const MemoryTarget&) = delete;
    MemoryTarget& operator=(const MemoryTarget&) = delete;

    // The mask leaves the three colour bytes. A point outside the bitmap gives an all-ones value
    // and would read as white, so test points have to stay within 40 by 30.
    COLORREF At(int x, int y) const { return m_dc.GetPixel(x, y) & 0xFFFFFF; }

    CDC m_dc;
    CBitmap m_bitmap;
    RenderContext m_context;

private:
    CBitmap* m_pPrevious = nullptr;
};

CRect Stage()
{
    return CRect(0, 30, 40, 0);
}

} // namespace

// The page's own background wins over the master's, which is used when the page has none. The
// no-background setting takes away the whole layer, the master's children included, and leaves
// just the page's child.
TEST(VisualItemDrawTest, TheBackgroundLayerFollowsTheFlagsTheNoBackgroundFlagAndTheMasterChain)
{
    struct Case {
        const char* name;
        bool ownBackground;
        bool master;
        bool masterBackground;
        BOOL noBackground;
        DWORD flags;
        std::vector<std::string> drawn;
    } cases[] = {
        { "own background and master", true, true, true, FALSE, Layer,
            { "bg:draw", "mchild:draw", "child:draw" } },
        { "the master's background", false, true, true, FALSE, Layer,
            { "mbg:draw", "mchild:draw", "child:draw" } },
        { "master without background", false, true, false, FALSE, Layer, { "mchild:draw", "child:draw" } },
        { "no-background flag", true, true, true, TRUE, Layer, { "child:draw" } },
        { "layer not asked for", true, true, true, FALSE, 0, { "child:draw" } },
        { "0x100 with both", true, true, true, FALSE, LayerUnlessBoth, { "child:draw" } },
        { "0x100 with a background only", true, false, false, FALSE, LayerUnlessBoth,
            { "bg:draw", "child:draw" } },
        { "0x100 with a master only", false, true, true, FALSE, LayerUnlessBoth,
            { "mbg:draw", "mchild:draw", "child:draw" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture fixture(c.ownBackground, c.master, c.masterBackground);
        fixture.page->SetNoBackground(c.noBackground);
        CRect stage = Stage();
        TimeValue t(0, 0, 1);
        DrawRequest request(nullptr);
        request.m_dwFlags = c.flags;
        request.m_pStage = &stage;
        request.m_pT1 = &t;
        EXPECT_TRUE(fixture.page->Draw(&request));
        EXPECT_EQ(CallNames(fixture.log), c.drawn);
        // The master's layer is drawn at no time, the page's own objects at the request's time.
        for (const PageCall& call : fixture.log)
            EXPECT_EQ(call.timed, call.name == "child" || call.name == "bg") << call.name;
        // The time is taken out of the request for the master's layer and must be back when Draw
        // returns.
        EXPECT_EQ(request.m_pT1, &t);
    }
}

// Without a stage there is nothing to fit a background to, so it is skipped, but the master's
// children are still drawn. A background that answers FALSE ends the drawing at once, and neither
// the master's nor the page's child is reached.
TEST(VisualItemDrawTest, WithoutAStageTheBackgroundIsNotDrawnAndAFailingOneStopsThePage)
{
    PageFixture fixture(true, true, true);
    DrawRequest request(nullptr);
    request.m_dwFlags = Layer;
    EXPECT_TRUE(fixture.page->Draw(&request));
    EXPECT_EQ(CallNames(fixture.log), (std::vector<std::string> { "mchild:draw", "child:draw" }));

    fixture.log.clear();
    CRect stage = Stage();
    request.m_pStage = &stage;
    static_cast<FakeGraphic*>(fixture.page->GetBackground())->m_bAnswer = FALSE;
    EXPECT_FALSE(fixture.page->Draw(&request));
    EXPECT_EQ(CallNames(fixture.log), (std::vector<std::string> { "bg:draw" }));
}

TEST(VisualItemDrawTest, APageIsDrawnOverItsMastersBackgroundFittedToTheStage)
{
    PageFixture fixture(false, true, true);
    // Out of their times at 0:00:01: the master's child shows anyway, the page's does not.
    TimeValue later(0, 0, 20);
    TimeValue latest(0, 0, 30);
    FakeGraphic* masterChild = static_cast<FakeGraphic*>(fixture.master->ChildAt(0));
    masterChild->SetStartTime(&later);
    masterChild->SetEndTime(&latest);
    // Covers the point 20,2, which has to keep the background's red as this child is not active at
    // one second.
    FakeGraphic* hidden = fixture.AddChild(fixture.page, "hidden", RGB(0, 0, 0), CRect(15, 5, 25, 0));
    hidden->SetStartTime(&later);
    hidden->SetEndTime(&latest);

    MemoryTarget target;
    CRect stage = Stage();
    TimeValue t(0, 0, 1);
    DrawRequest request(&target.m_context);
    request.m_dwFlags = Layer;
    request.m_pStage = &stage;
    request.m_pT1 = &t;
    ASSERT_TRUE(fixture.page->Draw(&request));

    CRect fitted;
    // Drawing has changed the background's own bounds from 1, 2, 3, 1 to the stage.
    fixture.master->GetBackground()->GetBounds(fitted, nullptr);
    EXPECT_EQ(fitted, stage);
    // The points lie on both sides of the edges: the master's child fills 0 to 9, so 9,9 is blue
    // and 10,10 red, and the page's child starts at x = 30, so 29,25 is red.
    struct Pixel {
        int x;
        int y;
        COLORREF colour;
    } pixels[] = {
        { 20, 15, RGB(220, 0, 0) }, // the master's background over the whole stage
        { 39, 0, RGB(220, 0, 0) }, { 0, 29, RGB(220, 0, 0) }, { 0, 0, RGB(0, 0, 220) }, // the master's child
        { 9, 9, RGB(0, 0, 220) }, { 10, 10, RGB(220, 0, 0) }, { 35, 25, RGB(0, 160, 0) }, // the page's child
        { 39, 29, RGB(0, 160, 0) }, { 29, 25, RGB(220, 0, 0) },
        { 20, 2, RGB(220, 0, 0) }, // the page's child that is not active
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(target.At(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(VisualItemDrawTest, APageInsideItsOwnMasterIsDrawnAndCommandedOnce)
{
    PageLog log;
    auto master = adopt(new VisualItem);
    auto page = adopt(new VisualItem);
    // Closes the ring: the page's master has the page itself among its children. Drawing the page
    // must not enter it again through the master, so its child is logged once for the draw and
    // once for the command.
    master->InsertChild(page, nullptr, TRUE);
    auto* child = new FakeGraphic(&log, "child", RGB(0, 0, 0), CRect(0, 1, 1, 0));
    page->InsertChild(child, nullptr, TRUE);
    child->Release();
    ASSERT_TRUE(page->SetMaster(master));

    DrawRequest request(nullptr);
    request.m_dwFlags = Layer;
    EXPECT_TRUE(page->Draw(&request));
    EXPECT_TRUE(page->HandleEvent(PlayStop, &request));
    EXPECT_TRUE(page->Refresh());
    EXPECT_EQ(CallNames(log), (std::vector<std::string> { "child:draw", "child:2" }));

    // Opens the ring before the references are dropped.
    page->SetMaster(nullptr);
    page = nullptr;
    master = nullptr;
}

TEST(VisualItemDrawTest, MastersNestedThroughEachOthersChildrenAreReachedOnlySoDeep)
{
    PageLog log;
    // Has to be larger than MaxMasterNesting, or the chain would end before the limit does.
    constexpr int Depth = 200;
    std::vector<Ref<VisualItem>> pages;
    std::vector<Ref<VisualItem>> masters;
    for (int i = 0; i < Depth; ++i) {
        pages.push_back(adopt(new VisualItem));
        auto child = adopt(new FakeGraphic(&log, "child", 0, CRect(0, 1, 1, 0)));
        pages.back()->InsertChild(child, nullptr, TRUE);
        child = nullptr;
        masters.push_back(adopt(new VisualItem));
    }
    // Page 0 leads through master 0 to page 1, and so on. The loop stops one short, so the last
    // page has no master.
    for (int i = 0; i + 1 < Depth; ++i) {
        masters[i]->InsertChild(pages[i + 1], nullptr, TRUE);
        pages[i]->SetMaster(masters[i]);
    }
    DrawRequest request(nullptr);
    request.m_dwFlags = Layer;
    EXPECT_TRUE(pages[0]->Draw(&request));
    // One call for the child of page 0 and one for each nested level. Reaching the limit is no
    // failure: deeper pages are left out and Draw still returns TRUE.
    EXPECT_EQ(log.size(), size_t(VisualItem::MaxMasterNesting + 1));
    log.clear();
    EXPECT_TRUE(pages[0]->HandleEvent(PlayStop, &request));
    EXPECT_EQ(log.size(), size_t(VisualItem::MaxMasterNesting + 1));
    // Each link is cut before its page goes, which takes the long chain apart step by step instead
    // of in one nested release.
    for (int i = 0; i < Depth; ++i) {
        pages[i]->SetMaster(nullptr);
        pages[i] = nullptr;
        masters[i] = nullptr;
    }
}
