/*
 * Wraps menu handles in CMenu objects and keeps a per-thread map from handle to object. Attach is
 * the single way in for created and loaded menus: it enters the object as the handle's permanent
 * one, and Detach takes it out again. A menu without such an object gets a temporary wrapper from
 * FromHandle, which lasts until DeleteTempMap and never owns the menu. The item methods pass
 * straight to the system calls on m_hMenu.
 */
#include "platform/framework/CMenu.h"

#include "platform/framework/CWnd.h"
#include "platform/framework/HandleMap.h"
#include "platform/framework/ResourceHandle.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

CMenu* MakeTemporary(HMENU handle)
{
    CMenu* menu = new CMenu;
    menu->m_hMenu = handle;
    return menu;
}

// Clears the handle so that the wrapper's destructor finds nothing to destroy; the menu belongs to
// someone else.
void ReleaseTemporary(CMenu* menu)
{
    menu->m_hMenu = nullptr;
}

// Each thread has its own map, so a menu attached on one thread is not found as permanent from
// another.
platform::HandleMap<HMENU, CMenu>& MenuHandleMap()
{
    thread_local platform::HandleMap<HMENU, CMenu> map(&MakeTemporary, &ReleaseTemporary);
    return map;
}

} // namespace

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    return MenuHandleMap().FromHandle(hMenu);
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu)
{
    return hMenu ? MenuHandleMap().LookupPermanent(hMenu) : nullptr;
}

CMenu* CMenu::FindPermanentWithItem(UINT nID)
{
    // The menu that holds the item itself comes before one that holds it in a submenu.
    auto holdsItself = [nID](CMenu* menu) {
        // Looks at direct items only. Entries that open a submenu are skipped, since they have no
        // command id of their own.
        const int count = ::GetMenuItemCount(menu->m_hMenu);
        for (int i = 0; i < count; ++i)
            if (!::GetSubMenu(menu->m_hMenu, i) && ::GetMenuItemID(menu->m_hMenu, i) == nID)
                return true;
        return false;
    };
    if (CMenu* menu = MenuHandleMap().FindPermanent(holdsItself))
        return menu;
    // The second pass searches by command, which also descends into submenus; UINT(-1) means the
    // id was not found at any depth.
    return MenuHandleMap().FindPermanent(
        [nID](CMenu* menu) { return ::GetMenuState(menu->m_hMenu, nID, MF_BYCOMMAND) != UINT(-1); });
}

void CMenu::DeleteTempMap()
{
    MenuHandleMap().DeleteTemporary();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // A failed create or load arrives here as null and becomes FALSE, with the object and the map
    // unchanged.
    if (!hMenu)
        return FALSE;
    m_hMenu = hMenu;
    MenuHandleMap().SetPermanent(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU handle = m_hMenu;
    if (handle)
        MenuHandleMap().RemoveHandle(handle);
    m_hMenu = nullptr;
    return handle;
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return LoadMenu(MAKEINTRESOURCE(nIDResource));
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    return Attach(::LoadMenu(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detach runs first, so the map has dropped the handle before the system destroys it and may
    // reuse its value.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

// Unlike DeleteMenu, this leaves a submenu opened by the item alive, and the caller becomes
// responsible for it.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return UINT(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return UINT(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

UINT CMenu::GetMenuItemCount() const
{
    return UINT(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) { }

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) { }
