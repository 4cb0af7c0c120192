// The view's print loop: the print dialog, the printer DC, the document's pages from the range
// chosen, a status window with Cancel meanwhile, and the end of the job.
#include <algorithm>
#include <cstdio>

#include "platform/comdlg/TemplateBuilder.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CPrintDialog.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FrameworkStrings.h"
#include "platform/win32.h"

namespace {

constexpr int StatusDocument = 100, StatusPrinter = 101, StatusPage = 102;

// The print job's status window and the user's Cancel (one job at a time).
HWND statusWindow = nullptr;
// Set by StatusProc, read by AbortProc and cleared by OnFilePrint before each job.
bool userAbort = false;

INT_PTR CALLBACK StatusProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        // Only records the wish; AbortProc reports it and OnFilePrint ends the job and destroys
        // the window. The button is disabled to show that the click was taken.
        userAbort = true;
        ::EnableWindow(::GetDlgItem(dialog, IDCANCEL), FALSE);
        return TRUE;
    }
    return FALSE;
}

HWND CreateStatusWindow(HWND owner, const CString& document, const CString& printer)
{
    platform::TemplateBuilder t(
        WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | DS_CENTER | DS_3DLOOK, 180, 86, "Printing");
    t.Add({ "Static", std::string(document), StatusDocument, SS_CENTER | SS_NOPREFIX, 6, 8, 168, 8 });
    t.Add({ "Static", std::string(printer), StatusPrinter, SS_CENTER | SS_NOPREFIX, 6, 20, 168, 8 });
    t.Add({ "Static", "", StatusPage, SS_CENTER | SS_NOPREFIX, 6, 36, 168, 8 });
    // Centred in the dialog's width of 180 units: (180 - 56) / 2 = 62.
    t.Add({ "Button", "Cancel", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 62, 62, 56, 14 });
    HGLOBAL block = t.Build();
    if (!block)
        return nullptr;
    HWND window = ::CreateDialogIndirectParam(
        nullptr, static_cast<LPCDLGTEMPLATE>(::GlobalLock(block)), owner, StatusProc, 0);
    ::GlobalUnlock(block);
    ::GlobalFree(block);
    return window;
}

// Lets the status window (and everything else) work between pages; FALSE once the user cancels.
BOOL CALLBACK AbortProc(HDC, int)
{
    // Runs when GDI calls it during the job, and once after each page from the print loop.
    // PeekMessage does not wait, so printing goes on as soon as the queue is empty.
    MSG msg;
    while (!userAbort && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message is posted again for the application's own message loop, and FALSE stops
        // the job although userAbort stays false.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(int(msg.wParam));
            return FALSE;
        }
        if (!statusWindow || !::IsDialogMessage(statusWindow, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    return !userAbort;
}

} // namespace

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    PRINTDLG& pd = pInfo->m_pPD->m_pd;
    // Keeps the range valid: a minimum of 5 with a maximum of 3 becomes 5 to 5.
    if (pd.nMinPage > pd.nMaxPage)
        pd.nMaxPage = pd.nMinPage;
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        if (!pd.hDC) {
            // The dialog appears here only if there are no printer defaults to take.
            if (!pApp->GetPrinterDeviceDefaults(&pd) && pApp->DoPrintDialog(pInfo->m_pPD) != IDOK)
                return FALSE;
            if (!pd.hDC && !pInfo->m_pPD->CreatePrinterDC())
                return FALSE;
        }
    } else {
        // The dialog opens with the whole document as its range.
        pd.nFromPage = WORD(pInfo->GetMinPage());
        pd.nToPage = WORD(pInfo->GetMaxPage());
        if (pApp->DoPrintDialog(pInfo->m_pPD) != IDOK)
            return FALSE;
        if (!pd.hDC)
            return FALSE;
    }
    pInfo->m_strPageDesc = AfxFrameworkString(AFX_IDS_PREVIEWPAGEDESC);
    return TRUE;
}

void CView::OnFilePrint()
{
    CPrintInfo printInfo;
    if (!OnPreparePrinting(&printInfo))
        return;

    CDC dcPrint;
    // The handle is only lent to dcPrint. Detach at the end keeps the CDC destructor from deleting
    // it.
    dcPrint.Attach(printInfo.m_pPD->m_pd.hDC);
    dcPrint.m_bPrinting = TRUE;
    // Comes before the page range is read, so a view can still set its last page here, measured
    // with the printer DC.
    OnBeginPrinting(&dcPrint, &printInfo);

    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    DOCINFO docInfo { sizeof docInfo, title, nullptr, nullptr, 0 };
    CString printer = printInfo.m_pPD->GetDeviceName();
    CString onPort;
    AfxFormatString1(onPort, AFX_IDS_PRINTONPORT, printInfo.m_pPD->GetPortName());
    printer += " ";
    printer += onPort;

    userAbort = false;
    dcPrint.SetAbortProc(AbortProc);
    CWnd* pMain = AfxGetMainWnd();
    // AbortProc dispatches messages during the job, so the main window is disabled to keep the
    // user from starting a second job or closing it meanwhile.
    if (pMain)
        pMain->EnableWindow(FALSE);
    statusWindow = CreateStatusWindow(pMain ? pMain->m_hWnd : nullptr, title, printer);

    bool failed = false, started = dcPrint.StartDoc(&docInfo) > 0;
    if (!started) {
        failed = true;
        AfxMessageBox(AfxFrameworkString(AFX_IDP_FAILED_TO_START_PRINT));
    } else {
        UINT nEndPage = printInfo.GetToPage(), nStartPage = printInfo.GetFromPage();
        // Clamps a page to the document: with pages 1 to 10, 0 gives 1 and 12 gives 10. A maximum
        // below the minimum counts as the minimum.
        auto limit = [&](UINT page) {
            page = std::max(page, printInfo.GetMinPage());
            return std::min(page, std::max(printInfo.GetMinPage(), printInfo.GetMaxPage()));
        };
        nEndPage = limit(nEndPage);
        nStartPage = limit(nStartPage);
        // A reversed range prints backwards. From 5 to 3 the step is -1 and the end becomes 2, so
        // the loop prints 5, 4, 3; from 4 to 4 the end becomes 5 and one page is printed.
        int nStep = nEndPage >= nStartPage ? 1 : -1;
        nEndPage += nStep;
        CString pageFormat = AfxFrameworkString(AFX_IDS_PRINTPAGENUM);
        for (printInfo.m_nCurPage = nStartPage; printInfo.m_nCurPage != nEndPage;
             printInfo.m_nCurPage += nStep) {
            // Lets the view end the document before this page is started. Such a break leaves
            // failed false, so the pages already printed are finished with EndDoc.
            OnPrepareDC(&dcPrint, &printInfo);
            if (!printInfo.m_bContinuePrinting)
                break;
            if (statusWindow) {
                char text[64];
                snprintf(text, sizeof text, pageFormat, printInfo.m_nCurPage);
                ::SetDlgItemText(statusWindow, StatusPage, text);
            }
            printInfo.m_rectDraw.SetRect(
                0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
            // Converts the printable area from pixels to the logical units of the mapping that
            // OnPrepareDC has just set.
            dcPrint.DPtoLP(&printInfo.m_rectDraw);
            if (dcPrint.StartPage() < 0) {
                failed = true;
                break;
            }
            // The second call for the same page, so that the mapping holds even if StartPage reset
            // the DC. An override must therefore give the same result when repeated.
            OnPrepareDC(&dcPrint, &printInfo);
            OnPrint(&dcPrint, &printInfo);
            // AbortProc is called directly so that a Cancel is noticed after each page, even if
            // GDI did not call it.
            if (dcPrint.EndPage() < 0 || !AbortProc(dcPrint.m_hDC, 0)) {
                failed = true;
                break;
            }
        }
    }
    if (!failed) {
        if (dcPrint.EndDoc() <= 0)
            AfxMessageBox(AfxFrameworkString(AFX_IDP_FAILED_TO_PRINT));
    } else if (started) {
        // A job the user cancelled is gone already.
        if (dcPrint.AbortDoc() <= 0 && !userAbort)
            AfxMessageBox(AfxFrameworkString(AFX_IDP_FAILED_TO_PRINT));
    }

    // Must come before the status window is destroyed; with its owner still disabled, Windows
    // could activate another application's window.
    if (pMain)
        pMain->EnableWindow(TRUE);
    // Also reached when StartDoc failed or the job was cancelled, so each OnBeginPrinting gets its
    // OnEndPrinting.
    OnEndPrinting(&dcPrint, &printInfo);
    if (statusWindow)
        ::DestroyWindow(statusWindow);
    statusWindow = nullptr;
    dcPrint.SetAbortProc(nullptr);
    dcPrint.Detach();
}
