/*
 * Two steps give a window its object: registration names ArcballClassProc as the class procedure,
 * and that procedure serves a window for one message before AfxWndProc takes its place. Later
 * messages therefore go straight to the attached object.
 */
#include "uiframework/ArcballClass.h"

#include "platform/framework.h"
#include "platform/win32.h"
#include "uiframework/Arcball.h"
#include "uiframework/ArcballRTN.h"
#include "utilities/uiservices.h"

namespace {

constexpr char kClassName[] = "PLM60_Arcball";

} // namespace

ATOM RegisterArcballClass()
{
    HINSTANCE instance = LibGetResourceInstance();
    WNDCLASS existing {};
    // A class already registered under this name counts as success only if it uses this procedure.
    // The 1 returned then is just a truth value, not the real atom.
    if (GetClassInfo(instance, kClassName, &existing))
        return existing.lpfnWndProc == &ArcballClassProc ? ATOM(1) : ATOM(0);
    WNDCLASS wc {};
    wc.style = CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ArcballClassProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc);
}

BOOL UnregisterArcballClass()
{
    return UnregisterClass(kClassName, LibGetResourceInstance());
}

LRESULT CALLBACK ArcballClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The style comes with the creation data; a first message without it reads the window's own.
    DWORD style = DWORD(GetWindowLong(window, GWL_STYLE));
    if (message == WM_NCCREATE || message == WM_CREATE)
        style = DWORD(reinterpret_cast<const CREATESTRUCT*>(lParam)->style);
    CArcball* arcball = (style & WS_CLIPCHILDREN) ? new CArcballRTN : new CArcball;
    // Attach must precede the call of AfxWndProc, which finds the object by its window handle.
    arcball->Attach(window);
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    return AfxWndProc(window, message, wParam, lParam);
}
