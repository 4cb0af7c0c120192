// The parameter object of one draw, time step or play command. Model objects read it and put back
// every member they change for their children before they return; the request never owns its
// context or the rectangles and times it points at.
#pragma once

#include "platform/framework.h"

class DibImage;
class ItemSelection;
class MaskedImage;
class RenderContext;
class TimeValue;

// Behaviour flags of a request (bits above 0x80000 are not used).
enum DrawRequestFlag : DWORD {
    DrawFlagSelected = 0x1,
    // Set by default and cleared for playback and the scene pictures of a stored show; read by nothing.
    DrawFlagUnread4 = 0x4,
    // Editing requests draw a graphic item's own picture, not a cached one.
    DrawFlagLivePicture = 0x8,
    DrawFlagMask = 0x10,
    DrawFlagSelectedOnly = 0x20,
    // As DrawFlagUnread4.
    DrawFlagUnread40 = 0x40,
    DrawFlagBackground = 0x80,
    DrawFlagNoPageBackground = 0x100,
    // Graphic items are drawn even outside the clip.
    DrawFlagIgnoreClip = 0x200,
    DrawFlagPlayback = 0x400,
    DrawFlagPlaybackAlt = 0x800,
    DrawFlagSound = 0x1000,
    DrawFlagGroupContent = 0x2000,
    DrawFlagBakePicture = 0x4000,
    DrawFlagScaleBounds = 0x8000,
    DrawFlagEffects = 0x10000,
    DrawFlagAnimate = 0x20000,
    // Set by default; read by nothing.
    DrawFlagUnread40000 = 0x40000,
    DrawFlagRenderMask = 0x80000,
};

// What playback and the scene pictures of a stored show clear of the default flags.
constexpr DWORD DrawFlagsClearedForPlayback = DrawFlagUnread4 | DrawFlagUnread40;

class DrawRequest : public CObject {
public:
    static constexpr DWORD DefaultFlags = DrawFlagUnread4 | DrawFlagUnread40 | DrawFlagBackground
        | DrawFlagGroupContent | DrawFlagScaleBounds | DrawFlagEffects | DrawFlagAnimate | DrawFlagUnread40000
        | DrawFlagRenderMask;

    explicit DrawRequest(RenderContext* context);
    // Takes the context and copies target, flags, origin, extra, bounds, t1, clip, image and step
    // mask from source; window, t0 and stage stay null. The context kind is not used.
    DrawRequest(const DrawRequest& source, RenderContext* context, int contextKind);
    ~DrawRequest() override = default;

    void Update() { }
    // The editing target's selection; this system has no editing target.
    ItemSelection* QueryTarget() const { return nullptr; }
    BOOL HasTarget() const { return m_pTarget != nullptr; }
    BOOL TargetModeIs0() const { return FALSE; }
    BOOL TargetModeIs1() const { return FALSE; }
    BOOL TargetModeIs2() const { return FALSE; }

    // The view-side editing object; always null here.
    CObject* m_pTarget = nullptr;
    // The window the request works for; invalidations go to it.
    HWND m_hWindow = nullptr;
    LONG m_nReserved = 0;
    // The context all drawing of the call goes through; not owned.
    RenderContext* m_pContext = nullptr;
    DWORD m_dwFlags = DefaultFlags;
    POINT m_origin {};
    // Passed down by groups while an effect frame draws.
    void* m_pExtra = nullptr;
    // The target rectangle in logical units, or a placement record while items compose motions.
    RECT* m_pBounds = nullptr;
    // The earlier time of a time step, and the time to draw at (or the later time of a step).
    const TimeValue* m_pT0 = nullptr;
    const TimeValue* m_pT1 = nullptr;
    RECT* m_pClip = nullptr;
    DibImage* m_pImage = nullptr;
    RECT* m_pStage = nullptr;
    // The current transition step's mask while an effect step draws.
    MaskedImage* m_pStepMask = nullptr;

private:
    DrawRequest(const DrawRequest&) = delete;
    DrawRequest& operator=(const DrawRequest&) = delete;
};
