// Document templates: the document class of one file type with its document string, and the
// documents made from it. A single-document template holds at most one document; a
// multiple-document template any number, titled by the document name and a running number.
//
// The document string (resource nIDResource) holds, separated by '\n': window title, document
// name, file-new name, filter name, filter extension, file type id, file type name.
#pragma once

#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CString.h"
#include "platform/framework/Lists.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };

    // Loads the document string from the resources; the application does it when it adds the
    // template.
    virtual void LoadTemplate();
    // FALSE past the last piece of the string; an empty piece answers TRUE and an empty string.
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;

    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // How well a file suits this template: yesAlreadyOpen (with the document) for a file open in
    // one of its documents, yesAttemptNative for its filter extension, else yesAttemptForeign.
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);
    // A new document of the template's class, entered in its list; null when it cannot be made.
    virtual CDocument* CreateNewDocument();
    // With a null path a new untitled document, else the file opened; null on failure (which
    // the document has reported).
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;

    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    // A frame of the template's frame class, loaded from its resource id, with a view of its view
    // class showing pDoc (pOther: the frame it is a new window of). Null when it cannot be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;

protected:
    // Destroys a frame made for pDoc; the document goes with its last view (or here, without one).
    static void DestroyFrame(CFrameWnd* pFrame, CDocument* pDoc);
    CDocTemplate(
        UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(
        UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
    // A document still open is let go of, not deleted.
    ~CSingleDocTemplate() override;

    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    // Reuses the one document when there is one (after asking to save it).
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // The document name, else "Untitled".
    void SetDefaultTitle(CDocument* pDocument) override;

protected:
    CDocument* m_pOnlyDoc = nullptr;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(
        UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
    // Documents still open are let go of, not deleted.
    ~CMultiDocTemplate() override;

    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // The document name followed by the next untitled number from 1, or "Untitled" when the
    // template has no document name.
    void SetDefaultTitle(CDocument* pDocument) override;
    // Also the menu and accelerators of the documents' windows, of the template's resource id.
    void LoadTemplate() override;

    CPtrList m_docList;
    HMENU m_hMenuShared = nullptr;
    HACCEL m_hAccelTable = nullptr;
    // Untitled documents made so far.
    UINT m_nUntitledCount = 0;
};
