/*
 * Ties window handles to CWnd objects and brings window messages to their handlers. AfxWndProc
 * looks up the object in a handle map, and AfxCallWndProc records the message, calls WindowProc
 * and catches framework exceptions. WindowProc tries OnWndMsg, which routes commands,
 * notifications and message-map entries, and otherwise uses the window's former procedure or the
 * system default. CreateEx attaches its object through a hook while the window is being made, and
 * OnNcDestroy undoes this at the window's end. The map and the message record belong to one
 * thread, so an object is found only on the thread that attached it.
 */
#include "platform/framework/CWnd.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/framework/CDC.h"
#include "platform/framework/CMenu.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/DialogSupport.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/HandleMap.h"
#include "platform/framework/WindowMessageMap.h"
#include "platform/user/user.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

namespace {

CWnd* MakeTemporary(HWND handle)
{
    CWnd* window = new CWnd;
    window->m_hWnd = handle;
    return window;
}

void ReleaseTemporary(CWnd* window)
{
    // With the handle cleared, the destructor of a temporary object leaves the window alone, which
    // the object never owned.
    window->m_hWnd = nullptr;
}

platform::HandleMap<HWND, CWnd>& WindowHandleMap()
{
    thread_local platform::HandleMap<HWND, CWnd> map(&MakeTemporary, &ReleaseTemporary);
    return map;
}

// One CreateEx under way: the object to attach and, once attached, its window.
struct Creation {
    CWnd* pWnd;
    HWND hWndAttached = nullptr;
};

// The message being handled, for Default; the innermost creation and the WH_CBT hook that attaches
// its object, held while any CreateEx of the thread runs.
struct WindowThreadState {
    MSG lastSent {};
    Creation* pCreation = nullptr;
    HHOOK hHookCbt = nullptr;
    int creationDepth = 0;
};

WindowThreadState& ThreadState()
{
    thread_local WindowThreadState state;
    return state;
}

// Attaches the object being made to the first window created after its CreateEx began, and routes
// the window's messages through the framework before its first message.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    WindowThreadState& state = ThreadState();
    Creation* creation = state.pCreation;
    // Child windows made while the new window handles WM_CREATE also come through here;
    // hWndAttached is set by then, so they are not taken for the object's window.
    if (code == HCBT_CREATEWND && creation && !creation->hWndAttached) {
        creation->hWndAttached = reinterpret_cast<HWND>(wParam);
        creation->pWnd->SubclassWindow(creation->hWndAttached);
    }
    return ::CallNextHookEx(state.hHookCbt, code, wParam, lParam);
}

// Makes this creation the current one and holds the hook for its span.
class CreationScope {
public:
    explicit CreationScope(Creation& creation)
        : m_state(ThreadState())
        , m_outer(m_state.pCreation)
    {
        // One hook serves nested creations. A CreateEx inside a WM_CREATE handler raises the depth
        // from 1 to 2 and adds no hook, and the hook goes when the depth is 0 again.
        if (m_state.creationDepth++ == 0)
            m_state.hHookCbt = ::SetWindowsHookEx(WH_CBT, &CbtFilterHook, nullptr, ::GetCurrentThreadId());
        m_state.pCreation = &creation;
    }
    ~CreationScope()
    {
        // The outer creation becomes current again, so scopes must end in the reverse order of
        // their start.
        m_state.pCreation = m_outer;
        if (--m_state.creationDepth == 0 && m_state.hHookCbt) {
            ::UnhookWindowsHookEx(m_state.hHookCbt);
            m_state.hHookCbt = nullptr;
        }
    }
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;

private:
    WindowThreadState& m_state;
    Creation* m_outer;
};

// A creation hooked by AfxHookWindowCreate, held until AfxUnhookWindowCreate.
struct HookedCreation {
    Creation creation;
    // Declared after the creation it points to, so it is destroyed first.
    std::unique_ptr<CreationScope> scope;
};

std::vector<std::unique_ptr<HookedCreation>>& HookedCreations()
{
    // Each entry is allocated on its own, so the address held in pCreation stays valid when the
    // vector grows.
    thread_local std::vector<std::unique_ptr<HookedCreation>> hooked;
    return hooked;
}

bool ReflectCompareItem(CWnd* pParent, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* compare = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
    CWnd* control = compare ? CWnd::FromHandlePermanent(compare->hwndItem) : nullptr;
    // Lets a control with its own permanent object compare its items. Without one, or when it
    // declines, the message goes on to the parent's message map.
    return control && control != pParent && control->OnChildNotify(WM_COMPAREITEM, wParam, lParam, pResult);
}

} // namespace

void AfxHookWindowCreate(CWnd* pWnd)
{
    auto hooked = std::make_unique<HookedCreation>();
    hooked->creation.pWnd = pWnd;
    hooked->scope = std::make_unique<CreationScope>(hooked->creation);
    HookedCreations().push_back(std::move(hooked));
}

BOOL AfxUnhookWindowCreate()
{
    auto& hooked = HookedCreations();
    if (hooked.empty())
        return FALSE;
    // Read before the entry is removed. The newest hook is the one ended, so hook and unhook calls
    // must nest; FALSE means that no window was created in between or that none was hooked.
    BOOL attached = hooked.back()->creation.hWndAttached != nullptr;
    hooked.pop_back();
    return attached;
}

MSG* AfxGetCurrentMessage()
{
    // The record is shared by the thread's messages: a nested message overwrites it and its return
    // restores it. Copy it to keep it longer.
    return &ThreadState().lastSent;
}

CWnd::~CWnd()
{
    // The derived parts of the object are gone by now, so messages sent while the window is
    // destroyed reach CWnd's own virtual methods, not the overrides.
    if (m_hWnd && WindowHandleMap().LookupPermanent(m_hWnd) == this)
        DestroyWindow();
    else if (m_hWnd)
        Detach();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    // The object may be a temporary one that DeleteTempMap frees during idle time, so the pointer
    // is not for keeping.
    return WindowHandleMap().FromHandle(hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd ? WindowHandleMap().LookupPermanent(hWnd) : nullptr;
}

void CWnd::DeleteTempMap()
{
    WindowHandleMap().DeleteTemporary();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew)
        return FALSE;
    m_hWnd = hWndNew;
    WindowHandleMap().SetPermanent(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND handle = m_hWnd;
    if (handle)
        WindowHandleMap().RemoveHandle(handle);
    m_hWnd = nullptr;
    return handle;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attached before the procedure is replaced, so that AfxWndProc finds the object from the
    // first message on.
    if (!Attach(hWnd))
        return FALSE;
    auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWLP_WNDPROC));
    // Windows of classes registered here already have AfxWndProc. Storing it as the former
    // procedure would make DefWindowProc call back into the same object without end.
    if (previous != &AfxWndProc) {
        m_pfnSuper = previous;
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    }
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND control = ::GetDlgItem(pParent->m_hWnd, int(nID));
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // Without a former procedure the window keeps AfxWndProc, which passes messages to the system
    // default once the object is detached.
    if (m_pfnSuper) {
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    return Detach();
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCT cs {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = LONG(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // Gives an object that deletes itself in PostNcDestroy the same end as after a destroyed
        // window, so the caller must not count on the object after FALSE.
        PostNcDestroy();
        return FALSE;
    }
    Creation creation { this };
    HWND hWnd = nullptr;
    {
        // The hook is held just for this call, so windows made later are not attached to this
        // object.
        CreationScope scope(creation);
        hWnd = CreateWindowHandle(cs);
    }
    if (!hWnd) {
        // A window refused by a hook is gone without WM_NCDESTROY and so still attached; one that
        // failed later has let its object go (which PostNcDestroy may have deleted).
        if (creation.hWndAttached && WindowHandleMap().LookupPermanent(creation.hWndAttached) == this) {
            // The window no longer exists, so the former procedure is forgotten rather than put
            // back.
            m_pfnSuper = nullptr;
            Detach();
        }
        return FALSE;
    }
    // Only a hook later in the chain that does not call on to ours leaves the window unattached.
    if (!creation.hWndAttached)
        SubclassWindow(hWnd);
    return TRUE;
}

HWND CWnd::CreateWindowHandle(CREATESTRUCT& cs)
{
    return ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx,
        cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The right and bottom edges lie outside: left 10 and right 110 give a width of 100. For a
    // child window the menu argument carries the control id.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
        reinterpret_cast<HMENU>(UINT_PTR(nID)), lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS);
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // During this call OnNcDestroy clears m_hWnd and PostNcDestroy may delete the object, so no
    // member may be used after it.
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // GetParent gives the owner for a popup window, so the walk can pass from a dialog to its
    // owner. Only permanent objects are asked, and the stop window is itself asked before the walk
    // ends.
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        result = 1;
    } else if (message == WM_COMPAREITEM && ReflectCompareItem(this, wParam, lParam, &result)) {
        // An owner-drawn list compared its own items.
    } else if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header || !header->hwndFrom || !OnNotify(wParam, lParam, &result))
            return FALSE;
    } else {
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message);
        if (!entry)
            return FALSE;
        // The handler may delete this object: only locals are used after it.
        result = entry->pfn(this, AFX_MSGCALL { message, wParam, lParam, 0, nullptr });
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // CallWindowProc is needed because the stored value may be a special handle and not a plain
    // function address.
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Passes on the message as it arrived, whatever the handler did with its own copies of the
    // parameters.
    const MSG& current = ThreadState().lastSent;
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    auto control = reinterpret_cast<HWND>(lParam);
    // The low word is the id and the high word the code: 0x00010065 is id 101 with code 1.
    int nCode = HIWORD(wParam);
    // While locked out, messages from controls count as handled and go nowhere; menu and
    // accelerator commands still pass.
    if (control && AfxNotificationsLockedOut(m_hWnd))
        return TRUE;
    if (control) {
        CWnd* child = FromHandlePermanent(control);
        // The control's own object gets the first chance, and the parent's command handlers follow
        // only if it declines.
        if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    } else {
        // Menus send 0 and accelerators 1 in the high word; one common code lets the same map
        // entry serve both.
        nCode = CN_COMMAND;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    CWnd* child = FromHandlePermanent(header->hwndFrom);
    if (child && child != this && child->OnChildNotify(WM_NOTIFY, 0, lParam, pResult))
        return TRUE;
    AFX_NOTIFY notify { pResult, header };
    // The code goes in the low word and WM_NOTIFY in the high word, which keeps it apart from
    // plain command codes. NM_CLICK, which is -2, becomes 0x004EFFFE.
    return OnCmdMsg(UINT(header->idFrom), MAKELONG(WORD(header->code), WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // No object is attached to the window yet, or it has already been detached.
    if (!pWnd)
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    WindowThreadState& state = ThreadState();
    // Handlers often send further messages. Putting the outer one back afterwards lets Default in
    // the outer handler still pass on its own message.
    MSG outer = state.lastSent;
    state.lastSent = MSG { hWnd, nMsg, wParam, lParam, 0, {} };
    LRESULT result = 0;
    try {
        result = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        // Framework exceptions stop here, because they must not unwind through the system code
        // that called the window procedure. The object may be gone by now and is not used again.
        CWinApp* app = AfxGetApp();
        result = app ? app->ProcessWndProcException(e, &state.lastSent) : 0;
        e->Delete();
    }
    state.lastSent = outer;
    return result;
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // The class name tells the values apart, so each set of values is registered once.
    thread_local std::unordered_set<std::string> names;
    char name[96];
    std::snprintf(name, sizeof(name), "Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()),
        nClassStyle, static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
        static_cast<void*>(hIcon));
    auto [entry, added] = names.insert(name);
    if (added) {
        WNDCLASS wndClass {};
        // The set of names belongs to one thread, while the class may have been registered by
        // another; registering it twice would fail.
        if (!::GetClassInfo(AfxGetInstanceHandle(), name, &wndClass)) {
            wndClass.style = nClassStyle;
            wndClass.lpfnWndProc = &AfxWndProc;
            wndClass.hInstance = AfxGetInstanceHandle();
            wndClass.hCursor = hCursor;
            wndClass.hbrBackground = hbrBackground;
            wndClass.hIcon = hIcon;
            wndClass.lpszClassName = name;
            if (!::RegisterClass(&wndClass)) {
                // Forgets the name, so that a later call tries to register it again.
                names.erase(entry);
                AfxThrowResourceException();
            }
        }
    }
    // Elements of the set keep their address when it grows, so the text stays valid for the life
    // of the thread.
    return entry->c_str();
}

void CWnd::OnNcDestroy()
{
    CWinApp* app = AfxGetApp();
    // The end of the main window ends the message loop. Clearing the pointer keeps later code from
    // using an object that may be deleted below.
    if (app && app->m_pMainWnd == this) {
        ::PostQuitMessage(0);
        app->m_pMainWnd = nullptr;
    }
    auto procedure = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC));
    // Must come before m_pfnSuper is cleared, so that the former procedure can do its own clean-up
    // on WM_NCDESTROY.
    Default();
    // If another procedure was placed over AfxWndProc, it is left where it is.
    if (m_pfnSuper && procedure == &AfxWndProc)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    Detach();
    // Comes last, since an override may delete the object.
    PostNcDestroy();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        // For a menu, hwndItem holds the menu handle and not a window. Menus without a permanent
        // object go to Default.
        if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem))) {
            menu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else if (CWnd* control = FromHandlePermanent(lpDrawItemStruct->hwndItem); control && control != this
               && control->OnChildNotify(
                   WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(lpDrawItemStruct), nullptr)) {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // The structure has no menu handle, so the menu is searched for by its item id. For the
        // same reason a control is found below by its control id.
        if (CMenu* menu = CMenu::FindPermanentWithItem(lpMeasureItemStruct->itemID)) {
            menu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    } else if (CWnd* control = FromHandlePermanent(::GetDlgItem(m_hWnd, int(lpMeasureItemStruct->CtlID)));
               control && control != this
               && control->OnChildNotify(
                   WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(lpMeasureItemStruct), nullptr)) {
        return;
    }
    Default();
}
