/*
 * Reaches a dialog's controls by id: each helper finds the item with GetDlgItem and then works
 * through messages or the window text calls. The integer helpers sit on top of the text ones and
 * convert to and from decimal.
 */
#include <cctype>
#include <cstdio>

#include "platform/user/Controls.h"
#include "platform/user/Dialogs.h"
#include "platform/user/Messages.h"
#include "platform/user/Window.h"

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // A missing item still leaves the caller an empty string, provided the buffer has room for
        // the terminator.
        if (buffer && maxCount > 0)
            buffer[0] = 0;
        return 0;
    }
    return UINT(GetWindowText(item, buffer, maxCount));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? UINT(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    // Ids in the range without a control are skipped. If check lies outside the range, every
    // button found is cleared.
    for (int id = first; id <= last; ++id)
        if (HWND item = GetDlgItem(dialog, id))
            SendMessage(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The longest result, -2147483648, takes 12 characters with its terminator.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", int(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    // Set to FALSE first and to TRUE only at the end, so the caller can tell a real 0 from a
    // failure.
    if (translated)
        *translated = FALSE;
    char text[64];
    if (!GetDlgItemText(dialog, id, text, int(sizeof text)))
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = isSigned && *p == '-';
    if (negative)
        ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return 0;
    unsigned long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + unsigned(*p - '0');
        // Checking at each digit keeps value small enough that the next multiplication by 10
        // cannot overflow 64 bits.
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    while (*p == ' ')
        ++p;
    // Trailing spaces are accepted but nothing else: "12 " gives 12, while "12a" fails.
    if (*p)
        return 0;
    // The negative limit is one larger, so "-2147483648" is accepted and "2147483648" fails when
    // signed.
    long long limit = isSigned ? (negative ? 2147483648ll : 2147483647ll) : 4294967295ll;
    if ((long long)value > limit)
        return 0;
    if (translated)
        *translated = TRUE;
    // Negated in 64 bits, where 2147483648 fits, and then wrapped to UINT: "-5" returns
    // 4294967291, which reads as -5 when cast to int.
    return negative ? UINT(-(long long)value) : UINT(value);
}
