#include "docmodel/ControllerLoan.h"

#include "docmodel/PathMotion.h"
#include "docmodel/TimelineItem.h"

ControllerLoan::ControllerLoan(TimelineItem& lender, TimelineItem& borrower)
    : m_lender(lender)
    , m_borrower(borrower)
{
    if (&lender == &borrower || !lender.GetController())
        return;
    m_pLent = lender.GetController();
    m_pLent->AddRef();
    m_pBorrowersOwn = borrower.GetController();
    if (m_pBorrowersOwn)
        m_pBorrowersOwn->AddRef();
    lender.SetController(nullptr, FALSE);
    borrower.SetController(m_pLent, FALSE);
}

ControllerLoan::~ControllerLoan()
{
    if (!m_pLent)
        return;
    m_borrower.SetController(m_pBorrowersOwn, FALSE);
    m_lender.SetController(m_pLent, FALSE);
    m_pLent->Release();
    if (m_pBorrowersOwn)
        m_pBorrowersOwn->Release();
}
