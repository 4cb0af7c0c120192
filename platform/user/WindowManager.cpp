/*
 * Starts the window manager, owns the desktop window and answers the questions of geometry and
 * z-order that the rest of it relies on. Windows form a tree under the desktop, with rectangles
 * relative to the parent's client area, so the screen functions walk up the parent links and add
 * offsets. Each children list runs front to back; VisibleRegion reads that order to find what
 * covers a window, and LinkAt and RaiseOwned maintain it. EnsureWindowManager runs on the first
 * call of Desktop or DesktopShared.
 */
#include "platform/user/WindowManager.h"

#include <algorithm>
#include <mutex>

#include "platform/backend/Backend.h"
#include "platform/base/Rect.h"
#include "platform/raster/Region.h"
#include "platform/raster/Screen.h"
#include "platform/raster/TestHooks.h"
#include "platform/user/Desktop.h"
#include "platform/user/Messages.h"

namespace platform {

namespace {

    std::shared_ptr<Window>& DesktopRecord()
    {
        static std::shared_ptr<Window>* desktop = new std::shared_ptr<Window>;
        return *desktop;
    }

} // namespace

void EnsureWindowManager()
{
    static std::once_flag started;
    // Nothing called from here may use Desktop or DesktopShared, since entering the same once_flag
    // again on this thread would deadlock. The system classes come before the desktop, whose own
    // class is among them.
    std::call_once(started, [] {
        CurrentBackend();
        SetScreenDamageHook(NoteScreenDamage);
        RegisterSystemClasses();
        DesktopRecord() = CreateDesktopWindow();
    });
}

Window& Desktop()
{
    EnsureWindowManager();
    return *DesktopRecord();
}

std::shared_ptr<Window> DesktopShared()
{
    EnsureWindowManager();
    return DesktopRecord();
}

bool IsDesktop(const Window& window)
{
    // Reads the record without starting the manager, so it can be called during start-up; until
    // the desktop is stored, no window matches.
    return &window == DesktopRecord().get();
}

LRESULT CallWindowProcedure(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window || !window->proc)
        return 0;
    // The parameter is a reference to the caller's pointer, which the procedure may cause to be
    // reset; the copy keeps the record alive until the call returns.
    std::shared_ptr<Window> keep = window;
    return keep->proc(keep->handle, message, wParam, lParam);
}

LRESULT Send(Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(window.handle, message, wParam, lParam);
}

bool IsTopLevel(const Window& window)
{
    return window.parent && IsDesktop(*window.parent);
}

POINT ClientOriginOnScreen(const Window& window)
{
    POINT origin { window.rect.left + window.client.left, window.rect.top + window.client.top };
    // Each ancestor adds its position and its client offset. A child at (10, 20) without a border,
    // in a top-level window at (100, 50) whose client area starts at (4, 23), has its origin at
    // (114, 93).
    for (const Window* p = window.parent; p && !IsDesktop(*p); p = p->parent) {
        origin.x += p->rect.left + p->client.left;
        origin.y += p->rect.top + p->client.top;
    }
    return origin;
}

RECT WindowRectOnScreen(const Window& window)
{
    RECT r = window.rect;
    if (window.parent && !IsDesktop(*window.parent)) {
        POINT o = ClientOriginOnScreen(*window.parent);
        OffsetRect(&r, o.x, o.y);
    }
    return r;
}

RECT ClientRectOnScreen(const Window& window)
{
    POINT o = ClientOriginOnScreen(window);
    return RECT { o.x, o.y, o.x + (window.client.right - window.client.left),
        o.y + (window.client.bottom - window.client.top) };
}

bool VisibleChain(const Window& window)
{
    for (const Window* w = &window; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE) || w->destroyed)
            return false;
        if (IsDesktop(*w))
            return true;
    }
    // A chain that ends before the desktop belongs to an unlinked window, which counts as not
    // visible.
    return false;
}

Window* TopLevelOf(Window* window)
{
    while (window && window->parent && !IsDesktop(*window->parent))
        window = window->parent;
    return window;
}

bool IsDescendant(const Window* ancestor, const Window* window)
{
    // Starts at the parent, so a window is not its own descendant.
    for (const Window* w = window ? window->parent : nullptr; w; w = w->parent)
        if (w == ancestor)
            return true;
    return false;
}

Region VisibleRegion(const Window& window, bool clientOnly, bool clipChildren)
{
    if (!VisibleChain(window))
        return Region();
    Region area(clientOnly ? ClientRectOnScreen(window) : WindowRectOnScreen(window));
    // Going up, each level cuts the area to the parent's client rectangle and then takes away the
    // siblings in front of the node. Top-level windows lose the area under their siblings whatever
    // their style; lower levels do so only with WS_CLIPSIBLINGS.
    for (const Window* node = &window; node->parent; node = node->parent) {
        const Window& parent = *node->parent;
        if (!IsDesktop(parent))
            area = area.Intersect(ClientRectOnScreen(parent));
        if (IsDesktop(parent) || (node->style & WS_CLIPSIBLINGS)) {
            RECT bounds = area.Bounds();
            for (const Window* sibling : parent.children) {
                // The list is front first, so the siblings from here on lie behind the node and
                // hide nothing.
                if (sibling == node)
                    break;
                if (!(sibling->style & WS_VISIBLE))
                    continue;
                // Only a window over the area takes from it.
                RECT over = WindowRectOnScreen(*sibling);
                // IntersectRect overwrites the rectangle with the overlap, which is why the full
                // one is computed again for the subtraction.
                if (IntersectRect(&over, &over, &bounds))
                    area = area.Combine(Region(WindowRectOnScreen(*sibling)), Region::Op::Diff);
            }
        }
        if (area.IsEmpty())
            return area;
    }
    if (clipChildren && !area.IsEmpty()) {
        RECT bounds = area.Bounds();
        for (const Window* child : window.children) {
            if (!(child->style & WS_VISIBLE))
                continue;
            RECT over = WindowRectOnScreen(*child);
            if (IntersectRect(&over, &over, &bounds))
                area = area.Combine(Region(WindowRectOnScreen(*child)), Region::Op::Diff);
        }
    }
    ScreenFormat screen = CurrentScreenFormat();
    return area.Intersect(RECT { 0, 0, screen.width, screen.height });
}

void Unlink(Window& window)
{
    // The parent pointer is left as it was; LinkAt sets the new one.
    if (window.parent)
        std::erase(window.parent->children, &window);
}

// Expects a window that is in no list yet, so Unlink comes first when moving one. Only top-level
// lists have bands: topmost windows first, then plain ones.
void LinkAt(Window& window, Window& parent, HWND insertAfter)
{
    window.parent = &parent;
    auto& list = parent.children;
    bool topLevel = IsDesktop(parent);
    bool topmost = topLevel && (window.exStyle & WS_EX_TOPMOST);
    // The first place a window of this band may take, and the first place past the band.
    auto bandStart = list.begin();
    auto bandEnd = list.end();
    if (topLevel) {
        auto firstPlain
            = std::find_if(list.begin(), list.end(), [](Window* w) { return !(w->exStyle & WS_EX_TOPMOST); });
        if (topmost)
            bandEnd = firstPlain;
        else
            bandStart = firstPlain;
    }
    // The front of the band is the default, also for HWND_TOP and for an insertAfter that is not
    // in this list.
    auto place = bandStart;
    if (insertAfter == HWND_BOTTOM) {
        place = bandEnd;
    } else if (insertAfter && insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST
        && insertAfter != HWND_NOTOPMOST) {
        auto after = std::find_if(
            list.begin(), list.end(), [insertAfter](Window* w) { return w->handle == insertAfter; });
        if (after != list.end())
            place = std::clamp(after + 1, bandStart, bandEnd);
    }
    // An owned window stays above its owner.
    if (topLevel && window.owner) {
        auto owner = std::find_if(
            list.begin(), list.end(), [&window](Window* w) { return w->handle == window.owner; });
        // An owner in front of this window's band is passed over, as a place above it would lie
        // outside the band.
        if (owner != list.end() && place > owner && owner >= bandStart)
            place = owner;
    }
    list.insert(place, &window);
    if (topLevel)
        RaiseOwned(list, window);
}

void RaiseOwned(std::vector<Window*>& list, const Window& owner)
{
    auto at = std::find(list.begin(), list.end(), &owner);
    if (at == list.end())
        return;
    bool band = owner.exStyle & WS_EX_TOPMOST;
    // Collected first because erasing invalidates the iterators. With O owning P and Q, the list
    // A, O, X, P, Q becomes A, P, Q, O, X; P and Q keep their order.
    std::vector<Window*> below;
    for (auto it = at + 1; it != list.end(); ++it)
        if ((*it)->owner == owner.handle && bool((*it)->exStyle & WS_EX_TOPMOST) == band)
            below.push_back(*it);
    if (below.empty())
        return;
    for (Window* w : below)
        std::erase(list, w);
    at = std::find(list.begin(), list.end(), &owner);
    list.insert(at, below.begin(), below.end());
    // Each window moved may have left its own owned windows behind it, so they are raised in turn.
    for (Window* w : below)
        RaiseOwned(list, *w);
}

} // namespace platform
