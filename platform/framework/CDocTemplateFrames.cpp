// Document templates' frames: making the frame and view of a document and showing them.
#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/ResourceHandle.h"
#include "platform/win32.h"

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (!m_pFrameClass)
        return nullptr;
    // The context travels through LoadFrame to the window's creation, telling it which view class
    // to make and which document to attach it to.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* pFrame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (!pFrame)
        return nullptr;
    // A frame that fails to load has deleted itself on its last message, or is deleted here.
    HWND made = nullptr;
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        made = pFrame->m_hWnd;
        if (!made)
            delete pFrame;
        return nullptr;
    }
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Deletes the document itself, once the frame is gone, instead of leaving that to the last view.
// With automatic deletion off, pDoc stays valid across DestroyWindow and its views can be looked
// at afterwards. A document still shown by a view in another frame is kept.
void CDocTemplate::DestroyFrame(CFrameWnd* pFrame, CDocument* pDoc)
{
    bool hadViews = pDoc->GetFirstViewPosition() != nullptr;
    BOOL bAutoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE;
    pFrame->DestroyWindow();
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!hadViews || pDoc->GetFirstViewPosition() == nullptr)
        delete pDoc;
}

// Handles already loaded are kept, so a second call does not load a second copy. When the resource
// module is not the executable and lacks the menu, the executable is tried next; the accelerators
// are looked up in the resource module alone.
void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    HINSTANCE hInst = AfxGetResourceHandle();
    if (!m_hMenuShared) {
        m_hMenuShared = ::LoadMenu(hInst, MAKEINTRESOURCE(m_nIDResource));
        if (!m_hMenuShared && hInst != ::GetModuleHandle(nullptr))
            m_hMenuShared = ::LoadMenu(::GetModuleHandle(nullptr), MAKEINTRESOURCE(m_nIDResource));
    }
    if (!m_hAccelTable)
        m_hAccelTable = ::LoadAccelerators(hInst, MAKEINTRESOURCE(m_nIDResource));
}
