/*
 * Finds which window a right-click asks help for and offers it in a one-item popup menu.
 */
#include "uiframework/WhatsThisMenu.h"

#include "uiframework/FrameworkIds.h"
#include "uiframework/WProdDialog.h"
#include "utilities/uiservices.h"

HWND WhatsThisTarget(HWND window, HWND clicked, POINT screenPoint)
{
    if (clicked != window)
        return clicked;
    HWND child = WProdDialog::FindChildAtPoint(window, screenPoint);
    return child ? child : window;
}

void TrackWhatsThisMenu(CWnd* owner, POINT screenPoint)
{
    // WM_CONTEXTMENU carries (-1, -1) when it comes from the keyboard, so there is no click
    // position to use.
    if (screenPoint.x == -1 && screenPoint.y == -1)
        ::GetCursorPos(&screenPoint);
    char text[256] = "";
    ::LoadString(LibGetResourceInstance(), IDS_WHATS_THIS, text, sizeof text);
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, ID_WHATS_THIS, text);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, owner);
}
