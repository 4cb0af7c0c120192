// Documents: the data of one file, its path and title, the modified flag, and the open, save and
// close sequences that run Serialize through an archive. Frames and views attach to a document
// through its template; a document may have none.
#pragma once

#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CString.h"
#include "platform/framework/Lists.h"

class CArchive;
class CDocTemplate;
class CException;
class CFile;
class CFileException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    // Leaves the template's document list.
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // The full path; the title becomes the file's title. bAddToMRU enters it in the application's
    // recent-file list.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Tells the document's views (other than pSender) about a change.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    // The views showing the document; a view enters itself when it is created.
    virtual void AddView(CView* pView);
    // The last view leaving closes an auto-deleted document (OnChangedViewList).
    virtual void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& rPosition) const;
    virtual void OnChangedViewList();
    // Whether pFrame may close: another frame still shows the document, or SaveModified agrees.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Numbers the frames showing the document when there are several, and renews their titles.
    virtual void UpdateFrameCounts();
    // The document's own commands, then its template's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Empties the document (DeleteContents) and clears the modified flag.
    virtual BOOL OnNewDocument();
    // Empties the document and reads it through Serialize; a failure is reported (load-error
    // message by exception kind, none for CUserException), leaves the document empty and answers
    // FALSE.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Writes the document through Serialize; a failure is reported and answers FALSE.
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Destroys the frames of its views, empties the document and deletes it when m_bAutoDelete is
    // set.
    virtual void OnCloseDocument();
    virtual void DeleteContents() { }
    // Shows the load or save error of e (nIDPDefault when nothing more precise is known).
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
    virtual CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);

    // Asks to save a modified document: TRUE to go on (saved or not wanted), FALSE on cancel.
    virtual BOOL SaveModified();
    // Saves under lpszPathName, or under a name asked for when it is null; bReplace makes the
    // new name the document's path. FALSE when not saved.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    // Saves under the document's path, or asks for a name when it has none or is read-only.
    virtual BOOL DoFileSave();

    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

protected:
    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bModified = FALSE;
    CPtrList m_viewList;

    // Destroys every frame showing the document, without deleting the document meanwhile.
    void CloseFrames();

    friend class CDocTemplate;

    DECLARE_MESSAGE_MAP()
};
