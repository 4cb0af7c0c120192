/*
 * Reads and writes the data attached to a window: its fields and extra bytes by index, its text,
 * its named properties and its ids. The Long and LongPtr calls look up the window and share Read
 * and Write, which take the operand size to tell the narrow form from the pointer-wide one. Style
 * changes go through SetStyle, which sends messages around the store, and text is passed on as
 * messages to the window. The other calls work on the window record directly.
 */
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

#include "platform/base/LastError.h"
#include "platform/user/ExtraBytes.h"
#include "platform/user/Messages.h"
#include "platform/user/UserErrors.h"
#include "platform/user/Window.h"
#include "platform/user/WindowManager.h"

// Passed by address in the lParam of the style messages, so a handler can read both values and
// change styleNew.
struct STYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
};

namespace platform {

namespace {

    // Copies with memcpy because an offset need not be aligned for the type read. The result is
    // widened by type: a LONG of -1 stays -1, while a WORD of 0xFFFF becomes 65535. A range that
    // ExtraBytesValid rejects gives 0.
    LONG_PTR ReadExtra(const Window& w, int offset, size_t size)
    {
        if (!ExtraBytesValid(w.extra, offset, size))
            return 0;
        if (size == sizeof(LONG)) {
            LONG v = 0;
            std::memcpy(&v, w.extra.data() + offset, size);
            return v;
        }
        if (size == sizeof(WORD)) {
            WORD v = 0;
            std::memcpy(&v, w.extra.data() + offset, size);
            return v;
        }
        LONG_PTR v = 0;
        std::memcpy(&v, w.extra.data() + offset, size);
        return v;
    }

    void SetStyle(Window& w, int index, DWORD value)
    {
        STYLESTRUCT change { index == GWL_STYLE ? w.style : w.exStyle, value };
        HWND handle = w.handle;
        Send(w, WM_STYLECHANGING, WPARAM(index), LPARAM(&change));
        // The handler of WM_STYLECHANGING may have destroyed the window, in which case nothing is
        // stored and no second message is sent. The record itself is still readable, since the
        // callers hold a reference to it.
        if (!IsLiveWindow(handle))
            return;
        // Taken from the struct and not from value, so that an edit made by the WM_STYLECHANGING
        // handler takes effect.
        if (index == GWL_STYLE)
            w.style = change.styleNew;
        else
            w.exStyle = change.styleNew;
        Send(w, WM_STYLECHANGED, WPARAM(index), LPARAM(&change));
    }

    // The pointer-wide fields; 32-bit callers may read the id and the user data only.
    LONG_PTR Read(Window& w, int index, size_t size)
    {
        // Zero and up are byte offsets into the extra bytes; negative indexes name fields of the
        // window.
        if (index >= 0)
            return ReadExtra(w, index, size);
        bool wide = size == sizeof(LONG_PTR);
        switch (index) {
        case GWLP_WNDPROC:
            // A narrow read would cut off a pointer, so it leaves the switch and ends in
            // ERROR_INVALID_INDEX.
            if (wide)
                return LONG_PTR(w.proc);
            break;
        case GWLP_HINSTANCE:
            if (wide)
                return LONG_PTR(w.instance);
            break;
        case GWLP_HWNDPARENT:
            // A child reports its parent, any other window its owner.
            if (wide)
                return LONG_PTR(w.IsChild() && w.parent ? w.parent->handle : w.owner);
            break;
        case GWLP_ID:
            // One index serves two fields: the control id of a child and the menu of any other
            // window. Write makes the same choice.
            return w.IsChild() ? LONG_PTR(w.id) : LONG_PTR(w.menu);
        case GWLP_USERDATA:
            return w.userData;
        case GWL_STYLE:
            return LONG(w.style);
        case GWL_EXSTYLE:
            return LONG(w.exStyle);
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }

    LONG_PTR Write(Window& w, int index, LONG_PTR value, size_t size)
    {
        if (index >= 0) {
            LONG_PTR previous = ReadExtra(w, index, size);
            StoreExtraBytes(w.extra, index, value, size);
            return previous;
        }
        // Read before the switch, because the caller gets the old value back and the cases
        // overwrite it.
        LONG_PTR previous = Read(w, index, size);
        switch (index) {
        case GWLP_WNDPROC:
            w.proc = WNDPROC(value);
            break;
        case GWLP_HINSTANCE:
            w.instance = HINSTANCE(value);
            break;
        case GWLP_HWNDPARENT:
            if (!w.IsChild())
                w.owner = HWND(value);
            break;
        case GWLP_ID:
            if (w.IsChild())
                w.id = UINT_PTR(value);
            else
                w.menu = HMENU(value);
            break;
        case GWLP_USERDATA:
            w.userData = value;
            break;
        case GWL_STYLE:
        case GWL_EXSTYLE:
            SetStyle(w, index, DWORD(value));
            break;
        default:
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        return previous;
    }

} // namespace

} // namespace platform

using namespace platform;

LONG GetWindowLong(HWND handle, int index)
{
    auto w = LookupWindow(handle);
    // Zero can be a real value or a failure. A success does not clear the last error, so a caller
    // that must tell them apart has to clear it before the call.
    return w ? LONG(Read(*w, index, sizeof(LONG))) : 0;
}

LONG SetWindowLong(HWND handle, int index, LONG value)
{
    auto w = LookupWindow(handle);
    if (!w)
        return 0;
    // Refused here because Write does not check the size for these indexes and would store a
    // 32-bit value as a pointer or handle.
    if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return LONG(Write(*w, index, value, sizeof(LONG)));
}

LONG_PTR GetWindowLongPtr(HWND handle, int index)
{
    auto w = LookupWindow(handle);
    return w ? Read(*w, index, sizeof(LONG_PTR)) : 0;
}

LONG_PTR SetWindowLongPtr(HWND handle, int index, LONG_PTR value)
{
    auto w = LookupWindow(handle);
    return w ? Write(*w, index, value, sizeof(LONG_PTR)) : 0;
}

WORD GetWindowWord(HWND handle, int index)
{
    auto w = LookupWindow(handle);
    // Only extra bytes can be reached as words; the negative field indexes are refused.
    if (!w || index < 0) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return WORD(ReadExtra(*w, index, sizeof(WORD)));
}

WORD SetWindowWord(HWND handle, int index, WORD value)
{
    auto w = LookupWindow(handle);
    if (!w || index < 0) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    WORD previous = WORD(ReadExtra(*w, index, sizeof(WORD)));
    StoreExtraBytes(w->extra, index, value, sizeof(WORD));
    return previous;
}

BOOL SetWindowText(HWND handle, LPCSTR text)
{
    if (!LookupWindow(handle))
        return FALSE;
    return SendMessage(handle, WM_SETTEXT, 0, LPARAM(text)) != 0;
}

int GetWindowText(HWND handle, LPSTR buffer, int maxCount)
{
    // Terminated before the lookup, so the caller has an empty string even when the window is not
    // found.
    if (buffer && maxCount > 0)
        buffer[0] = 0;
    if (!LookupWindow(handle) || !buffer || maxCount <= 0)
        return 0;
    return int(SendMessage(handle, WM_GETTEXT, WPARAM(maxCount), LPARAM(buffer)));
}

int GetWindowTextLength(HWND handle)
{
    if (!LookupWindow(handle))
        return 0;
    return int(SendMessage(handle, WM_GETTEXTLENGTH, 0, 0));
}

namespace {

// Builds the map key for a property. An integer atom such as 5 becomes "#5", the same key that the
// string "#5" gives. Other names are upper-cased, so "Data" and "DATA" are one property.
std::string PropertyKey(LPCSTR name)
{
    if (IS_INTRESOURCE(name)) {
        std::string key = "#";
        key += std::to_string(UINT_PTR(name));
        return key;
    }
    std::string key = name;
    for (char& c : key)
        c = char(toupper(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

BOOL SetProp(HWND handle, LPCSTR name, HANDLE data)
{
    auto w = LookupWindow(handle);
    if (!w || !name)
        return FALSE;
    w->properties[PropertyKey(name)] = data;
    return TRUE;
}

HANDLE GetProp(HWND handle, LPCSTR name)
{
    auto w = LookupWindow(handle);
    if (!w || !name)
        return nullptr;
    auto it = w->properties.find(PropertyKey(name));
    return it == w->properties.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND handle, LPCSTR name)
{
    auto w = LookupWindow(handle);
    if (!w || !name)
        return nullptr;
    auto it = w->properties.find(PropertyKey(name));
    if (it == w->properties.end())
        return nullptr;
    // The handle goes back to the caller and is not freed here.
    HANDLE data = it->second;
    w->properties.erase(it);
    return data;
}

BOOL SetWindowContextHelpId(HWND handle, DWORD contextId)
{
    auto w = LookupWindow(handle);
    if (!w)
        return FALSE;
    w->contextHelpId = contextId;
    return TRUE;
}

DWORD GetWindowContextHelpId(HWND handle)
{
    auto w = LookupWindow(handle);
    return w ? w->contextHelpId : 0;
}

int GetDlgCtrlID(HWND handle)
{
    auto w = LookupWindow(handle);
    return w && w->IsChild() ? int(w->id) : 0;
}

HWND GetDlgItem(HWND dialog, int id)
{
    auto w = LookupWindow(dialog);
    if (!w)
        return nullptr;
    // Searches direct children only, front to back, and the first match wins. The id is narrowed
    // to int, so -1 matches whether it was stored sign-extended or as 0xFFFFFFFF.
    for (Window* child : w->children)
        if (int(child->id) == id)
            return child->handle;
    return nullptr;
}
