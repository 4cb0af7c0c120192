/*
 * Makes, lists, matches and closes the documents of one file type. The base class does the work
 * that does not depend on how documents are stored: it splits the document string, creates objects
 * from the run-time class and walks the documents through GetFirstDocPosition and GetNextDoc. The
 * two derived templates supply that walk, one over a single pointer and one over a list.
 * OpenDocumentFile is the main path: it gets a document from CreateNewDocument, which enters it
 * through the virtual AddDocument, then has it start empty or load a file.
 */
#include "platform/framework/CDocTemplate.h"

#include <cstring>

#include "platform/base/Strings.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FrameworkStrings.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(
    UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource)
    , m_pDocClass(pDocClass)
    , m_pFrameClass(pFrameClass)
    , m_pViewClass(pViewClass)
{
}

void CDocTemplate::LoadTemplate()
{
    // A string already loaded is kept, so a repeated call costs nothing.
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings = AfxFrameworkString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    // The enumerators stand in the order of the pieces and count from 0, so filterExt (4) fetches
    // the fifth piece. Reordering the enum would break this.
    return AfxExtractSubString(rString, m_strDocStrings, int(index));
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = nullptr;
}

// An open document wins over the extension test, so the loop runs first. Both comparisons ignore
// case.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* pDoc = GetNextDoc(pos);
        // Untitled documents have an empty path and are passed over.
        if (!pDoc->GetPathName().IsEmpty() && lstrcmpi(pDoc->GetPathName(), lpszPathName) == 0) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString extension;
    if (GetDocString(extension, filterExt) && !extension.IsEmpty()) {
        // The match starts at the last dot and includes it, so the filter extension must be stored
        // with its dot: "report.old.TXT" yields ".TXT", which matches ".txt" but not "txt".
        LPCTSTR dot = std::strrchr(lpszPathName, '.');
        if (dot && lstrcmpi(dot, extension) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    // A run-time class outside the CDocument family is refused here, because the static_cast below
    // does not check the type.
    if (!m_pDocClass || !m_pDocClass->IsDerivedFrom(RUNTIME_CLASS(CDocument)))
        return nullptr;
    auto* pDocument = static_cast<CDocument*>(m_pDocClass->CreateObject());
    if (!pDocument)
        return nullptr;
    // The virtual call reaches the derived template, which records the document as well as setting
    // its back pointer.
    AddDocument(pDocument);
    return pDocument;
}

BOOL CDocTemplate::SaveAllModified()
{
    // Stops at the first document that refuses; the ones after it are not asked.
    for (POSITION pos = GetFirstDocPosition(); pos;)
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        // GetNextDoc moves pos on before the document closes, so the walk does not depend on an
        // entry that closing may remove.
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnCloseDocument();
    }
}

CSingleDocTemplate::CSingleDocTemplate(
    UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // Only the back pointer is cleared, so the document no longer refers to a template that is
    // going away.
    if (m_pOnlyDoc)
        CDocTemplate::RemoveDocument(m_pOnlyDoc);
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    // The document's own address serves as the position, which makes an empty template answer
    // null.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(m_pOnlyDoc) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    // A position that does not match the current document yields null. Clearing rPos ends the
    // caller's loop after one pass.
    CDocument* pDoc = rPos == reinterpret_cast<POSITION>(m_pOnlyDoc) ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return pDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    // Another document's removal leaves the current one in place.
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

// The created flag decides the clean-up: a document made by this call is deleted on failure, while
// a reused one must survive.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL)
{
    CDocument* pDocument = m_pOnlyDoc;
    bool created = false;
    if (pDocument) {
        if (!pDocument->SaveModified())
            return nullptr;
    } else {
        pDocument = CreateNewDocument();
        if (!pDocument) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        created = true;
    }
    if (!lpszPathName) {
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument()) {
            if (created)
                delete pDocument;
            return nullptr;
        }
        return pDocument;
    }
    // The flag is cleared before loading so that, after a failure, IsModified tells whether the
    // load touched the old contents. If they are untouched, the saved flag is put back and unsaved
    // changes still count as unsaved.
    BOOL wasModified = pDocument->IsModified();
    pDocument->SetModifiedFlag(FALSE);
    if (!pDocument->OnOpenDocument(lpszPathName)) {
        if (created) {
            delete pDocument;
        } else if (!pDocument->IsModified()) {
            pDocument->SetModifiedFlag(wasModified);
        } else {
            // The failed open emptied the document: it becomes a new one.
            SetDefaultTitle(pDocument);
            pDocument->OnNewDocument();
        }
        return nullptr;
    }
    pDocument->SetPathName(lpszPathName);
    return pDocument;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty())
        title = AfxFrameworkString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(title);
}

CMultiDocTemplate::CMultiDocTemplate(
    UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Each entry leaves the list before its back pointer is cleared, and the base version is
    // called because the list needs no search here.
    while (!m_docList.IsEmpty())
        CDocTemplate::RemoveDocument(static_cast<CDocument*>(m_docList.RemoveHead()));
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docList.GetHeadPosition();
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    // A document that is not in the list is accepted, and just loses its back pointer.
    if (POSITION pos = m_docList.Find(pDoc))
        m_docList.RemoveAt(pos);
}

// The order is document, frame, contents, then the first update of the views, so that the views
// are first updated with the contents in place.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (!pDocument) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // With a frame class the document comes with its window; a failure closes the window, and
    // the document with its last view.
    CFrameWnd* pFrame = nullptr;
    if (m_pFrameClass) {
        // Automatic deletion is off while the frame is made, so a view that goes away in a failed
        // attempt does not take the document along. It can then be deleted exactly once below.
        BOOL bAutoDelete = pDocument->m_bAutoDelete;
        pDocument->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDocument, nullptr);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (!pFrame) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            delete pDocument;
            return nullptr;
        }
    }
    // Once a frame exists, DestroyFrame takes care of the document too; deleting it here as well
    // would free it twice.
    auto fail = [&]() -> CDocument* {
        if (pFrame)
            DestroyFrame(pFrame, pDocument);
        else
            delete pDocument;
        return nullptr;
    };
    if (!lpszPathName) {
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument())
            return fail();
        // Counted only after success, so a failed attempt does not use up a number.
        ++m_nUntitledCount;
    } else {
        if (!pDocument->OnOpenDocument(lpszPathName))
            return fail();
        pDocument->SetPathName(lpszPathName);
    }
    if (pFrame)
        InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (GetDocString(title, docName) && !title.IsEmpty()) {
        CString number;
        // With the name "Sheet" and a count of 0 the title is "Sheet1"; after that document
        // succeeds, the next is "Sheet2".
        number.Format("%u", m_nUntitledCount + 1);
        title += number;
    } else {
        title = AfxFrameworkString(AFX_IDS_UNTITLED);
    }
    pDocument->SetTitle(title);
}
