// The window manager's internal operations shared by its parts: start-up, the desktop, geometry on
// the screen, the calls into window procedures, and the z-order lists.
#pragma once

#include <memory>
#include <vector>

#include "platform/raster/Region.h"
#include "platform/user/NonClient.h"
#include "platform/user/WindowObject.h"

namespace platform {

// Starts the window manager on first use: the backend, the desktop and the system classes.
void EnsureWindowManager();
Window& Desktop();
std::shared_ptr<Window> DesktopShared();
bool IsDesktop(const Window& window);

// Calls the window's procedure, keeping the window alive for the call.
LRESULT CallWindowProcedure(
    const std::shared_ptr<Window>& window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT Send(Window& window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Geometry on the screen.
RECT WindowRectOnScreen(const Window& window);
RECT ClientRectOnScreen(const Window& window);
POINT ClientOriginOnScreen(const Window& window);
// WS_VISIBLE on the window and every ancestor.
bool VisibleChain(const Window& window);
bool IsTopLevel(const Window& window);
Window* TopLevelOf(Window* window);
bool IsDescendant(const Window* ancestor, const Window* window);

// The part of the screen the window can draw on: its client area or whole window, less the
// windows above it; clipChildren also removes its visible children.
Region VisibleRegion(const Window& window, bool clientOnly, bool clipChildren);

// Z-order lists: unlink from the parent's children and link at a place. Top-level windows stay
// behind topmost ones unless they are topmost themselves.
void Unlink(Window& window);
void LinkAt(Window& window, Window& parent, HWND insertAfter);
// Moves the owner's owned top-level windows (and theirs) from below it to just above it.
void RaiseOwned(std::vector<Window*>& list, const Window& owner);

} // namespace platform

namespace platform {

// The track and maximised sizes before WM_GETMINMAXINFO changes them.
MINMAXINFO DefaultMinMaxInfo(const Window& window);
// Lets every part of the window manager forget a window being destroyed.
void ForgetWindow(Window& window);

} // namespace platform
