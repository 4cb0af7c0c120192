/*
 * Checks the wrapper classes for graphics objects and device contexts against the raw handles
 * beneath them. Two kinds of wrapper matter: one that created or attached a handle owns it and
 * deletes it, while one that FromHandle makes for an unknown handle is temporary and leaves the
 * handle alive. The fixture compares the number of graphics objects before and after each test, so
 * a test must itself delete what it makes or detaches as a raw handle.
 */
#include <gtest/gtest.h>

#include "platform/framework/framework.h"
#include "platform/metafile/metafile.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/TestHooks.h"
#include "platform/raster/raster.h"
#include "platform/text/text.h"

namespace {

class GdiWrapperTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Temporary wrappers are dropped before the count, so that none is carried into the next
        // test.
        CGdiObject::DeleteTempMap();
        CDC::DeleteTempMap();
        EXPECT_EQ(platform::GdiObjectCount(), m_objects) << "a graphics object was leaked";
    }
    // Read while the fixture is constructed, before the test's body runs, as the number to return
    // to.
    size_t m_objects = platform::GdiObjectCount();
};

TEST_F(GdiWrapperTest, AttachedObjectsAreFoundAndOwnTheirHandle)
{
    HPEN handle = ::CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    {
        // The inner scope ends the wrapper's life, so that the handle can be examined afterwards;
        // an object type of 0 means that it is no longer valid.
        CPen pen;
        ASSERT_TRUE(pen.Attach(handle));
        EXPECT_EQ(CPen::FromHandle(handle), &pen);
        EXPECT_EQ(CGdiObject::FromHandle(handle), &pen);
    }
    EXPECT_EQ(::GetObjectType(handle), 0u) << "the wrapper deletes the pen it owns";

    CBrush brush;
    ASSERT_TRUE(brush.CreateSolidBrush(RGB(9, 9, 9)));
    HBRUSH brushHandle = brush;
    // Detach ends the ownership, which is why this test has to delete the brush by hand at its
    // end.
    EXPECT_EQ(brush.Detach(), brushHandle);
    EXPECT_NE(CBrush::FromHandle(brushHandle), &brush) << "a detached handle gets a temporary wrapper";
    CGdiObject::DeleteTempMap();
    EXPECT_EQ(::GetObjectType(brushHandle), DWORD(OBJ_BRUSH)) << "the detached brush lives on";
    ::DeleteObject(brushHandle);
}

TEST_F(GdiWrapperTest, TemporaryWrappersHaveTheHandlesKindAndLeaveItAlive)
{
    HBITMAP bitmap = ::CreateBitmap(4, 4, 1, 1, nullptr);
    HRGN region = ::CreateRectRgn(0, 0, 2, 2);
    const LOGBRUSH green { BS_SOLID, RGB(0, 255, 0), 0 };
    // Windows gives an extended pen an object type of its own, OBJ_EXTPEN, and it still has to
    // come out as a CPen.
    HPEN extended = ::ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 4, &green, 0, nullptr);
    const struct {
        HGDIOBJ handle;
        CRuntimeClass* kind;
    } cases[] = {
        { ::GetStockObject(BLACK_PEN), RUNTIME_CLASS(CPen) },
        { ::GetStockObject(WHITE_BRUSH), RUNTIME_CLASS(CBrush) },
        { ::GetStockObject(DEFAULT_PALETTE), RUNTIME_CLASS(CPalette) },
        { bitmap, RUNTIME_CLASS(CBitmap) },
        { region, RUNTIME_CLASS(CRgn) },
        { extended, RUNTIME_CLASS(CPen) },
    };
    for (const auto& c : cases) {
        CGdiObject* wrapper = CGdiObject::FromHandle(c.handle);
        ASSERT_NE(wrapper, nullptr);
        EXPECT_TRUE(wrapper->GetRuntimeClass() == c.kind) << c.kind->m_lpszClassName;
        EXPECT_EQ(CGdiObject::FromHandle(c.handle), wrapper) << "one temporary per handle";
    }
    EXPECT_EQ(CGdiObject::FromHandle(nullptr), nullptr);
    CGdiObject::DeleteTempMap();
    EXPECT_EQ(::GetObjectType(bitmap), DWORD(OBJ_BITMAP));
    EXPECT_EQ(::GetObjectType(region), DWORD(OBJ_REGION));
    ::DeleteObject(bitmap);
    ::DeleteObject(region);
    ::DeleteObject(extended);
}

TEST_F(GdiWrapperTest, StockObjectsAreNeverDeleted)
{
    {
        CBrush brush;
        ASSERT_TRUE(brush.CreateStockObject(BLACK_BRUSH));
    }
    LOGBRUSH logBrush {};
    // GetObject answers the number of bytes it wrote, or 0 on failure, so a positive result shows
    // that the stock brush outlived its wrapper.
    EXPECT_GT(::GetObject(::GetStockObject(BLACK_BRUSH), sizeof(logBrush), &logBrush), 0);
}

TEST_F(GdiWrapperTest, ConstructorsThatFailThrowResourceExceptions)
{
    EXPECT_NO_THROW(CPen(PS_SOLID, 2, RGB(0, 0, 0)));
    try {
        // A constructor has no return value to report failure with, so it throws; reaching the
        // next line is the failure here.
        CBrush brush(static_cast<CBitmap*>(nullptr));
        ADD_FAILURE() << "a pattern brush without a bitmap was made";
    } catch (CResourceException* e) {
        // Framework exceptions are thrown by pointer and freed through Delete, which knows whether
        // the object is on the heap.
        e->Delete();
    }
}

// The off-screen drawing of a control: a memory DC compatible with a target, a compatible
// bitmap selected into it, drawing, and the previous bitmap selected back.
TEST_F(GdiWrapperTest, MemoryDcDrawsIntoASelectedBitmap)
{
    CDC screen;
    ASSERT_TRUE(screen.CreateCompatibleDC(nullptr));
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    EXPECT_EQ(CDC::FromHandle(memory), &memory);

    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(8, 8, 1, 32, nullptr));
    CBitmap* previous = memory.SelectObject(&bitmap);
    ASSERT_NE(previous, nullptr);
    EXPECT_TRUE(previous->IsKindOf(RUNTIME_CLASS(CBitmap)));
    EXPECT_EQ(memory.GetCurrentBitmap(), &bitmap);

    memory.FillSolidRect(0, 0, 8, 8, RGB(0, 0, 255));
    EXPECT_EQ(memory.GetBkColor(), RGB(0, 0, 255)) << "the background colour stays changed";
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* oldPen = memory.SelectObject(&pen);
    EXPECT_EQ(memory.MoveTo(1, 1), CPoint(0, 0));
    // LineTo leaves out its end point, so x from 1 to 5 turns red in row 1. Of the pixels read
    // below, (3, 1) is on the line and (3, 5) still shows the fill.
    memory.LineTo(6, 1);
    memory.SelectObject(oldPen);
    EXPECT_EQ(memory.GetPixel(3, 1), RGB(255, 0, 0));
    EXPECT_EQ(memory.GetPixel(3, 5), RGB(0, 0, 255));

    // The bitmap is declared after the DC and so destroyed before it. Selecting the previous one
    // back releases it first, as a bitmap should not be deleted while selected.
    memory.SelectObject(previous);
    BITMAP info {};
    EXPECT_EQ(bitmap.GetBitmap(&info), int(sizeof(info)));
    EXPECT_EQ(info.bmWidth, 8);
}

TEST_F(GdiWrapperTest, TemporaryDcWrappersLeaveTheDcAlive)
{
    HDC handle = ::CreateCompatibleDC(nullptr);
    CDC* temporary = CDC::FromHandle(handle);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hDC, handle);
    CDC::DeleteTempMap();
    // A DC that still answers its colour depth is still valid.
    EXPECT_NE(::GetDeviceCaps(handle, BITSPIXEL), 0);
    EXPECT_TRUE(::DeleteDC(handle));
}

TEST_F(GdiWrapperTest, MapModesAnswerThePreviousValues)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    dc.SetWindowExt(254000, -254000);
    // The setters answer the value they replace; the extents were still the 1 by 1 of MM_TEXT.
    EXPECT_EQ(dc.SetViewportExt(96, 96), CSize(1, 1));
    EXPECT_EQ(dc.GetWindowExt(), CSize(254000, -254000));
    EXPECT_EQ(dc.OffsetWindowOrg(-100, 50), CPoint(0, 0));
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(-100, 50));
    CPoint point(-100, 50);
    // The window origin maps to the viewport origin whatever the scale: (-100 + 100) * 96 / 254000
    // is 0, and so is (50 - 50) * 96 / -254000.
    dc.LPtoDP(&point);
    EXPECT_EQ(point, CPoint(0, 0));
}

TEST_F(GdiWrapperTest, RegionsCombineAndTest)
{
    CRgn a;
    CRgn b;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 5, 20, 20));
    // The destination is also a source. The squares overlap from (5, 5) to (10, 10), and (4, 4),
    // inside the old region only, shows below that it was replaced.
    EXPECT_EQ(a.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    CRect box;
    a.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    EXPECT_TRUE(a.PtInRegion(CPoint(6, 6)));
    EXPECT_FALSE(a.PtInRegion(4, 4));
}

TEST_F(GdiWrapperTest, PalettesReportTheirEntries)
{
    // LOGPALETTE is declared with a single entry, so a struct with the same beginning and room for
    // two is passed in its place.
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[2];
    } logPalette { 0x300, 2, { { 10, 20, 30, 0 }, { 200, 100, 50, 0 } } };
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(reinterpret_cast<LPLOGPALETTE>(&logPalette)));
    EXPECT_EQ(palette.GetEntryCount(), 2);
    // Entry 1 is nearest: its squared distance is 100 + 0 + 100 = 200, against 32400 + 6400 + 900
    // = 39700 for entry 0.
    EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(190, 100, 60)), 1u);
    PALETTEENTRY entry {};
    EXPECT_EQ(palette.GetPaletteEntries(1, 1, &entry), 1u);
    EXPECT_EQ(entry.peRed, 200);
}

} // namespace
