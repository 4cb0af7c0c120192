/*
 * Registers window classes and serves lookups, queries and changes to them. The public register
 * calls copy the caller's record into a WindowClass through FromWndClass, and Register checks it,
 * gives it an atom and adds it to one process-wide table. Lookups by name go through Find, which
 * prefers the instance's own class to a global or system one. Calls that start from a window reach
 * the class through the window object instead, so a change made there is shared by the windows of
 * that class.
 */
#include "platform/user/WindowClass.h"

#include <cstring>
#include <mutex>
#include <strings.h>

#include "platform/base/LastError.h"
#include "platform/kernel/Atom.h"
#include "platform/kernel/Modules.h"
#include "platform/user/ExtraBytes.h"
#include "platform/user/UserErrors.h"
#include "platform/user/WindowClassTable.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowStyles.h"

namespace platform {

namespace {

    // Holds shared pointers, so a class found under the lock stays alive for its user after the
    // lock is released, even if it is unregistered meanwhile.
    struct ClassTable {
        std::recursive_mutex mutex;
        std::vector<std::shared_ptr<WindowClass>> classes;
    };

    ClassTable& Classes()
    {
        // Never deleted, so the table outlives static objects whose destructors may still use it.
        static ClassTable* table = new ClassTable;
        return *table;
    }

    // The executable's classes answer to a null instance as well as to its own.
    HINSTANCE Normalised(HINSTANCE instance)
    {
        return instance ? instance : GetModuleHandle(nullptr);
    }

    // A name may be an atom packed into the pointer value, which must be tested first because such
    // a pointer cannot be read as a string. Real strings compare without regard to case.
    bool NameMatches(const WindowClass& c, LPCSTR name)
    {
        if (IS_INTRESOURCE(name))
            return c.atom == ATOM(UINT_PTR(name));
        return strcasecmp(c.name.c_str(), name) == 0;
    }

    // The instance's own class first, then a global or system one.
    std::shared_ptr<WindowClass> Find(LPCSTR name, HINSTANCE instance, bool ownOnly)
    {
        // A null instance must be resolved before the comparison, since classes are stored with
        // their resolved instance.
        instance = Normalised(instance);
        auto& table = Classes();
        std::lock_guard lock(table.mutex);
        // Skips system and global classes even when the instance matches; they belong to the
        // second pass. This order lets a program's own class hide a system class of the same name.
        for (auto& c : table.classes)
            if (!c->system && !(c->style & CS_GLOBALCLASS) && c->instance == instance
                && NameMatches(*c, name))
                return c;
        // With ownOnly the caller learns that the instance has no private class of that name,
        // without being handed a shared one.
        if (ownOnly)
            return nullptr;
        for (auto& c : table.classes)
            if ((c->system || (c->style & CS_GLOBALCLASS)) && NameMatches(*c, name))
                return c;
        return nullptr;
    }

    // Returns 0 with the last error set on failure, and otherwise the atom that Find also accepts
    // as a name.
    ATOM Register(std::shared_ptr<WindowClass> c)
    {
        // An empty name also stands for a null name or an atom that could not be resolved, because
        // FromWndClass leaves the name empty in both cases. The limits are inclusive: 40 class
        // extra bytes pass and 41 fail.
        if (!c->proc || c->name.empty() || c->classExtraBytes < 0 || c->windowExtraBytes < 0
            || c->classExtraBytes > 40 || c->windowExtraBytes > 4096) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        auto& table = Classes();
        std::lock_guard lock(table.mutex);
        // A clash needs the same name and either the same instance or two global classes. System
        // classes are passed over, so a program can register its own version of one.
        for (auto& existing : table.classes)
            if (strcasecmp(existing->name.c_str(), c->name.c_str()) == 0 && !existing->system
                && (existing->instance == c->instance
                    || ((existing->style & CS_GLOBALCLASS) && (c->style & CS_GLOBALCLASS)))) {
                SetLastError(ERROR_CLASS_ALREADY_EXISTS);
                return 0;
            }
        // Done after the checks, so a refused registration leaves no atom reference behind.
        c->atom = GlobalAddAtom(c->name.c_str());
        // The only place here that sizes the extra bytes; they start as zeros.
        c->extra.assign(size_t(c->classExtraBytes), 0);
        table.classes.push_back(c);
        return c->atom;
    }

    // Copies the strings, so the caller's buffers need not outlive the call. It reports no errors
    // itself: a null name gives a blank class that Register then refuses.
    std::shared_ptr<WindowClass> FromWndClass(UINT style, WNDPROC proc, int clsExtra, int wndExtra,
        HINSTANCE instance, HICON icon, HCURSOR cursor, HBRUSH background, LPCSTR menuName, LPCSTR name)
    {
        auto c = std::make_shared<WindowClass>();
        if (!name)
            return c;
        // An atom is turned back into its text, because duplicates are detected by name.
        if (IS_INTRESOURCE(name)) {
            char buffer[256] = {};
            if (GlobalGetAtomName(ATOM(UINT_PTR(name)), buffer, sizeof buffer))
                c->name = buffer;
        } else {
            c->name = name;
        }
        c->style = style;
        c->proc = proc;
        c->classExtraBytes = clsExtra;
        c->windowExtraBytes = wndExtra;
        c->instance = Normalised(instance);
        c->icon = icon;
        c->cursor = cursor;
        c->background = background;
        // A menu given as a string is copied, while an integer resource id is kept as the pointer
        // value it came in. Readers use menuResource only when menuName is empty.
        if (menuName && !IS_INTRESOURCE(menuName)) {
            c->menuName = menuName;
            c->menuResource = nullptr;
        } else {
            c->menuResource = menuName;
        }
        return c;
    }

    // The two string pointers handed out point into the class and stay valid only as long as it
    // lives.
    void Describe(const WindowClass& c, LPWNDCLASS out)
    {
        out->style = c.style;
        out->lpfnWndProc = c.proc;
        out->cbClsExtra = c.classExtraBytes;
        out->cbWndExtra = c.windowExtraBytes;
        out->hInstance = c.instance;
        out->hIcon = c.icon;
        out->hCursor = c.cursor;
        out->hbrBackground = c.background;
        out->lpszMenuName = c.menuName.empty() ? c.menuResource : c.menuName.c_str();
        out->lpszClassName = c.name.c_str();
    }

    // Null when the handle names no window, which the callers turn into a result of 0.
    std::shared_ptr<WindowClass> ClassOf(HWND handle)
    {
        auto window = LookupWindow(handle);
        return window ? window->windowClass : nullptr;
    }

    // Indices from 0 up address the class's extra bytes, while negative ones select a fixed field.
    // For those fields size is ignored and the full value is returned.
    ULONG_PTR ReadClassField(WindowClass& c, int index, size_t size)
    {
        if (index >= 0) {
            if (!ExtraBytesValid(c.extra, index, size))
                return 0;
            // Starts at 0 because a read shorter than ULONG_PTR fills only some of its bytes.
            ULONG_PTR value = 0;
            std::memcpy(&value, c.extra.data() + index, size);
            return value;
        }
        switch (index) {
        case GCLP_MENUNAME:
            return ULONG_PTR(c.menuName.empty() ? c.menuResource : c.menuName.c_str());
        case GCLP_HBRBACKGROUND:
            return ULONG_PTR(c.background);
        case GCLP_HCURSOR:
            return ULONG_PTR(c.cursor);
        case GCLP_HICON:
            return ULONG_PTR(c.icon);
        case GCLP_HICONSM:
            return ULONG_PTR(c.smallIcon);
        case GCLP_HMODULE:
            return ULONG_PTR(c.instance);
        case GCL_CBWNDEXTRA:
            return ULONG_PTR(c.windowExtraBytes);
        case GCL_CBCLSEXTRA:
            return ULONG_PTR(c.classExtraBytes);
        case GCLP_WNDPROC:
            return ULONG_PTR(c.proc);
        case GCL_STYLE:
            return c.style;
        case GCW_ATOM:
            return c.atom;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }

    // Returns the previous value, so it has to be read before anything is stored. That value can
    // itself be 0, so a 0 result alone does not prove failure.
    ULONG_PTR WriteClassField(WindowClass& c, int index, LONG_PTR value, size_t size)
    {
        ULONG_PTR previous = ReadClassField(c, index, size);
        if (index >= 0) {
            StoreExtraBytes(c.extra, index, value, size);
            return previous;
        }
        switch (index) {
        case GCLP_HBRBACKGROUND:
            c.background = HBRUSH(value);
            break;
        case GCLP_HCURSOR:
            c.cursor = HCURSOR(value);
            break;
        case GCLP_HICON:
            c.icon = HICON(value);
            break;
        case GCLP_HICONSM:
            c.smallIcon = HICON(value);
            break;
        case GCLP_HMODULE:
            c.instance = HINSTANCE(value);
            break;
        case GCLP_WNDPROC:
            c.proc = WNDPROC(value);
            break;
        case GCL_STYLE:
            c.style = UINT(value);
            break;
        // Also catches fields that can be read but not written here: the menu name, the atom and
        // both extra byte counts.
        default:
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        return previous;
    }

} // namespace

std::shared_ptr<WindowClass> FindWindowClass(LPCSTR name, HINSTANCE instance)
{
    // The null check is needed because a null pointer counts as an integer name and would be
    // compared as atom 0.
    return name ? Find(name, instance, false) : nullptr;
}

void RegisterSystemClass(
    const char* name, WNDPROC proc, UINT style, int windowExtraBytes, HCURSOR cursor, HBRUSH background)
{
    // Returns quietly if the name already resolves, so a repeated call adds no second entry.
    if (Find(name, nullptr, false))
        return;
    auto c
        = FromWndClass(style, proc, 0, windowExtraBytes, nullptr, nullptr, cursor, background, nullptr, name);
    // Set before Register puts the class in the table, so a lookup never sees it as an ordinary
    // class of the executable.
    c->system = true;
    Register(c);
}

} // namespace platform

using namespace platform;

ATOM RegisterClass(const WNDCLASS* wc)
{
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(FromWndClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
        wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName));
}

ATOM RegisterClassEx(const WNDCLASSEX* wc)
{
    // The size field is how the caller states which record layout it filled in, so a mismatch is
    // refused before another field is read.
    if (!wc || wc->cbSize != sizeof(WNDCLASSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto c = FromWndClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
        wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName);
    // WNDCLASS has no small icon, so FromWndClass does not take one; it is filled in before the
    // class is published.
    c->smallIcon = wc->hIconSm;
    return Register(c);
}

BOOL UnregisterClass(LPCSTR name, HINSTANCE instance)
{
    if (!name) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Looks for the instance's own class first, then accepts a global one whichever instance
    // registered it. A system class is never chosen, so trying to unregister one reports that the
    // class does not exist.
    auto c = Find(name, instance, true);
    if (!c) {
        auto global = Find(name, instance, false);
        if (global && !global->system && (global->style & CS_GLOBALCLASS))
            c = global;
    }
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class with live windows stays registered and the caller gets its own error code for that
    // case.
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& table = Classes();
    std::lock_guard lock(table.mutex);
    std::erase(table.classes, c);
    // Balances the GlobalAddAtom in Register. Reading the atom after the erase works because c
    // still holds a reference to the class.
    GlobalDeleteAtom(c->atom);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR name, LPWNDCLASS out)
{
    auto c = name ? Find(name, instance, false) : nullptr;
    if (!c || !out) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    Describe(*c, out);
    return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE instance, LPCSTR name, LPWNDCLASSEX out)
{
    WNDCLASS wc {};
    if (!out || !GetClassInfo(instance, name, &wc))
        return FALSE;
    // Looked up again for the small icon, which the WNDCLASS filled by GetClassInfo cannot carry.
    auto c = Find(name, instance, false);
    *out = WNDCLASSEX { sizeof(WNDCLASSEX), wc.style, wc.lpfnWndProc, wc.cbClsExtra, wc.cbWndExtra,
        wc.hInstance, wc.hIcon, wc.hCursor, wc.hbrBackground, wc.lpszMenuName, wc.lpszClassName,
        c->smallIcon };
    // Success is reported as the class atom and not as TRUE, so callers should test for nonzero.
    return c->atom;
}

int GetClassName(HWND window, LPSTR buffer, int maxCount)
{
    auto c = ClassOf(window);
    if (!c || !buffer || maxCount <= 0)
        return 0;
    // Leaves room for the terminating zero: "Button" with a maxCount of 4 gives "But" and returns
    // 3.
    int n = std::min(int(c->name.size()), maxCount - 1);
    std::memcpy(buffer, c->name.data(), size_t(n));
    buffer[n] = 0;
    return n;
}

DWORD GetClassLong(HWND window, int index)
{
    auto c = ClassOf(window);
    // The result is cut to 32 bits, so where pointers are wider, handles and procedures need
    // GetClassLongPtr.
    return c ? DWORD(ReadClassField(*c, index, sizeof(LONG))) : 0;
}

DWORD SetClassLong(HWND window, int index, LONG value)
{
    auto c = ClassOf(window);
    // The LONG is widened with its sign to LONG_PTR before it is stored in a field.
    return c ? DWORD(WriteClassField(*c, index, value, sizeof(LONG))) : 0;
}

ULONG_PTR GetClassLongPtr(HWND window, int index)
{
    auto c = ClassOf(window);
    return c ? ReadClassField(*c, index, sizeof(LONG_PTR)) : 0;
}

ULONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value)
{
    auto c = ClassOf(window);
    // The pointer-sized form also moves pointer-sized values in the extra bytes, so an index there
    // must leave room for that many.
    return c ? WriteClassField(*c, index, value, sizeof(LONG_PTR)) : 0;
}
