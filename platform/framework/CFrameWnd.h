// Frame windows: the window around a document's views, with its menu, accelerators, icon and title
// from one resource id, its control bars and their docking, the layout of bars and view, the idle
// update of command states and the prompts shown in the status bar.
#pragma once

#include "platform/framework/CWnd.h"
#include "platform/framework/FrameConstants.h"
#include "platform/framework/Lists.h"
#include "platform/user/WindowStyles.h"

#include <vector>

class CControlBar;
class CDockBar;
class CDocTemplate;
class CDocument;
class CView;

// What a frame is created with: the view class to make and the document it shows.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// Saved while print preview replaces the frame's contents.
struct CPrintPreviewState {
    UINT nIDMainPane = AFX_IDW_PANE_FIRST;
    HMENU hMenu = nullptr;
    DWORD dwStates = 0;
    HWND hWndFocus = nullptr;
    HACCEL hAccelTable = nullptr;
    // The view that was active before the preview, active again after it.
    CView* pViewActiveOld = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    static const CRect rectDefault;

    CFrameWnd();
    ~CFrameWnd() override;

    BOOL IsFrameWnd() const override { return TRUE; }
    // Menu, accelerator table, icon and title (the part before the first '\n') all of resource
    // nIDResource; the window class is the framework's with that icon.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
        CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    using CWnd::Create;
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
        const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
        DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);

    // The view commands and keys go to first, and its document.
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The frame whose view is active: this one, or an MDI frame's active document window.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Shows the frame (nCmdShow, or the normal show when -1) and brings it to the top.
    virtual void ActivateFrame(int nCmdShow = -1);
    // Makes pDoc's first view active, sends every view its initial update and shows the frame.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    // Lays out the bars (dock bars and the status bar take the edges in child order) and puts the
    // view, or the MDI client, in what is left. Delayed bar shows are applied first.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // The layout at the next idle time.
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    // The title: the frame's own with FWS_ADDTOTITLE the active document's title added.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }

    // The prompt of a command: its string resource up to the first '\n'.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    // Into the status bar's first pane.
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    virtual CWnd* GetMessageBar();

    // Control bars. EnableDocking makes the dock bars of the sides in dwDockStyle.
    void EnableDocking(DWORD dwDockStyle);
    // Into the dock bar with that id (0: the first side the bar allows), at a screen rectangle
    // (the row by its top, the place in the row by its left) or, without one, in a new last row.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    // Into a new floating mini frame at the screen point.
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    CControlBar* GetControlBar(UINT nID);
    // Shows or hides the bar (its floating frame too); with bDelay at the next layout.
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // Entering and leaving print preview; the frame hides its bars meanwhile.
    virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState);
    // TRUE when the command has a handler or is one the frame updates itself.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The frame a floating bar is put in (CMiniDockFrameWnd unless changed).
    CRuntimeClass* m_pFloatingFrameClass;
    CPtrList m_listControlBars;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    BOOL m_bAutoMenuEnable = TRUE;
    // The menu of the frame as loaded (MDI frames exchange it for the documents' menus).
    HMENU m_hMenuDefault = nullptr;
    // The show command to apply at idle time (-1: none).
    int m_nShowDelay = -1;
    // The frame's number among the frames of its document (0 when it is the only one).
    int m_nWindow = 0;

    enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
    UINT m_nIdleFlags = 0;

    // Every frame of the program, for the idle update of floating frames.
    static const std::vector<CFrameWnd*>& AllFrames();

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Makes the view of the context (when it names a class) as the frame's pane.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    void PostNcDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // TTN_NEEDTEXT that no handler answered: the tip part (after the newline) of the string of
    // the tool's command id.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Whether the frame's client area is taken by its views (FALSE while a bar is being laid).
    BOOL m_bInRecalcLayout = FALSE;
    CString m_strTitle;
    CView* m_pViewActive = nullptr;
    UINT m_nIDTracking = 0;
    UINT m_nIDLastMessage = 0;
    BOOL m_bHelpMode = FALSE;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnEraseBkgndMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuSelectMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnterIdle(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    afx_msg void OnHelp();
    afx_msg void OnContextHelp();

    DECLARE_MESSAGE_MAP()

    friend class CControlBar;
    friend class CView;
};
