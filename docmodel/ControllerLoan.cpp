/*
 * Moves one controller from lender to borrower and back, holding references to both controllers so
 * that neither is freed while no item has it. An empty m_pLent marks a loan that never began, and
 * the destructor then does nothing.
 */
#include "docmodel/ControllerLoan.h"

#include "docmodel/PathMotion.h"
#include "docmodel/TimelineItem.h"

ControllerLoan::ControllerLoan(TimelineItem& lender, TimelineItem& borrower, unsigned flags)
    : m_lender(lender)
    , m_borrower(borrower)
    , m_flags(flags)
{
    if (&lender == &borrower || !lender.GetController())
        return;
    BOOL withoutRecord = (flags & LoanRecorded) == 0;
    m_pLent = Ref(lender.GetController());
    m_pBorrowersOwn = Ref(borrower.GetController());
    // The lender lets go first, so that the controller is not set on both items at once.
    lender.SetController(nullptr, withoutRecord);
    borrower.SetController(m_pLent, withoutRecord);
    if (flags & LoanAimed)
        m_pLent->SetTarget(&borrower);
}

ControllerLoan::~ControllerLoan()
{
    if (!m_pLent)
        return;
    BOOL withoutRecord = (m_flags & LoanRecorded) == 0;
    m_borrower.SetController(m_pBorrowersOwn, withoutRecord);
    m_lender.SetController(m_pLent, withoutRecord);
    if (m_flags & LoanAimed)
        m_pLent->SetTarget(&m_lender);
}
