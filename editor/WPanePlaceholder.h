// The output pane's placeholder until the output window is built: an empty view that reports its
// resizes to its frame as the real panes do.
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
