/*
 * Checks what a draw request starts with and copies, how a render context owns its device context
 * and maps coordinates, and how it realizes the shared palette. Ownership is checked by comparing
 * GDI object counts. The palette test sets a global and must reset it before it ends.
 */
#include <gtest/gtest.h>

#include "docmodel/TimeValue.h"
#include "playback/DrawRequest.h"
#include "playback/RenderContext.h"
#include "playback/SharedPalette.h"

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
    request.m_hWindow = reinterpret_cast<HWND>(0x1234);
    request.m_pClip = &clip;
    request.m_pBounds = &bounds;
    request.m_pStage = &stage;
    request.m_pT0 = &t0;
    request.m_pT1 = &t1;
    request.m_dwFlags |= DrawFlagPlayback;
    request.m_origin = { 3, 4 };
    RenderContext other;
    // The pointers are compared by address: the copy is expected to share the clip, bounds and
    // later time with its source, not duplicate them.
    DrawRequest copy(request, &other, 0);
    EXPECT_EQ(copy.m_pContext, &other);
    EXPECT_EQ(copy.m_pClip, &clip);
    EXPECT_EQ(copy.m_pBounds, &bounds);
    EXPECT_EQ(copy.m_pT1, &t1);
    EXPECT_EQ(copy.m_dwFlags, request.m_dwFlags);
    EXPECT_EQ(copy.m_origin.y, 4);
    // These three were set on the source, so null shows that the copy leaves them out.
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
        // Starting again without a release must replace the first device context, hence a count of
        // only one more.
        context.BeginCompatible(nullptr);
        ASSERT_NE(context.m_pSurface, nullptr);
        EXPECT_TRUE(context.m_bOwnsDC);
        EXPECT_EQ(platform::GdiObjectCount(), before + 1);
        RECT r { 10, 20, 30, 40 };
        context.SetWindowExt(2, 2);
        // Two logical units now make one device unit: 10 becomes 5, 40 becomes 20, and the right
        // edge goes from 30 to 15 and back to 30.
        context.SetViewportExt(1, 1);
        EXPECT_TRUE(context.LogicalToDeviceRect(&r));
        EXPECT_EQ(r.left, 5);
        EXPECT_EQ(r.bottom, 20);
        EXPECT_TRUE(context.DeviceToLogicalRect(&r));
        EXPECT_EQ(r.right, 30);
        context.Release();
        EXPECT_EQ(context.m_pDC, nullptr);
    }
    EXPECT_EQ(platform::GdiObjectCount(), before);
}

TEST(RenderContext, BeginRealizesTheSharedPaletteIntoABorrowedContext)
{
    // Has to be in place before Begin, which is expected to select it into the context.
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
    // The palette is deselected first, since it must not be deleted while a device context uses
    // it.
    SelectPalette(dc.GetSafeHdc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(g_pSharedPalette->palette);
    MHFree(g_pSharedPalette->handle);
    g_pSharedPalette = nullptr;

    RenderContext empty;
    // Without a device context there is no surface, and drawing is expected to answer false.
    empty.Begin(nullptr);
    EXPECT_EQ(empty.m_pSurface, nullptr);
    EXPECT_FALSE(empty.PatBlt(0, 0, 10, 10, BLACKNESS));
}
