// The seam to the host: what the window manager needs from a backend. The headless backend keeps
// everything in memory on the virtual clock; the SDL backend shows the virtual screen in a real
// window. PLATFORM_BACKEND chooses ("headless" or "sdl"; default sdl).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace platform {

class AudioInput;
class AudioSink;

// A visible top-level window as the window system tells the backends: its rectangle on the
// screen and whether it is a popup.
struct ShownWindow {
    RECT rect;
    bool popup;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    // Turns pending host events into input; called on every look at the queue.
    virtual void Poll() = 0;
    // Waits for input or a post, at most timeoutMs (INFINITE: no limit). The headless backend
    // moves its virtual clock instead of waiting for a timeout.
    virtual void Wait(DWORD timeoutMs) = 0;
    // The screen surface changed in this rectangle.
    virtual void Damage(const RECT&) { }
    // Shows what changed on the screen surface since the last call.
    virtual void Present() = 0;
    // A top-level window was shown, moved or hidden; `shown` holds the visible ones (the SDL
    // backend goes full screen for a screen-sized popup).
    virtual void TopLevelChanged(const std::vector<ShownWindow>& shown) { (void)shown; }
    // The host's clipboard text, when the backend has one.
    virtual bool HasHostClipboard() const { return false; }
    virtual std::optional<std::string> HostClipboardText() { return std::nullopt; }
    virtual bool SetHostClipboardText(const std::string&) { return false; }
    virtual AudioSink& Audio() = 0;
    virtual AudioInput& AudioIn() = 0;
    // Headless: message boxes take a queued answer, or their default button, without waiting.
    virtual bool AnswersMessageBoxes() const { return false; }
    virtual std::optional<int> TakeMessageBoxAnswer() { return std::nullopt; }
    // The program drives itself through its own message loop (no test script drives it): the
    // headless backend then keeps its virtual clock in step with real time instead of jumping.
    virtual void ProgramRunsItself() { }
    // Whether waiting could ever end without outside help (the headless backend says no when
    // nothing is scheduled; system modal loops then cancel rather than hang).
    virtual bool CanWaitForInput() const { return true; }
};

// Made on first use from PLATFORM_BACKEND: "headless", or "sdl" (the default). Without a display
// for the SDL backend the program says so and exits with status 1.
Backend& CurrentBackend();
// Makes the backend before the virtual screen takes its size, so that a backend with a display
// can give the screen the display's size (nothing while the backend is being made).
void PrepareHostScreen();
// The screen changed in this rectangle (screen pixels).
void NoteScreenDamage(const RECT& changed);

} // namespace platform
