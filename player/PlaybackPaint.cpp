// The playback window's pictures: the off-screen scene image and its stage mapping, painting of
// the damaged area, the transition loop and the hot corner.
#include <algorithm>
#include <cmath>

#include "docmodel/AttributeRecord.h"
#include "docmodel/TimelineDocument.h"
#include "docmodel/TimelineItem.h"
#include "modelcore/ModelUnits.h"
#include "player/PenStroke.h"
#include "player/PlaybackTime.h"
#include "player/PlaybackWindow.h"
#include "render/DibImage.h"
#include "render/DrawRequest.h"
#include "render/RenderContext.h"
#include "render/TransitionEffect.h"

namespace {

// Keeps the scene's picture in a screen-sized bitmap and copies it to the window. SetupOffscreen
// builds the bitmap, its context and the draw request, and FitStage gives that context the stage's
// mapping. OnPaint clears, redraws and copies just the damaged rectangle, while PlayTransition
// draws the whole scene into a second image and reveals it through step masks in one blocking
// loop. Both share m_pRequest and lend it pointers to their own locals, so each takes those
// pointers back before it returns. Both also expect the scene bitmap to be selected in the
// off-screen context.
constexpr UINT HotCornerBitmapId = 553;

CRect ScreenRect()
{
    return CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

// Remainder with the sign of the dividend, as C++ gives it.
int BrushPhase(int value)
{
    // GDI brush patterns repeat every 8 pixels, so the remainder alone fixes the alignment: 19
    // gives 3, and -3 gives -3.
    return value % 8;
}

} // namespace

void PlaybackWindow::SetupOffscreen()
{
    // Releases what an earlier call built, so a second setup does not leak the context or the
    // request.
    FreeOffscreen();
    CDC screen;
    // This memory context is needed just to ask for the screen's planes and colour depth.
    screen.CreateCompatibleDC(nullptr);
    const CRect r = ScreenRect();

    m_pSceneImage = adopt(new DibImage);
    if (m_pSceneImage->CreateBitmap(
            r.Width(), r.Height(), screen.GetDeviceCaps(PLANES), screen.GetDeviceCaps(BITSPIXEL)))
        m_pSceneBitmap = m_pSceneImage->GetBitmap();

    m_pOffscreen = new RenderContext;
    m_pOffscreen->BeginCompatible(nullptr);
    // The handle that was selected before is kept because GDI will not delete a bitmap that is
    // still selected; FreeOffscreen selects the old one back first.
    if (m_pSceneBitmap)
        m_hPreviousBitmap
            = ::SelectObject(m_pOffscreen->m_pDC->GetSafeHdc(), m_pSceneBitmap->GetSafeHandle());

    m_pSceneImage->FillRect(m_pOffscreen, WHITENESS);
    FitStage(m_pOffscreen);
    m_pSceneImage->EnsureResident();

    m_pRequest = new DrawRequest(m_pOffscreen);
    m_pRequest->m_hWindow = m_hWnd;
    m_pRequest->m_dwFlags &= ~DrawFlagsClearedForPlayback;
    m_pRequest->m_dwFlags |= DrawFlagPlayback;
    if (m_bSoundDevicePresent)
        m_pRequest->m_dwFlags |= DrawFlagSound;
    else
        m_pRequest->m_dwFlags &= ~DWORD(DrawFlagSound);
    screen.DeleteDC();
}

// The scene bitmap is deselected and the context ended before the image reference is dropped.
// Every pointer ends up null, so StopShow and the destructor can both call this.
void PlaybackWindow::FreeOffscreen()
{
    if (m_pOffscreen) {
        if (m_hPreviousBitmap && m_pOffscreen->m_pDC)
            ::SelectObject(m_pOffscreen->m_pDC->GetSafeHdc(), m_hPreviousBitmap);
        m_pOffscreen->End();
        delete m_pOffscreen;
        m_pOffscreen = nullptr;
    }
    m_hPreviousBitmap = nullptr;
    m_pSceneImage = nullptr;
    m_pSceneBitmap = nullptr;
    delete m_pRequest;
    m_pRequest = nullptr;
}

void PlaybackWindow::FitStage(RenderContext* context)
{
    if (!context || !context->m_pDC || !context->m_pSurface)
        return;
    AttributeHolder* holder = m_pDocument ? m_pDocument->GetStageHolder() : nullptr;
    const CSize stage = holder ? holder->GetSize() : CSize(0, 0);
    const LONG logX = context->m_pDC->GetDeviceCaps(LOGPIXELSX);
    const LONG logY = context->m_pDC->GetDeviceCaps(LOGPIXELSY);
    const LONG horzRes = context->m_pDC->GetDeviceCaps(HORZRES);
    const LONG vertRes = context->m_pDC->GetDeviceCaps(VERTRES);
    // These four values are divisors below or lead to one, so a device that reports zero leaves
    // the mapping as it was.
    if (logX <= 0 || logY <= 0 || horzRes <= 0 || vertRes <= 0)
        return;

    const LONG screenWidth = horzRes * UnitsPerInch / logX;
    const LONG screenHeight = vertRes * UnitsPerInch / logY;
    const double rx = double(stage.cx) / double(screenWidth);
    const double ry = double(stage.cy) / double(screenHeight);
    // The smaller ratio makes the stage cover the screen. With rx 2.0 and ry 1.5, k is 1.5 *
    // UnitsPerInch: the height fits exactly, and the width comes to 2.0 / 1.5, about 1.33 screens,
    // so its sides are cut off.
    const LONG k = LONG(std::trunc(std::min(rx, ry) * double(UnitsPerInch)));

    DrawSurfaceSetMapMode(context->m_pSurface, MM_ANISOTROPIC);
    context->SetViewportExt(logX, logY);
    // The negative height makes y grow upwards, as GetStageRect expects. The origin then moves by
    // half a screen: at 1920 pixels and 96 per inch the shift is -10k, and pixel 960 maps to 960 *
    // k / 96 - 10k = 0.
    context->SetWindowExt(k, -k);
    // Products in 64 bits: a large stage must not overflow them.
    context->OffsetWindowOrg(
        LONG(-(int64_t(k) * horzRes / (2 * logX))), LONG(int64_t(k) * vertRes / (2 * logY)));
}

CRect PlaybackWindow::GetStageRect() const
{
    AttributeHolder* holder = m_pDocument ? m_pDocument->GetStageHolder() : nullptr;
    if (!holder)
        return CRect(0, 0, 0, 0);
    const CSize stage = holder->GetSize();
    // The top is larger than the bottom because y grows upwards. Halves are cut to whole units, so
    // a stage of 1001 by 751 gives (-500, 375, 500, -375).
    return CRect(-(stage.cx / 2), stage.cy / 2, stage.cx / 2, -(stage.cy / 2));
}

void PlaybackWindow::OnPaint()
{
    PAINTSTRUCT paint {};
    CDC* dc = BeginPaint(&paint);
    // A scene at time zero that has an in-effect is not painted yet. Drawing it here would show
    // the finished picture before its effect has revealed it.
    if (!m_pScene || (IsExactlyZero(*m_pSceneTime) && m_pScene->GetInEffect())) {
        EndPaint(&paint);
        return;
    }
    // Arming sets the scene time to zero, so a scene with an in-effect has already left at the
    // test above. This branch serves the out-effect of a scene that has no in-effect.
    if (m_bTransitionPending) {
        PlayTransition();
        EndPaint(&paint);
        return;
    }
    CRect dirty;
    dc->GetClipBox(&dirty);
    dirty.NormalizeRect();
    if (dirty.Width() == 0 || dirty.Height() == 0) {
        EndPaint(&paint);
        return;
    }

    RenderContext screen;
    screen.Begin(dc);
    ClearDirtyArea(dirty);
    CRect clip = dirty;
    CRect stage = GetStageRect();
    if (m_pRequest && m_pOffscreen && m_pSceneBitmap) {
        // The request needs the clip in stage units, while dirty keeps the window's own
        // coordinates for the copy at the end.
        m_pOffscreen->DeviceToLogicalRect(&clip);
        m_pRequest->m_pBounds = nullptr;
        m_pRequest->m_pClip = &clip;
        m_pRequest->m_pT1 = m_pSceneTime.get();
        m_pRequest->m_pImage = m_pSceneImage;
        m_pRequest->m_pStage = &stage;
        m_pScene->Draw(m_pRequest);
        if (m_bStrokesPresent)
            DrawStrokes(m_pOffscreen->m_pDC);
        CopyToScreen(m_pOffscreen, dirty);
    }
    // The corner picture goes straight onto the window and not into the scene image, so it must
    // follow the copy, which would otherwise cover it.
    if (!m_bPlaying)
        DrawHotCorner();
    screen.End();
    // The request outlives this call but clip and stage do not, so a pointer left here would
    // dangle at the next use.
    if (m_pRequest) {
        m_pRequest->m_pImage = nullptr;
        m_pRequest->m_pClip = nullptr;
        m_pRequest->m_pBounds = nullptr;
        m_pRequest->m_pStage = nullptr;
    }
    EndPaint(&paint);
}

void PlaybackWindow::ClearDirtyArea(const CRect& dirty)
{
    if (!m_pSceneBitmap || !m_pOffscreen)
        return;
    m_pOffscreen->SetBrushOrigin(BrushPhase(dirty.left), BrushPhase(dirty.top));
    CRect logical = dirty;
    m_pOffscreen->DeviceToLogicalRect(&logical);
    m_pSceneImage->FillRect(m_pOffscreen, logical, WHITENESS);
}

void PlaybackWindow::CopyToScreen(RenderContext* context, const CRect& dirty)
{
    if (!context || !context->m_pDC)
        return;
    CDC* window = GetDC();
    ::BitBlt(window->GetSafeHdc(), dirty.left, dirty.top, dirty.Width(), dirty.Height(),
        context->m_pDC->GetSafeHdc(), dirty.left, dirty.top, SRCCOPY);
    ReleaseDC(window);
}

void PlaybackWindow::DrawStrokes(CDC* dc)
{
    // Strokes are drawn oldest first, so later ones lie on top.
    for (const auto& stroke : m_strokes)
        stroke->Draw(dc);
}

// One hour of frames.
constexpr LONG MaxTransitionFrames = 18 * 60 * 60;

BOOL PlaybackWindow::PlayTransition()
{
    if (!m_bTransitionPending) {
        m_pPendingEffect = nullptr;
        return FALSE;
    }
    if (!m_pPendingEffect) {
        m_bTransitionPending = FALSE;
        return FALSE;
    }
    TransitionEffect* effect = m_pPendingEffect;
    TimeValue t, previous;
    const TimeValue duration = effect->GetDuration();
    CRect r = ScreenRect();
    CDC* window = GetDC();

    // The work image is made for the first transition and then kept until the window is destroyed.
    if (!m_pWorkImage) {
        m_pWorkImage = adopt(new DibImage);
        m_pWorkImage->CreateBitmap(
            r.Width(), r.Height(), window->GetDeviceCaps(PLANES), window->GetDeviceCaps(BITSPIXEL));
    }
    // Wipes the picture left by the previous transition, since the image is reused.
    m_pWorkImage->FillRect(nullptr, r, WHITENESS);

    CBitmap* workBitmap = m_pWorkImage->GetBitmap();
    if (workBitmap && m_pOffscreen && m_pRequest && m_pSceneBitmap) {
        HDC offscreen = m_pOffscreen->m_pDC->GetSafeHdc();
        CRect clip = r;
        CRect stage = GetStageRect();
        CRect bounds = r;

        // The scene's picture at the armed time, in the work image.
        ::SelectObject(offscreen, workBitmap->GetSafeHandle());
        m_pOffscreen->DeviceToLogicalRect(&clip);
        m_pRequest->m_pClip = &clip;
        // ArmTransition has set the current scene time to zero, so the picture is drawn at the
        // saved time. For an out-effect that is the scene's last frame.
        m_pRequest->m_pT1 = m_pSavedSceneTime.get();
        m_pRequest->m_pImage = m_pWorkImage;
        m_pRequest->m_pStage = &stage;
        m_pScene->Draw(m_pRequest);
        ::SelectObject(offscreen, m_pSceneBitmap->GetSafeHandle());

        // Each step that changes copies the picture through its mask into the scene image.
        m_pRequest->m_pImage = m_pSceneImage;
        m_pOffscreen->DeviceToLogicalRect(&bounds);
        m_pRequest->m_pBounds = &bounds;
        // Steps are drawn as fast as they can be, not by the clock: a stored duration beyond any real
        // transition would otherwise hold the player here for good.
        for (LONG frame = 0; t < duration && frame < MaxTransitionFrames; ++frame) {
            // The first pass has no earlier step to compare with and is always tried; later passes
            // are skipped when the effect reports no change since the previous frame.
            if (IsExactlyZero(t) || effect->StepChanges(&previous, &t)) {
                if (MaskedImage* mask = effect->DrawStep(&t, &r)) {
                    SetFocus();
                    // An out-effect starts each step from white, so what its mask leaves out turns
                    // blank. An in-effect keeps what the scene image already holds, so the new
                    // picture grows over the old one.
                    if (!m_bInEffect)
                        ::PatBlt(offscreen, 0, 0, r.Width(), r.Height(), WHITENESS);
                    // The mask is lent for this one draw; if it stayed set, ordinary painting
                    // would carry it too.
                    m_pRequest->m_pStepMask = mask;
                    m_pWorkImage->Draw(m_pRequest);
                    m_pRequest->m_pStepMask = nullptr;
                    ::BitBlt(window->GetSafeHdc(), 0, 0, r.Width(), r.Height(), offscreen, 0, 0, SRCCOPY);
                }
            }
            previous = t;
            AdvanceOneFrame(t);
        }
    }

    ReleaseDC(window);
    if (m_pRequest) {
        m_pRequest->m_pClip = nullptr;
        m_pRequest->m_pBounds = nullptr;
        m_pRequest->m_pStage = nullptr;
    }
    m_bTransitionPending = FALSE;
    m_pPendingEffect = nullptr;
    *m_pSceneTime = *m_pSavedSceneTime;
    // One frame past the saved time keeps the same effect from being armed again. An in-effect
    // armed at 0 resumes at frame 1, and an out-effect armed at the scene's end resumes one frame
    // beyond it, where OnTimer's equality test no longer matches.
    AdvanceOneFrame(*m_pSceneTime);
    InvalidateRect(nullptr, FALSE);
    return TRUE;
}

void PlaybackWindow::DrawHotCorner()
{
    HBITMAP bitmap = ::LoadBitmap(::GetModuleHandle(nullptr), MAKEINTRESOURCE(HotCornerBitmapId));
    if (!bitmap)
        return;
    CDC* window = GetDC();
    HDC memory = ::CreateCompatibleDC(window->GetSafeHdc());
    // The old bitmap is selected back before the context and the loaded bitmap are deleted,
    // because GDI refuses to delete a selected one.
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(window->GetSafeHdc(), m_hotCorner.left, m_hotCorner.top, m_hotCorner.Width(),
        m_hotCorner.Height(), memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    ReleaseDC(window);
    ::DeleteObject(bitmap);
}

void PlaybackWindow::InvalidateHotCorner()
{
    // The repaint copies the scene over the corner, and OnPaint draws the picture again just when
    // the show is not playing.
    InvalidateRect(&m_hotCorner, FALSE);
}
