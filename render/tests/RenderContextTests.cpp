/*
 * Checks the request that carries drawing parameters and the render context that wraps a device
 * context. A context either creates its own device context through BeginCompatible or borrows one
 * through Begin, and the tests follow what each way leaves behind, using the count of GDI objects
 * and the palette selected. Metafile playback is compared pixel by pixel with the same scene drawn
 * directly on an equal bitmap. The palette test sets the global shared palette and must clear it
 * again for the tests that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "modelcore/TimeValue.h"
#include "platform/testing/Testing.h"
#include "render/DrawRequest.h"
#include "render/RenderContext.h"
#include "render/SharedPalette.h"

TEST(DrawRequest, DefaultsAndCopiesWhatThePlayerRelyOn)
{
    RenderContext context;
    DrawRequest request(&context);
    EXPECT_EQ(request.m_dwFlags, 0xFA0C4u);
    EXPECT_EQ(request.m_pContext, &context);
    EXPECT_FALSE(request.HasTarget());
    EXPECT_FALSE(request.TargetModeIs0() || request.TargetModeIs1() || request.TargetModeIs2());
    EXPECT_EQ(request.QueryTarget(), nullptr);

    RECT clip { 1, 2, 3, 4 }, bounds { 5, 6, 7, 8 }, stage { 0, 0, 9, 9 };
    TimeValue t0, t1;
    // A made-up handle: the test only looks at whether the value is carried over.
    request.m_hWindow = reinterpret_cast<HWND>(0x1234);
    request.m_pClip = &clip;
    request.m_pBounds = &bounds;
    request.m_pStage = &stage;
    request.m_pT0 = &t0;
    request.m_pT1 = &t1;
    request.m_dwFlags |= DrawFlagPlayback;
    request.m_origin = { 3, 4 };
    RenderContext other;
    // The copy takes the clip, bounds, second time, flags and origin from the request, but its
    // context from the argument. The window, the first time and the stage start out null.
    DrawRequest copy(request, &other, 0);
    EXPECT_EQ(copy.m_pContext, &other);
    EXPECT_EQ(copy.m_pClip, &clip);
    EXPECT_EQ(copy.m_pBounds, &bounds);
    EXPECT_EQ(copy.m_pT1, &t1);
    EXPECT_EQ(copy.m_dwFlags, request.m_dwFlags);
    EXPECT_EQ(copy.m_origin.y, 4);
    EXPECT_EQ(copy.m_hWindow, nullptr);
    EXPECT_EQ(copy.m_pT0, nullptr);
    EXPECT_EQ(copy.m_pStage, nullptr);
}

TEST(RenderContext, CompatibleContextsLeaveOneDeviceContext)
{
    size_t before = platform::GdiObjectCount();
    {
        RenderContext context;
        context.BeginCompatible(nullptr);
        // A second start must give up the first device context: the count rises by one, not two.
        context.BeginCompatible(nullptr);
        ASSERT_NE(context.m_pSurface, nullptr);
        EXPECT_TRUE(context.m_bOwnsDC);
        EXPECT_EQ(platform::GdiObjectCount(), before + 1);
        RECT r { 10, 20, 30, 40 };
        // Two logical units to one device unit halve the rectangle: left 10 becomes 5 and bottom
        // 40 becomes 20. The way back turns the right edge from 15 into 30 again.
        context.SetWindowExt(2, 2);
        context.SetViewportExt(1, 1);
        EXPECT_TRUE(context.LogicalToDeviceRect(&r));
        EXPECT_EQ(r.left, 5);
        EXPECT_EQ(r.bottom, 20);
        EXPECT_TRUE(context.DeviceToLogicalRect(&r));
        EXPECT_EQ(r.right, 30);
        context.Release();
        EXPECT_EQ(context.m_pDC, nullptr);
    }
    // Counted after the context's scope has closed, so the destructor has run as well.
    EXPECT_EQ(platform::GdiObjectCount(), before);
}

TEST(RenderContext, BeginRealizesTheSharedPaletteIntoABorrowedContext)
{
    g_pSharedPalette = SharedPaletteCreate(0, 0, 0, 0);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    RenderContext context;
    context.Begin(&dc);
    ASSERT_NE(context.m_pSurface, nullptr);
    EXPECT_FALSE(context.m_bOwnsDC);
    EXPECT_EQ(GetCurrentObject(dc.GetSafeHdc(), OBJ_PAL), g_pSharedPalette->palette);
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    context.End();
    EXPECT_EQ(context.m_pDC, &dc); // a borrowed context is left to its owner
    // The palette is taken out of the device context before it is deleted, since a selected one
    // cannot be. The record is freed last because the palette handle is read from it.
    SelectPalette(dc.GetSafeHdc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(g_pSharedPalette->palette);
    MHFree(g_pSharedPalette->handle);
    g_pSharedPalette = nullptr;

    RenderContext empty;
    // With no device context there is no surface either, and drawing calls answer FALSE.
    empty.Begin(nullptr);
    EXPECT_EQ(empty.m_pSurface, nullptr);
    EXPECT_FALSE(empty.PatBlt(0, 0, 10, 10, BLACKNESS));
}

namespace {

constexpr int PictureWidth = 40;
constexpr int PictureHeight = 30;

// A filled rectangle and a diagonal line, drawn on a device context in pixels.
void DrawScene(HDC dc)
{
    HBRUSH brush = CreateSolidBrush(RGB(200, 30, 30));
    HGDIOBJ previousBrush = SelectObject(dc, brush);
    // The brush fills the inside while the default black pen draws the outline, so the scene uses
    // two colours besides the background.
    Rectangle(dc, 5, 4, 25, 20);
    SelectObject(dc, previousBrush);
    DeleteObject(brush);
    MoveToEx(dc, 0, 29, nullptr);
    LineTo(dc, 39, 0);
}

HENHMETAFILE RecordScene(const PALETTEENTRY* colours, int colourCount)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // The frame is in units of 0.01 mm, so pixels are converted by the screen's size. On a screen
    // of 1920 pixels and 508 mm, 40 pixels give 40 * 508 * 100 / 1920 = 1058.
    RECT frame { 0, 0, PictureWidth * GetDeviceCaps(screen, HORZSIZE) * 100 / GetDeviceCaps(screen, HORZRES),
        PictureHeight * GetDeviceCaps(screen, VERTSIZE) * 100 / GetDeviceCaps(screen, VERTRES) };
    DeleteDC(screen);
    HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
    HPALETTE palette = nullptr;
    if (colourCount) {
        // LOGPALETTE already holds one entry, so the buffer has room for one more than is needed.
        std::vector<BYTE> record(sizeof(LOGPALETTE) + colourCount * sizeof(PALETTEENTRY));
        auto* logical = reinterpret_cast<LOGPALETTE*>(record.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = WORD(colourCount);
        std::copy(colours, colours + colourCount, logical->palPalEntry);
        palette = CreatePalette(logical);
        // Selecting and realizing while recording puts the palette's entries into the metafile,
        // where the test below counts them.
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    DrawScene(dc);
    // Closing ends the recording context, after which the palette is no longer selected and can be
    // deleted.
    HENHMETAFILE picture = CloseEnhMetaFile(dc);
    if (palette)
        DeleteObject(palette);
    return picture;
}

// A white 32-bit bitmap in a memory device context, drawn by draw and captured.
template <class Draw> platform::snapshot::Image OnBitmap(Draw draw)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // Made compatible with the screen, because a new memory context holds a monochrome bitmap and
    // would give a monochrome one.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, PictureWidth, PictureHeight);
    DeleteDC(screen);
    HGDIOBJ previous = SelectObject(dc.GetSafeHdc(), bitmap);
    PatBlt(dc.GetSafeHdc(), 0, 0, PictureWidth, PictureHeight, WHITENESS);
    draw(dc);
    platform::snapshot::Image image = platform::snapshot::CaptureDC(dc.GetSafeHdc());
    // The bitmap must be out of the device context before it can be deleted.
    SelectObject(dc.GetSafeHdc(), previous);
    DeleteObject(bitmap);
    return image;
}

} // namespace

TEST(RenderContext, PlayMetafileDrawsThePictureAsDirectDrawingDoes)
{
    platform::snapshot::Image direct = OnBitmap([](CDC& dc) { DrawScene(dc.GetSafeHdc()); });
    // The brush colour and the black of the outline, so a picture with a palette can show the
    // scene exactly.
    const PALETTEENTRY colours[] = { { 200, 30, 30, 0 }, { 0, 0, 0, 0 } };
    for (int colourCount : { 0, 2 }) {
        HENHMETAFILE picture = RecordScene(colours, colourCount);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(GetEnhMetaFilePaletteEntries(picture, 0, nullptr), UINT(colourCount));
        // Taken after recording, so the picture itself is in both counts and only what playback
        // leaves behind would show.
        size_t objectsBefore = platform::GdiObjectCount();
        BOOL played = FALSE;
        platform::snapshot::Image viaContext = OnBitmap([&](CDC& dc) {
            RenderContext context;
            context.Begin(&dc);
            // Two logical units per pixel, so the rectangle is converted before it is played.
            context.SetWindowExt(2, 2);
            context.SetViewportExt(1, 1);
            // The logical rectangle of 80 x 60 becomes 40 x 30 pixels, the size at which the scene
            // was recorded.
            played = context.PlayMetafile(picture, CRect(0, 0, 2 * PictureWidth, 2 * PictureHeight));
            context.End();
        });
        EXPECT_TRUE(played);
        EXPECT_EQ(platform::GdiObjectCount(), objectsBefore) << "the temporary palette is deleted";
        EXPECT_EQ(viaContext.pixels, direct.pixels) << colourCount;
        DeleteEnhMetaFile(picture);
    }
}

TEST(RenderContext, PlayMetafileWithoutADeviceContextAnswers0)
{
    HENHMETAFILE picture = RecordScene(nullptr, 0);
    RenderContext empty;
    EXPECT_FALSE(empty.PlayMetafile(picture, CRect(0, 0, 10, 10)));
    DeleteEnhMetaFile(picture);
}
