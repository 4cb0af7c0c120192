/*
 * Checks items that show another item by reference: how they draw it, which frame they report, how
 * they are stored and which references they refuse. Drawing is tested by pixels: a page is painted
 * into one memory bitmap and a reference to it into another, and matching points are compared. The
 * page built by NewPage serves most tests, its size reaching the reference through a holder and a
 * record. The remaining tests cover cycles of references, notices and reference counts.
 */
#include <gtest/gtest.h>

#include "StoredIds.h"
#include "docmodel/AttributeRecord.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/VisualKind9.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"
#include "render/DrawRequest.h"
#include "render/RenderContext.h"

using namespace model_test;

namespace {

// An item that fills its bounds with its colour through the context's mapping.
class FillItem : public TimelineItem {
public:
    FillItem(COLORREF colour, const CRect& bounds)
        : m_colour(colour)
    {
        SetBounds(bounds, nullptr);
    }
    BOOL Draw(DrawRequest* request) override
    {
        CRect area = GetOwnBounds();
        request->m_pContext->LogicalToDeviceRect(&area);
        // The mapping may swap edges, so they are put in order before filling. On the 40 by 30
        // target, (-20, 15, 0, 0) becomes the device rectangle (0, 0, 20, 15).
        area.NormalizeRect();
        HBRUSH brush = CreateSolidBrush(m_colour);
        ::FillRect(request->m_pContext->m_pDC->GetSafeHdc(), &area, brush);
        // Each draw creates its own brush, and GDI keeps it until it is deleted.
        DeleteObject(brush);
        return TRUE;
    }

private:
    COLORREF m_colour;
};

// A white memory bitmap whose logical units put (0, 0) in the middle with y upward, one unit a pixel.
class CentredTarget {
public:
    CentredTarget(int width, int height)
        : m_width(width)
        , m_height(height)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        // A new memory DC holds only a one-pixel bitmap, so this one must be selected before
        // anything is painted. The previous bitmap is kept to be put back at the end.
        m_pPrevious = m_dc.SelectObject(&m_bitmap);
        RECT all = { 0, 0, width, height };
        ::FillRect(m_dc.GetSafeHdc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        m_context.Begin(&m_dc);
        // The mode comes before the extents, because GDI ignores extents set under a fixed mode
        // such as MM_TEXT.
        DrawSurfaceSetMapMode(m_context.m_pSurface, MM_ANISOTROPIC);
        // For 40 by 30 the origin is (-20, 15) and the extent (40, -30), so logical (-20, 15)
        // falls on pixel (0, 0) and logical (0, 0) on pixel (20, 15).
        m_context.SetWindowOrg(-width / 2, height / 2);
        m_context.SetWindowExt(width, -height);
        m_context.SetViewportOrg(0, 0);
        m_context.SetViewportExt(width, height);
    }
    ~CentredTarget()
    {
        m_context.End();
        // A bitmap can't be deleted while it is selected into a DC, so the old one goes back
        // before the members are destroyed.
        m_dc.SelectObject(m_pPrevious);
    }
    CentredTarget(const CentredTarget&) = delete;
    CentredTarget& operator=(const CentredTarget&) = delete;

    COLORREF At(int x, int y) const { return m_dc.GetPixel(x, y) & 0xFFFFFF; }
    void Draw(TimelineItem& item)
    {
        DrawRequest request(&m_context);
        CRect stage(-m_width / 2, m_height / 2, m_width / 2, -m_height / 2);
        request.m_pStage = &stage;
        item.Draw(&request);
        // The item may change the request while it draws, but has to leave the stage and bounds
        // pointers as it found them.
        EXPECT_EQ(request.m_pStage, &stage);
        EXPECT_EQ(request.m_pBounds, nullptr);
    }

    CDC m_dc;
    CBitmap m_bitmap;
    RenderContext m_context;

private:
    int m_width;
    int m_height;
    CBitmap* m_pPrevious = nullptr;
};

// A 40 by 30 page with three coloured children and a page-size holder of that size.
Ref<VisualKind9> NewPage()
{
    // The three rectangles don't overlap and lie unevenly about the centre, so a flipped or
    // shifted picture gives different pixels.
    auto page = adopt(new VisualKind9);
    const struct {
        COLORREF colour;
        CRect bounds;
    } children[] = {
        { RGB(200, 0, 0), CRect(-20, 15, 0, 0) },
        { RGB(0, 160, 0), CRect(4, 10, 16, -6) },
        { RGB(0, 0, 220), CRect(-10, -8, 20, -15) },
    };
    for (const auto& child : children)
        page->InsertChild(adopt(new FillItem(child.colour, child.bounds)), nullptr, TRUE);
    auto record = adopt(new AttributeRecord);
    record->m_nWidth = 40;
    record->m_nHeight = 30;
    auto holder = adopt(new AttributeHolder(record));
    page->SetPageSizeHolder(holder);
    return page;
}

Bytes StoreItem(CObject* item)
{
    return StoreBytes([item](CArchive& ar) { ar.WriteObject(item); });
}

} // namespace

TEST(ImageRefItemTest, AReferenceDrawsThePageAsThePageDrawsItselfScaledOntoItsBounds)
{
    Ref<VisualKind9> page = NewPage();
    CentredTarget direct(40, 30);
    direct.Draw(*page);

    auto reference = adopt(new ImageRefKind17);
    ASSERT_TRUE(reference->SetReference(page));
    // Twice the page size each way, so every page pixel becomes a block of two by two. The loop
    // samples the lower right pixel of each block: page pixel (3, 4) is compared with (7, 9).
    reference->SetBounds(CRect(-40, 30, 40, -30), nullptr);
    CentredTarget scaled(80, 60);
    scaled.Draw(*reference);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(scaled.At(2 * x + 1, 2 * y + 1), direct.At(x, y)) << x << ", " << y;
    }

    // Placed in a quarter, nothing is drawn outside the bounds.
    reference->SetBounds(CRect(0, 30, 40, 0), nullptr);
    CentredTarget quarter(80, 60);
    quarter.Draw(*reference);
    // The bounds cover pixels 40 to 79 across and 0 to 29 down, at the page's own scale. Page
    // pixel (0, 0) lands on (40, 0), and its neighbour (41, 1) lies in the same red area. The two
    // points below are outside and stay white.
    EXPECT_EQ(quarter.At(41, 1), direct.At(0, 0));
    EXPECT_EQ(quarter.At(20, 45), RGB(255, 255, 255));
    EXPECT_EQ(quarter.At(60, 45), RGB(255, 255, 255));
}

TEST(ImageRefItemTest, TheFrameOfAKind17ReferenceIsThePageSizeCentred)
{
    // Halves are cut toward zero, so an odd size loses a unit: 8001 gives 4000 on each side, and 7
    // gives a frame 6 wide. A negative height swaps top and bottom, -5 giving -2 and 2.
    const struct {
        LONG width, height;
        CRect expected;
    } cases[] = {
        { 8000, 6000, CRect(-4000, 3000, 4000, -3000) },
        { 8001, 6000, CRect(-4000, 3000, 4000, -3000) },
        { 7, -5, CRect(-3, -2, 3, 2) },
    };
    for (const auto& c : cases) {
        auto page = adopt(new VisualKind9);
        auto record = adopt(new AttributeRecord);
        record->m_nWidth = c.width;
        record->m_nHeight = c.height;
        page->SetPageSizeHolder(adopt(new AttributeHolder(record)));
        auto reference = adopt(new ImageRefKind17);
        // An own frame is set first to show that the page size takes precedence over it.
        reference->SetFrameRect(CRect(1, 2, 3, 4));
        reference->SetReference(page);
        CRect frame;
        reference->GetFrameRect(frame);
        EXPECT_EQ(frame, c.expected) << c.width;
    }
    // Anything but a page with a holder gives the item's own frame.
    auto reference = adopt(new ImageRefKind17);
    reference->SetFrameRect(CRect(1, 2, 3, 4));
    reference->SetReference(adopt(new TimelineItem));
    CRect frame;
    reference->GetFrameRect(frame);
    EXPECT_EQ(frame, CRect(1, 2, 3, 4));
}

TEST(ImageRefItemTest, StoredFormRoundTripsAndKeepsTheFirstRectangle)
{
    Ref<VisualKind9> page = NewPage();
    auto reference = adopt(new ImageRefKind17);
    reference->SetReference(page);
    reference->SetBounds(CRect(-10, 10, 10, -10), nullptr);
    Bytes bytes = StoreItem(reference);

    Ref<ImageRefKind17> loaded;
    ASSERT_EQ(LoadBytes(bytes,
                  [&](CArchive& ar) {
                      loaded = Ref<ImageRefKind17>(
                          static_cast<ImageRefKind17*>(ar.ReadObject(RUNTIME_CLASS(ImageRefKind17))));
                  }),
        0u);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetReference(), nullptr);
    // The page read with the reference is held by it alone; its centred rectangle became the frame.
    EXPECT_EQ(loaded->GetReference()->GetRefCount(), 1);
    EXPECT_EQ(loaded->GetOwnFrameRect(), CRect(-20, 15, 20, -15));
    // The load has to restore the observer link as well as the pointer, or the reference would
    // miss later changes of the page.
    EXPECT_TRUE(loaded->GetReference()->IsObservedBy(loaded, FALSE));
    // Ids differ from run to run, so they are evened out first, after which the records must agree
    // byte for byte.
    EXPECT_EQ(WithStoredIds(StoreItem(loaded), bytes, loaded), bytes);

    // A second rectangle that differs is dropped.
    Bytes changed = bytes;
    ASSERT_GE(changed.size(), 20u);
    // Alters one byte near the end of the record. The load must still succeed and give the frame
    // taken from the first rectangle.
    changed[changed.size() - 8] ^= 0x55;
    Ref<ImageRefKind17> reread;
    LoadBytes(changed, [&](CArchive& ar) {
        reread
            = Ref<ImageRefKind17>(static_cast<ImageRefKind17*>(ar.ReadObject(RUNTIME_CLASS(ImageRefKind17))));
    });
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetOwnFrameRect(), CRect(-20, 15, 20, -15));
    reread = nullptr;
    loaded = nullptr;
}

TEST(ImageRefItemTest, AReferenceThatWouldShowItselfIsRefused)
{
    Ref<VisualKind9> page = NewPage();
    Ref<VisualKind9> other = NewPage();
    auto inside = adopt(new ImageRefKind17);
    page->InsertChild(inside, nullptr, TRUE);
    // The page already contains this item, so showing the page would mean drawing it inside itself
    // without end.
    EXPECT_FALSE(inside->SetReference(page));
    EXPECT_FALSE(inside->SetReference(inside));
    EXPECT_EQ(inside->GetReference(), nullptr);

    // Two pages showing each other.
    auto across = adopt(new ImageRefKind17);
    other->InsertChild(across, nullptr, TRUE);
    EXPECT_TRUE(inside->SetReference(other));
    // The page shows the other page through inside, so this reference would close the loop from
    // page to other and back. The check has to follow references as well as children.
    EXPECT_FALSE(across->SetReference(page));
    // A group refuses a reference that shows it.
    auto loose = adopt(new ImageRefKind17);
    loose->SetReference(other);
    EXPECT_FALSE(other->InsertChild(loose, nullptr, TRUE));
    // A reference with no target shows nothing, so inserting it can't form a loop.
    EXPECT_TRUE(page->InsertChild(adopt(new ImageRefKind17), nullptr, TRUE));
    inside->SetReference(nullptr);
}

TEST(ImageRefItemTest, SettingTheSameReferenceTwiceRecordsAndNotifiesOnce)
{
    struct Counter : public ChangeNotifier {
        int notices = 0;
        void OnNotify(ChangeNotifier*, int code, LONG argument, ChangeNotifier*) override
        {
            // The comparison counts as 1 or 0, so notices with another code or argument add
            // nothing.
            notices += code == NotifyAfterChange && argument == ChangeProperty;
        }
    };
    Ref<VisualKind9> page = NewPage();
    auto reference = adopt(new ImageRefKind17);
    Counter counter;
    reference->AddObserver(&counter, 0);
    reference->SetReference(page);
    EXPECT_EQ(counter.notices, 1);
    reference->SetReference(page);
    EXPECT_EQ(counter.notices, 1);
    // One reference is the test's and one the item's. Setting the same page again must not add a
    // third.
    EXPECT_EQ(page->GetRefCount(), 2);
    // The counter is a local declared after the item, so it is unhooked before it goes out of
    // scope.
    reference->RemoveObserver(&counter);
    reference = nullptr;
    EXPECT_EQ(page->GetRefCount(), 1);
}
