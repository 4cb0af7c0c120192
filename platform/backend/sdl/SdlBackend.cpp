/*
 * Shows the virtual screen in one SDL window and turns host events into the platform's input.
 * Start fixes the screen size and builds window, renderer and texture. After that, Damage gathers
 * the changed area, Present copies it from the screen surface to the window, and TopLevelChanged
 * decides whether the window is visible and full screen. Poll and Wait both feed SDL events to
 * Handle, which injects keys and mouse messages, posts close requests and delivers dropped files.
 * The pixel buffer, the texture and the clipping all rely on the size taken in Start.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/Presenter.h"
#include "platform/backend/StopSignals.h"
#include "platform/backend/sdl/SdlAudioInput.h"
#include "platform/backend/sdl/SdlAudioSink.h"
#include "platform/backend/sdl/SdlKeys.h"
#include "platform/base/Rect.h"
#include "platform/raster/Screen.h"
#include "platform/raster/TestHooks.h"
#include "platform/shell/DragDrop.h"
#include "platform/shell/DragDropInternal.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/InputInternal.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Messages.h"

namespace platform {

namespace {

    class SdlBackend final : public Backend {
    public:
        bool Start(std::string& reason);
        ~SdlBackend() override;
        const char* Name() const override { return "sdl"; }
        void Poll() override;
        void Wait(DWORD timeoutMs) override;
        void Damage(const RECT& changed) override;
        void Present() override;
        void TopLevelChanged(const std::vector<ShownWindow>& shown) override;
        bool HasHostClipboard() const override { return true; }
        std::optional<std::string> HostClipboardText() override;
        bool SetHostClipboardText(const std::string& text) override;
        AudioSink& Audio() override { return m_audio; }
        AudioInput& AudioIn() override { return m_input; }

    private:
        void Handle(const SDL_Event& event);
        // Set once SDL's video subsystem is up, so that the destructor quits it only if Start got
        // that far.
        bool m_video = false;
        SDL_Window* m_window = nullptr;
        SDL_Renderer* m_renderer = nullptr;
        SDL_Texture* m_texture = nullptr;
        int m_width = 0;
        int m_height = 0;
        // Bounding box of what changed since the last Present, in virtual screen pixels. Empty
        // means there is nothing to draw.
        RECT m_damage {};
        bool m_shown = false;
        bool m_fullScreen = false;
        // The whole screen as 32-bit pixels, row after row without padding. It keeps its content
        // between presents, so only damaged parts need a new copy.
        std::vector<uint32_t> m_pixels;
        std::vector<std::string> m_dropped;
        SdlAudioSink m_audio;
        SdlAudioInput m_input;
    };

    // Each failure returns at once with the reason and leaves what was already created to the
    // destructor.
    bool SdlBackend::Start(std::string& reason)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            reason = SDL_GetError();
            return false;
        }
        m_video = true;
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool displayless
            = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
        // A display-less driver passes only if SDL_VIDEODRIVER is set. Otherwise SDL may have
        // fallen back to it by itself, and nobody would see the window.
        if ((displayless && !std::getenv("SDL_VIDEODRIVER")) || SDL_GetNumVideoDisplays() < 1) {
            reason = std::string("SDL's video driver \"") + (driver ? driver : "") + "\" has no display";
            return false;
        }
        // The format has to be set before CurrentScreenFormat is read below. If the desktop mode
        // can't be read, the defaults of ScreenFormat stand.
        if (!std::getenv("PLATFORM_SCREEN")) {
            SDL_DisplayMode mode {};
            ScreenFormat format;
            if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
                format.width = mode.w;
                format.height = mode.h;
            }
            SetScreenFormat(format);
        }
        ScreenFormat screen = CurrentScreenFormat();
        m_width = screen.width;
        m_height = screen.height;
        // The host window carries the program's name.
        m_window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_UNDEFINED,
            SDL_WINDOWPOS_UNDEFINED, m_width, m_height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!m_window) {
            reason = SDL_GetError();
            return false;
        }
        // Any renderer will do, and the software one is the fallback where the first choice can't
        // be created.
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        if (!m_renderer)
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_renderer) {
            reason = SDL_GetError();
            return false;
        }
        // When the host window has another size, SDL scales the picture to fit and maps the
        // positions in mouse events back to virtual screen pixels.
        SDL_RenderSetLogicalSize(m_renderer, m_width, m_height);
        m_texture = SDL_CreateTexture(
            m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, m_width, m_height);
        if (!m_texture) {
            reason = SDL_GetError();
            return false;
        }
        m_pixels.assign(size_t(m_width) * size_t(m_height), 0);
        // The whole screen starts as damaged, so the first Present fills the window completely.
        m_damage = RECT { 0, 0, m_width, m_height };
        return true;
    }

    // Frees in reverse order of creation, since the texture belongs to the renderer and the
    // renderer to the window. The null checks cover a Start that stopped halfway.
    SdlBackend::~SdlBackend()
    {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_window)
            SDL_DestroyWindow(m_window);
        if (m_video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void SdlBackend::Handle(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Keys without a virtual key give 0 and are dropped.
            if (UINT vk = VirtualKeyOf(event.key.keysym.sym))
                InjectKey(vk, event.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            InjectMouse(WM_MOUSEMOVE, POINT { event.motion.x, event.motion.y },
                MouseKeys(event.motion.state, SDL_GetModState()));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (UINT message = ButtonMessage(event.button.button, event.type == SDL_MOUSEBUTTONDOWN)) {
                int x = 0, y = 0;
                // Only the button state is used from this call. Its x and y are in window
                // coordinates, while those in the event are already scaled to the virtual screen.
                Uint32 buttons = SDL_GetMouseState(&x, &y);
                InjectMouse(
                    message, POINT { event.button.x, event.button.y }, MouseKeys(buttons, SDL_GetModState()));
            }
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            Uint32 buttons = SDL_GetMouseState(&x, &y);
            WPARAM keys = MouseKeys(buttons, SDL_GetModState());
            // The wheel delta goes in the high word, 120 for each notch, above the MK_ flags in
            // the low word. One notch back is -120, stored as 0xFF88; the cast to WORD keeps the
            // sign from spreading into higher bits.
            keys |= WPARAM(WORD(SHORT(event.wheel.y * 120))) << 16;
            InjectMouse(WM_MOUSEWHEEL, CursorPosition(), keys);
            break;
        }
        // An exposed window has lost its picture, so all of it is due again. Closing the host
        // window only asks the active window to close, and the program decides what follows.
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                m_damage = RECT { 0, 0, m_width, m_height };
            else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                if (HWND active = GetActiveWindow())
                    PostMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_DROPBEGIN:
            m_dropped.clear();
            break;
        case SDL_DROPFILE:
            if (event.drop.file) {
                m_dropped.emplace_back(event.drop.file);
                // SDL leaves the path to the receiver of the event, so it is freed once copied.
                SDL_free(event.drop.file);
            }
            break;
        case SDL_DROPCOMPLETE:
            // The files of one drop arrive as separate events and are handed over together here.
            DeliverFileDrop(CursorPosition(), m_dropped);
            m_dropped.clear();
            break;
        case SDL_QUIT:
            if (HWND active = GetActiveWindow())
                PostMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
    }

    void SdlBackend::Poll()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            Handle(event);
    }

    // Returns after one handled event, on a queued message, on a stop request or at the timeout.
    // 0xFFFFFFFF waits without a limit, and 0 returns before looking for events.
    void SdlBackend::Wait(DWORD timeoutMs)
    {
        Uint32 start = SDL_GetTicks();
        for (;;) {
            // Unsigned subtraction stays right when the tick counter wraps around.
            Uint32 waited = SDL_GetTicks() - start;
            if (timeoutMs != 0xFFFFFFFF && waited >= timeoutMs)
                return;
            // SDL's wait does not watch the message queue or the stop flag, so it is cut into
            // slices of at most 10 ms with a check after each. A timeout of 25 ms gives slices of
            // about 10, 10 and 5.
            int slice = timeoutMs == 0xFFFFFFFF ? 10 : int(std::min<Uint32>(10, timeoutMs - waited));
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, slice)) {
                Handle(event);
                return;
            }
            if (Queue().HasMessages() || StopRequested())
                return;
        }
    }

    // Keeps one rectangle rather than a list: 0,0,10,10 joined with 90,90,100,100 becomes
    // 0,0,100,100. Areas off the screen are clipped away, which keeps the later copy inside the
    // pixel buffer.
    void SdlBackend::Damage(const RECT& changed)
    {
        RECT all { 0, 0, m_width, m_height };
        RECT clipped;
        if (!IntersectRect(&clipped, &changed, &all))
            return;
        if (IsRectEmpty(&m_damage))
            m_damage = clipped;
        else
            UnionRect(&m_damage, &m_damage, &clipped);
    }

    void SdlBackend::Present()
    {
        // While the window is hidden the damage is kept, not dropped.
        if (IsRectEmpty(&m_damage) || !m_shown)
            return;
        auto surface = ScreenSurface();
        // The buffer and texture have the size from Start, so a surface of another size is not
        // copied.
        if (surface->Width() != m_width || surface->Height() != m_height)
            return;
        RECT d = m_damage;
        m_damage = RECT {};
        CopyScreenToXrgb(*surface, d, m_pixels.data(), m_width);
        // The full buffer is uploaded although only the damaged part was refreshed. The pitch is
        // in bytes, four for each pixel.
        SDL_UpdateTexture(m_texture, nullptr, m_pixels.data(), m_width * 4);
        SDL_RenderClear(m_renderer);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
    }

    void SdlBackend::TopLevelChanged(const std::vector<ShownWindow>& shown)
    {
        bool any = !shown.empty(), fullScreen = false;
        for (const ShownWindow& w : shown) {
            const RECT& r = w.rect;
            // Reaching or passing all four screen edges counts as full screen, but only for
            // popups.
            if (w.popup && r.left <= 0 && r.top <= 0 && r.right >= m_width && r.bottom >= m_height)
                fullScreen = true;
        }
        // SDL is called only when the state changes, and the whole screen is then drawn again.
        if (any != m_shown) {
            m_shown = any;
            if (any)
                SDL_ShowWindow(m_window);
            else
                SDL_HideWindow(m_window);
            m_damage = RECT { 0, 0, m_width, m_height };
        }
        if (fullScreen != m_fullScreen) {
            m_fullScreen = fullScreen;
            SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            m_damage = RECT { 0, 0, m_width, m_height };
        }
    }

    std::optional<std::string> SdlBackend::HostClipboardText()
    {
        if (!SDL_HasClipboardText())
            return std::nullopt;
        char* text = SDL_GetClipboardText();
        if (!text)
            return std::nullopt;
        // Copied first, because the text SDL returned has to be released with SDL_free.
        std::string copy = text;
        SDL_free(text);
        return copy;
    }

    bool SdlBackend::SetHostClipboardText(const std::string& text)
    {
        return SDL_SetClipboardText(text.c_str()) == 0;
    }

} // namespace

std::unique_ptr<Backend> MakeSdlBackend(std::string& reason)
{
    auto backend = std::make_unique<SdlBackend>();
    // On failure the half-started backend is destroyed on return, and the reason stays with the
    // caller.
    if (!backend->Start(reason))
        return nullptr;
    return backend;
}

} // namespace platform
