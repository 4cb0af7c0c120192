/*
 * Keeps a print job's page numbers in the PRINTDLG of a print dialog it creates and deletes, so
 * choices made in the dialog show here without copying.
 */
#include "platform/framework/CPrintInfo.h"

#include "platform/framework/CPrintDialog.h"
#include "platform/win32.h"

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION))
{
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
    SetMinPage(1);
    SetMaxPage(0xFFFF);
}

CPrintInfo::~CPrintInfo()
{
    // Must precede the delete, since the dialog object holds the handle.
    if (m_pPD->m_pd.hDC)
        ::DeleteDC(m_pPD->m_pd.hDC);
    delete m_pPD;
}

void CPrintInfo::SetMinPage(UINT nMinPage)
{
    // Cut to 16 bits: 65537 becomes 1.
    m_pPD->m_pd.nMinPage = WORD(nMinPage);
}

void CPrintInfo::SetMaxPage(UINT nMaxPage)
{
    m_pPD->m_pd.nMaxPage = WORD(nMaxPage);
}

UINT CPrintInfo::GetMinPage() const
{
    return m_pPD->m_pd.nMinPage;
}

UINT CPrintInfo::GetMaxPage() const
{
    return m_pPD->m_pd.nMaxPage;
}

UINT CPrintInfo::GetFromPage() const
{
    return m_pPD->m_pd.nFromPage;
}

UINT CPrintInfo::GetToPage() const
{
    return m_pPD->m_pd.nToPage;
}

UINT CPrintInfo::GetOffsetPage() const
{
    // Zero-based: first page 5 with minimum 3 gives 2.
    return m_pPD->m_pd.nFromPage - m_pPD->m_pd.nMinPage;
}
