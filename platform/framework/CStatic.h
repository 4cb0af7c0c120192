// The wrapper of a "Static" control: a text, or with SS_ICON an icon.
#pragma once

#include "platform/framework/CWnd.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    using CWnd::Create;
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
    // The icon shown (STM_SETICON); answers the one shown before.
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};
