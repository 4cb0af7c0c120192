// A placeholder pane of the script window, standing where a window that has not been built yet will
// go (the watch window, the output window until it lands): an empty view that reports its resizes
// to its frame as the real panes do.
#pragma once

#include "platform/framework.h"

class WPanePlaceholder : public CView {
    DECLARE_DYNCREATE(WPanePlaceholder)
public:
    void OnDraw(CDC* pDC) override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
