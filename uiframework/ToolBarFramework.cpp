/*
 * Keeps one process-wide state behind the toolbar code: the host's button table, image strips,
 * font, built-in bar descriptions and a map from each frame to its bars. InitToolBarFramework
 * fills the shared settings, and AddDefaultToolBar appends descriptions for later reading. Bars
 * enter the map as a list through SetFrameToolBars; finding, showing and destroying them all start
 * from that list, with a null frame replaced by the host frame. New items come from a table row's
 * factory and are then initialised from the same row.
 */
#include "uiframework/ToolBarFramework.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "uiframework/ButtonImageStrips.h"
#include "uiframework/DockLayout.h"
#include "uiframework/FrameBases.h"
#include "uiframework/FrameworkIds.h"
#include "uiframework/ToolBarItem.h"
#include "uiframework/WTovikToolBar.h"
#include "utilities/libgdi.h"
#include "utilities/uiservices.h"

int g_toolBarCustomization = 1;

namespace {

struct FrameworkState {
    // Borrowed, like flyouts below: only the pointer is kept, so the host's arrays must outlive
    // their use here. The option string is copied.
    const ToolBarButtonDesc* table = nullptr;
    int rows = 0;
    const UINT* flyouts = nullptr;
    int flyoutCount = 0;
    std::string option;
    UINT optionWord = 0;
    int locked = 0;
    std::unique_ptr<ButtonImageStrips> strips;
    CFont font;
    HCURSOR cursors[3] {};
    std::vector<ToolBarDefault> defaults;
    // Owns the lists through raw pointers. They are freed in DestroyFrameToolBars, or in
    // SetFrameToolBars when another list takes the frame's place.
    std::unordered_map<CFrameWnd*, FrameToolBars*> registry;
};

FrameworkState& State()
{
    // Built on the first call, so AddDefaultToolBar works even before InitToolBarFramework or
    // during static initialisation.
    static FrameworkState state;
    return state;
}

CFrameWnd* HostOr(CFrameWnd* frame)
{
    return frame ? frame : GetToolBarHostFrame();
}

} // namespace

UINT PositionToDockId(int position)
{
    switch (position) {
    case PosTop:
        return AFX_IDW_DOCKBAR_TOP;
    case PosBottom:
        return AFX_IDW_DOCKBAR_BOTTOM;
    case PosLeft:
        return AFX_IDW_DOCKBAR_LEFT;
    case PosRight:
        return AFX_IDW_DOCKBAR_RIGHT;
    // A code that is none of the four sides counts as floating; DockIdToPosition falls back the
    // same way.
    default:
        return AFX_IDW_DOCKBAR_FLOAT;
    }
}

int DockIdToPosition(UINT dockId)
{
    switch (dockId) {
    case AFX_IDW_DOCKBAR_TOP:
        return PosTop;
    case AFX_IDW_DOCKBAR_LEFT:
        return PosLeft;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return PosBottom;
    case AFX_IDW_DOCKBAR_RIGHT:
        return PosRight;
    default:
        return PosFloating;
    }
}

void InitToolBarFramework(const ToolBarButtonDesc* table, int rows, UINT hostLarger, UINT hostSmaller,
    UINT frameworkLarger, UINT frameworkSmaller, LPCSTR option, const UINT* flyouts, int flyoutCount,
    UINT optionWord, int locked)
{
    FrameworkState& s = State();
    s.table = table;
    s.rows = rows;
    s.option = option ? option : "";
    s.flyouts = flyouts;
    // A null table forces the count to 0, so a caller looping up to the count never reads through
    // the null pointer.
    s.flyoutCount = flyouts ? flyoutCount : 0;
    s.optionWord = optionWord;
    s.locked = locked;
    s.strips = std::make_unique<ButtonImageStrips>();
    s.strips->SetCellSizes(24, 24, 16, 16);
    HINSTANCE current = AfxGetResourceHandle();
    // Without a frameworkLarger id the framework's strips come from the library's own resources,
    // and frameworkSmaller is ignored.
    if (frameworkLarger)
        s.strips->SetBitmaps(current, hostLarger, hostSmaller, current, frameworkLarger, frameworkSmaller);
    else
        s.strips->SetBitmaps(current, hostLarger, hostSmaller, LibGetResourceInstance(), IDB_FRAMEWORK_LARGER,
            IDB_FRAMEWORK_SMALLER);
    // Attach expects an empty CFont, so a second initialisation needs TermToolBarFramework first.
    // Without a dialog font the CFont stays without a handle.
    if (HFONT dialogFont = GetDialogFont())
        s.font.Attach(dialogFont);
    s.cursors[0] = ::LoadCursor(current, MAKEINTRESOURCE(0x54A7));
    s.cursors[1] = ::LoadCursor(current, MAKEINTRESOURCE(0x54A8));
    s.cursors[2] = ::LoadCursor(current, MAKEINTRESOURCE(0x54A9));
}

// Leaves the frame registry alone; each frame's bars go through DestroyFrameToolBars.
void TermToolBarFramework()
{
    FrameworkState& s = State();
    s.strips.reset();
    s.defaults.clear();
    // Detached rather than deleted: CFont's destructor would otherwise destroy the handle that
    // GetDialogFont supplied.
    s.font.Detach();
}

void AddDefaultToolBar(LPCSTR title, int barId, const UINT* commands, int count, UINT flags,
    const POINT* position, int wrapWidth)
{
    ToolBarDefault d;
    d.title = title ? title : "";
    d.barId = barId;
    d.builtIn = 1;
    // These fields keep distinct nonzero values (2, 8, 4), not 1, so test them against zero.
    d.locked = (flags & ToolBarLocked) ? 2 : 0;
    d.visible = (flags & ToolBarVisible) ? 1 : 0;
    d.listedWhenVisible = (flags & ToolBarListedWhenVisible) ? 8 : 0;
    d.pressTracking = (flags & ToolBarPressTracking) ? 4 : 0;
    // Only a single dock bit matches a case. 0x201 docks left and is visible, while two bits
    // together, such as 0x300, fall through to the top.
    switch (flags & 0xF00) {
    case ToolBarDockBottom:
        d.dockId = AFX_IDW_DOCKBAR_BOTTOM;
        break;
    case ToolBarDockLeft:
        d.dockId = AFX_IDW_DOCKBAR_LEFT;
        break;
    case ToolBarDockRight:
        d.dockId = AFX_IDW_DOCKBAR_RIGHT;
        break;
    case ToolBarFloating:
        d.dockId = AFX_IDW_DOCKBAR_FLOAT;
        break;
    default:
        d.dockId = AFX_IDW_DOCKBAR_TOP;
        break;
    }
    // The position means different things: a floating bar's screen point, or a docked bar's left
    // and top with right and bottom left at 0. A docked bar given none gets NoBarPosition as its
    // top, which keeps it distinct from a real position of 0.
    if (d.dockId == AFX_IDW_DOCKBAR_FLOAT) {
        d.rect = { 0, 0, 0, 0 };
        d.floatingPoint = position ? *position : POINT { 100, 100 };
    } else {
        d.rect = position ? RECT { position->x, position->y, 0, 0 } : RECT { 0, NoBarPosition, 0, 0 };
        d.floatingPoint = { 100, 100 };
    }
    d.wrapWidth = wrapWidth;
    d.buttonSize = 0;
    if (commands && count > 0)
        d.commands.assign(commands, commands + count);
    State().defaults.push_back(std::move(d));
}

const UINT* GetFlyoutTable(int* count)
{
    *count = State().flyoutCount;
    return State().flyouts;
}

int GetDefaultToolBar(int barId, std::string& title, std::vector<UINT>& commands)
{
    // Duplicate ids are not refused on registration, so the earliest one wins. The outputs are
    // untouched when nothing matches.
    for (const ToolBarDefault& d : State().defaults)
        if (d.barId == barId) {
            title = d.title;
            commands = d.commands;
            return 1;
        }
    return 0;
}

const std::vector<ToolBarDefault>& GetDefaultToolBars()
{
    return State().defaults;
}

void DestroyFrameToolBars(CFrameWnd* frame)
{
    frame = HostOr(frame);
    auto& registry = State().registry;
    auto found = registry.find(frame);
    if (found == registry.end())
        return;
    FrameToolBars* list = found->second;
    // Each bar leaves the list as it goes.
    while (!list->bars.empty()) {
        WTovikToolBar* bar = list->bars.back();
        // Removed before deletion so the list never holds a dead pointer. The registry entry goes
        // last, so look-ups made while a bar is being destroyed still find the list.
        list->bars.pop_back();
        delete bar;
    }
    registry.erase(found);
    delete list;
}

FrameToolBars* GetFrameToolBars(CFrameWnd* frame)
{
    auto& registry = State().registry;
    auto found = registry.find(HostOr(frame));
    return found == registry.end() ? nullptr : found->second;
}

void SetFrameToolBars(CFrameWnd* frame, FrameToolBars* list)
{
    frame = HostOr(frame);
    auto& registry = State().registry;
    auto found = registry.find(frame);
    // Registering the same list again must not free it. A replaced list is deleted, but the bars
    // it points to are not. The list must come from new, since it is deleted here.
    if (found != registry.end() && found->second != list)
        delete found->second;
    registry[frame] = list;
}

int HasFrameToolBars(CFrameWnd* frame)
{
    return State().registry.count(HostOr(frame)) ? 1 : 0;
}

CWnd* GetFrameToolBarOwner(CFrameWnd* frame)
{
    FrameToolBars* list = GetFrameToolBars(frame);
    return list ? list->owner : nullptr;
}

WTovikToolBar* FindToolBarById(int barId, CFrameWnd* frame)
{
    if (FrameToolBars* list = GetFrameToolBars(frame))
        for (WTovikToolBar* bar : list->bars)
            if (bar->GetBarId() == barId)
                return bar;
    return nullptr;
}

WTovikToolBar* FindToolBarByTitle(LPCSTR title, CFrameWnd* frame)
{
    if (FrameToolBars* list = GetFrameToolBars(frame))
        for (WTovikToolBar* bar : list->bars) {
            // Stays empty for a bar without a window, so an empty or null title matches such a
            // bar.
            CString text;
            if (bar->m_hWnd)
                bar->GetWindowText(text);
            if (text == CString(title ? title : ""))
                return bar;
        }
    return nullptr;
}

int FindFreeBarId(CFrameWnd* frame)
{
    // With ids 1, 2 and 4 in use this gives 3. Id 0 is never handed out, as it means failure here
    // and ends the lists of ShowHideToolBars.
    for (int id = 1; id <= 999; ++id)
        if (!FindToolBarById(id, frame))
            return id;
    return 0;
}

void ShowToolBar(WTovikToolBar* bar, BOOL show, BOOL delay)
{
    if (!bar || !bar->m_frame)
        return;
    bar->m_frame->ShowControlBar(bar, show, delay);
    // A delayed show leaves the layout to the caller, which lets ShowHideToolBars change many bars
    // and lay out once.
    if (show && !delay)
        RelayoutFrameToolBars(bar->m_frame);
}

int ShowToolBarById(int barId, BOOL show, CFrameWnd* frame)
{
    WTovikToolBar* bar = FindToolBarById(barId, frame);
    if (!bar)
        return 0;
    ShowToolBar(bar, show, FALSE);
    return 1;
}

int ShowHideToolBars(const int* show, const int* hide, CFrameWnd* frame)
{
    frame = HostOr(frame);
    // Shows run before hides, so an id in both lists ends up hidden. Unknown ids are skipped and
    // the result is still 1.
    for (const int* id = show; id && *id; ++id)
        if (WTovikToolBar* bar = FindToolBarById(*id, frame))
            ShowToolBar(bar, TRUE, TRUE);
    for (const int* id = hide; id && *id; ++id)
        if (WTovikToolBar* bar = FindToolBarById(*id, frame))
            ShowToolBar(bar, FALSE, TRUE);
    if (frame)
        frame->RecalcLayout();
    RelayoutFrameToolBars(frame);
    return 1;
}

const ToolBarButtonDesc* FindButtonDesc(UINT commandId)
{
    FrameworkState& s = State();
    for (int i = 0; s.table && i < s.rows; ++i)
        if (s.table[i].commandId == commandId)
            return &s.table[i];
    return nullptr;
}

ToolBarItem* LookupButtonDesc(UINT commandId)
{
    const ToolBarButtonDesc* desc = FindButtonDesc(commandId);
    // Each call makes a new item that the caller owns and must initialise, for example with
    // InitItemFromButtonDesc. A row without a factory gives null too.
    return desc && desc->factory ? desc->factory() : nullptr;
}

int InitItemFromButtonDesc(
    WTovikToolBar* bar, ToolBarItem* item, UINT commandId, UINT otherId, int orientation)
{
    const ToolBarButtonDesc* desc = FindButtonDesc(commandId);
    if (!desc || !item)
        return 0;
    UINT horizontal, vertical;
    // commandId is the id for the current orientation and otherId the one for the opposite.
    // Horizontal with command 100, no other id and alternate 200 gives 100 and 200; vertical with
    // command 200 and other 100 gives the same pair. A vertical item without otherId uses its
    // command both ways, without consulting the alternate.
    if (orientation == 1) {
        horizontal = commandId;
        vertical = otherId ? otherId : desc->alternateId;
    } else if (otherId) {
        horizontal = otherId;
        vertical = commandId;
    } else {
        horizontal = vertical = commandId;
    }
    item->Init(bar, orientation, horizontal, vertical, desc->imageRow, desc->imageColumn, 0, 0);
    item->SetFont(GetToolBarFont());
    return 1;
}

ButtonImageStrips* GetButtonImageStrips()
{
    return State().strips.get();
}

CFont* GetToolBarFont()
{
    // Never null, even when no font handle is attached.
    return &State().font;
}

int ToolBarFrameworkLocked()
{
    return State().locked;
}
