// The class library's toolbar: a control bar of buttons drawn from one bitmap of images side by
// side, with separators between groups. A press and a release on an enabled button send its
// command to the bar's owner; idle-time command updates enable, check and grey the buttons; with
// CBRS_TOOLTIPS the bar shows tooltips whose texts the owner gives (TTN_NEEDTEXT).
#pragma once

#include <vector>

#include "platform/framework/CControlBar.h"

// Button styles, and the states in the same word.
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBBS_GROUP 0x0004
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_CHECKED 0x0100
#define TBBS_INDETERMINATE 0x0200
#define TBBS_DISABLED 0x0400
#define TBBS_PRESSED 0x0800

// The toolbar resource: WORD version 1, WORD image width, WORD image height, WORD count, then the
// count command ids (0 a separator); its images are the bitmap of the same id.
#define RT_TOOLBAR MAKEINTRESOURCE(241)

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;
    using CControlBar::Create;
    BOOL Create(
        CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);

    // Buttons are the image's size plus 7 x 7; both default to 23 x 22 and 16 x 15.
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);
    // The buttons and the bitmap of a toolbar resource.
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
    // The bar draws from the bitmap and deletes it with the bar.
    BOOL SetBitmap(HBITMAP hbmImageWell);
    // One button per id, ID_SEPARATOR a separator; the buttons take the images in order. A null
    // array makes nIDCount separators for SetButtonInfo to fill in.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return int(m_buttons.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    // A separator's image number is its width.
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);

    // Horizontal: one row of the buttons between the borders; vertical: one column.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;
    // The button under the point: its command, and a tool of the bar with that id and rectangle
    // whose text the owner gives; -1 over a separator or no button.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

protected:
    struct Button {
        UINT nID = 0;
        UINT nStyle = 0;
        int iImage = 0; // a separator: its width
    };
    std::vector<Button> m_buttons;
    HBITMAP m_hbmImageWell = nullptr;
    CSize m_sizeButton { 23, 22 };
    CSize m_sizeImage { 16, 15 };
    int m_iButtonCapture = -1; // the button pressed, while the mouse is held

    BOOL IsHorizontal() const;
    int HitTest(CPoint point) const;
    void InvalidateButton(int nIndex);
    void DrawButton(CDC* pDC, int nIndex, const CRect& rect);
    void PressedCommand(int nIndex);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();

    DECLARE_MESSAGE_MAP()
};
