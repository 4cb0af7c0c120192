// The watch window of a script window: the variables a user watches, each with the function it was
// added in, and their values while a run pauses. A form on its dialog template with the name
// field, the Delete button and the list of rows; the engine bridge asks it to refresh at each pause
// and at the run's end. Watches live as long as the window and are not saved.
#pragma once

#include "editor/WWatchControls.h"
#include "platform/framework/framework.h"

// One watch: the enclosing FUNCTION or SUB when it was added and the variable, both upper-cased.
class WatchEntry : public CObject {
public:
    WatchEntry(const CString& function, const CString& variable)
        : m_strFunction(function)
        , m_strVariable(variable)
    {
    }
    ~WatchEntry() override = default;

    CString m_strFunction;
    CString m_strVariable;
};

class WWatchView : public CFormView {
    DECLARE_DYNCREATE(WWatchView)
public:
    WWatchView();
    ~WWatchView() override;

    // Appends a watch (names upper-cased), refreshes the rows and shows the watch pane.
    void AddWatch(LPCSTR functionName, LPCSTR variableName);
    // One row per watch: format 1559 with the function, the variable and its value.
    virtual void Refresh();
    // The Add command: the name field's text as a watch in the function of the script view's caret.
    void AddFromField();
    // Deletes the watches of the selected rows; the Delete button goes off.
    void DeleteSelected();
    int GetWatchCount() const { return m_watches.GetCount(); }
    const WatchEntry* GetWatch(int index) const;

    // The form's window, then the Delete button's pictures (off) and the two controls subclassed.
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr) override;
    using CFormView::CreateEx;
    void OnInitialUpdate() override;
    // The list changes only through the window's own commands and Refresh.
    void OnUpdate(CView*, LPARAM, CObject*) override { }
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strName;
    WWatchEdit m_wndName;
    WWatchList m_wndList;
    CBitmapButton m_wndDelete;
    HWND m_hContextWnd = nullptr;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
    afx_msg void OnCut();
    afx_msg void OnCopy();
    afx_msg void OnPaste();
    afx_msg void OnUpdateNameSelection(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePaste(CCmdUI* pCmdUI);
    afx_msg void OnWhatsThis();
    afx_msg void OnHidePane();

    DECLARE_MESSAGE_MAP()

private:
    CString FormatRow(const WatchEntry& entry);
    WMacEdDoc* GetScriptDocument() const;
    // Tracks a submenu of the context menus with the main window as owner.
    void TrackContextMenu(int submenu, CPoint point);

    // The watches in the order they were added, owned by the window.
    CPtrList m_watches { 10 };

    friend class WWatchEdit;
};
