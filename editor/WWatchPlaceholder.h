// The watch pane's placeholder until the watch window is built: an empty view that the engine bridge
// finds as the document's watch view (it has no watches to refresh) and that reports its resizes to
// its frame as the real panes do.
#pragma once

#include "editor/WWatchView.h"
#include "platform/win32.h"

class WWatchPlaceholder : public WWatchView {
    DECLARE_DYNCREATE(WWatchPlaceholder)
public:
    void Refresh() override { }
    void OnDraw(CDC* pDC) override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
