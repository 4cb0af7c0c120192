/*
 * Turns injected keys into queued messages and keeps two tables of key state. InjectKey updates
 * the async table at once and posts a key message; the retrieved table changes later, when
 * NoteRetrieved is given the message. TranslateMessage reads the retrieved table, so a character
 * reflects the shift state as of that message, not what is held down by now. One mutex guards both
 * tables.
 */
#include <cstring>
#include <mutex>

#include "platform/base/Clock.h"
#include "platform/base/ClockInternal.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/InputInternal.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Messages.h"

namespace platform {

namespace {

    // Each byte is indexed by virtual key: 0x80 means down, and 0x01 flips with each new press.
    struct KeyState {
        std::mutex mutex;
        BYTE retrieved[256] = {};
        BYTE async[256] = {};
    };

    KeyState& Keys()
    {
        static KeyState state;
        return state;
    }

    UINT ScanCode(UINT vk)
    {
        static const char letters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
        // These codes run parallel to the letters above, so the two arrays must change together. A
        // is at index 10 and gets 30.
        static const BYTE letterCodes[] = { 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35,
            36, 37, 38, 44, 45, 46, 47, 48, 49, 50 };
        if (vk >= 'A' && vk <= 'Z')
            return letterCodes[std::strchr(letters, int(vk)) - letters];
        // The digits 1 to 9 give 2 to 10. Zero follows 9 on the keyboard but precedes 1 in key
        // codes, so it has its own case below.
        if (vk >= '1' && vk <= '9')
            return vk - '1' + 2;
        if (vk >= VK_F1 && vk <= VK_F10)
            return vk - VK_F1 + 59;
        switch (vk) {
        case '0':
            return 11;
        case VK_ESCAPE:
            return 1;
        case VK_BACK:
            return 14;
        case VK_TAB:
            return 15;
        case VK_RETURN:
            return 28;
        case VK_CONTROL:
            return 29;
        case VK_SHIFT:
            return 42;
        case VK_MENU:
            return 56;
        case VK_SPACE:
            return 57;
        case VK_CAPITAL:
            return 58;
        case VK_F11:
            return 87;
        case VK_F12:
            return 88;
        case VK_HOME:
            return 71;
        case VK_UP:
            return 72;
        case VK_PRIOR:
            return 73;
        case VK_LEFT:
            return 75;
        case VK_RIGHT:
            return 77;
        case VK_END:
            return 79;
        case VK_DOWN:
            return 80;
        case VK_NEXT:
            return 81;
        case VK_INSERT:
            return 82;
        case VK_DELETE:
            return 83;
        }
        // Keys without an entry, the left and right shift forms among them, give 0.
        return 0;
    }

    bool Extended(UINT vk)
    {
        // The range relies on the codes from VK_PRIOR to VK_DOWN being consecutive: paging keys,
        // End, Home and the arrows.
        return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_DIVIDE
            || vk == VK_APPS;
    }

    void SetState(BYTE* table, UINT vk, bool down)
    {
        // Only a change from up to down flips the toggle bit, so auto-repeat leaves it alone. From
        // 0, a press gives 0x81, the release 0x01, the next press 0x80 and its release 0.
        bool was = table[vk] & 0x80;
        if (down && !was)
            table[vk] ^= 0x01;
        table[vk] = BYTE((table[vk] & 0x01) | (down ? 0x80 : 0));
        // The generic shift keys follow their left and right forms.
        UINT generic = vk == VK_LSHIFT || vk == VK_RSHIFT ? VK_SHIFT
            : vk == VK_LCONTROL || vk == VK_RCONTROL      ? VK_CONTROL
            : vk == VK_LMENU || vk == VK_RMENU            ? VK_MENU
                                                          : 0;
        // The recursion goes one level deep, since the generic keys have no generic form of their
        // own.
        if (generic)
            SetState(table, generic, down);
    }

} // namespace

char CharacterForKey(UINT vk, bool shift, bool capsLock, bool control)
{
    if (vk >= 'A' && vk <= 'Z') {
        // Control maps letters to 1 through 26, so Ctrl+C gives 3, whatever Shift and Caps Lock
        // say.
        if (control)
            return char(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other out.
        bool upper = shift != capsLock;
        return char(upper ? vk : vk - 'A' + 'a');
    }
    if (control) {
        if (vk == VK_OEM_4)
            return 27;
        if (vk == VK_OEM_6)
            return 29;
        if (vk == VK_OEM_5)
            return 28;
        if (vk == VK_RETURN)
            return '\n';
        return vk == VK_BACK ? 127 : 0;
    }
    if (vk >= '0' && vk <= '9')
        return shift ? ")!@#$%^&*("[vk - '0'] : char(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return char('0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_ESCAPE:
        return 27;
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    case VK_OEM_1:
        return shift ? ':' : ';';
    case VK_OEM_PLUS:
        return shift ? '+' : '=';
    case VK_OEM_COMMA:
        return shift ? '<' : ',';
    case VK_OEM_MINUS:
        return shift ? '_' : '-';
    case VK_OEM_PERIOD:
        return shift ? '>' : '.';
    case VK_OEM_2:
        return shift ? '?' : '/';
    case VK_OEM_3:
        return shift ? '~' : '`';
    case VK_OEM_4:
        return shift ? '{' : '[';
    case VK_OEM_5:
        return shift ? '|' : '\\';
    case VK_OEM_6:
        return shift ? '}' : ']';
    case VK_OEM_7:
        return shift ? '"' : '\'';
    }
    return 0;
}

void InjectKey(UINT vk, bool down)
{
    vk &= 0xFF;
    auto& keys = Keys();
    bool wasDown;
    bool alt, control;
    {
        std::lock_guard lock(keys.mutex);
        // Read before SetState overwrites it. Alt and Control are read afterwards, so they include
        // the key now being injected.
        wasDown = keys.async[vk] & 0x80;
        SetState(keys.async, vk, down);
        alt = keys.async[VK_MENU] & 0x80;
        control = keys.async[VK_CONTROL] & 0x80;
    }
    HWND target = GetFocus();
    // Alt together with Control does not count as a system key. VK_MENU is named separately
    // because on its release alt is already false, yet the message must still be a system one.
    bool system = (alt && !control) || vk == VK_F10 || vk == VK_MENU;
    // Without a focus window the key goes to the active window, as a system key.
    if (!target) {
        target = GetActiveWindow();
        system = true;
    }
    if (!target)
        return;
    // Packs the repeat count 1 and, from bit 16, the scan code. A first press of A gives
    // 0x001E0001; its release also sets bits 30 and 31, giving 0xC01E0001.
    LPARAM lParam = 1 | LPARAM(ScanCode(vk) << 16);
    if (Extended(vk))
        lParam |= LPARAM(1) << 24;
    // Bit 29 says Alt is held. The first press of Alt itself does not set it, but its repeats do.
    if (alt && (!down || vk != VK_MENU || wasDown))
        lParam |= LPARAM(1) << 29;
    // Bit 30 is the previous state: set on a repeat, and on a release.
    if (!down || wasDown)
        lParam |= LPARAM(1) << 30;
    if (!down)
        lParam |= LPARAM(DWORD(1) << 31);
    lParam &= 0xFFFFFFFF;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Queue().Post(MSG { target, message, vk, lParam, GetTickCount(), CursorPosition() }, true);
}

void InjectChar(char c)
{
    HWND target = GetFocus();
    if (!target)
        target = GetActiveWindow();
    if (!target)
        return;
    // The BYTE cast keeps characters above 127 from being sign-extended: 0xE9 arrives as 233.
    // Neither key table is touched.
    Queue().Post(MSG { target, WM_CHAR, WPARAM(BYTE(c)), 1, GetTickCount(), CursorPosition() }, true);
}

void NoteRetrieved(const MSG& msg)
{
    auto& keys = Keys();
    std::lock_guard lock(keys.mutex);
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The mask keeps the index within the 256 entries.
        SetState(keys.retrieved, UINT(msg.wParam & 0xFF), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        SetState(keys.retrieved, UINT(msg.wParam & 0xFF), false);
        break;
    case WM_LBUTTONDOWN:
    // The second press of a double click comes as this message in place of a button down, so it
    // must count as a press too.
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        SetState(keys.retrieved, VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        SetState(keys.retrieved, VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
        SetState(keys.retrieved, VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        SetState(keys.retrieved, VK_RBUTTON, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        SetState(keys.retrieved, VK_MBUTTON, true);
        break;
    case WM_MBUTTONUP:
        SetState(keys.retrieved, VK_MBUTTON, false);
        break;
    }
}

// Records a button in the async table alone; the retrieved table waits for the message. The key
// code is not masked here, so it must be below 256.
void NoteAsyncButton(UINT vk, bool down)
{
    auto& keys = Keys();
    std::lock_guard lock(keys.mutex);
    SetState(keys.async, vk, down);
}

} // namespace platform

using namespace platform;

SHORT GetKeyState(int vk)
{
    auto& keys = Keys();
    std::lock_guard lock(keys.mutex);
    BYTE state = keys.retrieved[vk & 0xFF];
    // 0xFF80 makes the result negative while the key is down, which callers test with < 0, and
    // also sets 0x80 in the low byte. Bit 0 carries the toggle.
    return SHORT(((state & 0x80) ? 0xFF80 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int vk)
{
    auto& keys = Keys();
    std::lock_guard lock(keys.mutex);
    // Reports only whether the key is down now. The toggle bit is not passed on.
    return SHORT((keys.async[vk & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(PBYTE state)
{
    if (!state)
        return FALSE;
    auto& keys = Keys();
    std::lock_guard lock(keys.mutex);
    std::memcpy(state, keys.retrieved, 256);
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* state)
{
    if (!state)
        return FALSE;
    auto& keys = Keys();
    std::lock_guard lock(keys.mutex);
    std::memcpy(keys.retrieved, state, 256);
    return TRUE;
}

UINT MapVirtualKey(UINT code, UINT mapType)
{
    switch (mapType) {
    case MAPVK_VK_TO_VSC:
        return ScanCode(code);
    case MAPVK_VSC_TO_VK:
        // Searches upward, so the lowest virtual key with that code wins: 30 gives A.
        for (UINT vk = 1; vk < 256; ++vk)
            if (ScanCode(vk) == code)
                return vk;
        return 0;
    case MAPVK_VK_TO_CHAR:
        return BYTE(CharacterForKey(code, false, false, false));
    }
    return 0;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    // Key releases answer TRUE but post no character; messages that are not key messages answer
    // FALSE.
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool caps = GetKeyState(VK_CAPITAL) & 1;
    // Control is ignored while Alt is down, so Ctrl+Alt+A gives a plain letter, not the control
    // character 1.
    bool control = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    char c = CharacterForKey(UINT(msg->wParam), shift, caps, control);
    if (!c)
        return TRUE;
    UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Posted at the front so that the character is retrieved before keys already waiting, which
    // keeps typed text in order.
    Queue().PostFront(MSG { msg->hwnd, message, WPARAM(BYTE(c)), msg->lParam, msg->time, msg->pt });
    return TRUE;
}
