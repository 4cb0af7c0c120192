// Lends a group's controller to one of its children for the life of the loan, so the child is
// drawn, measured or commanded along the group's motion. The group holds no controller meanwhile,
// and the child's own controller comes back to it when the loan ends.
#pragma once

#include "modelcore/Ref.h"

class PathMotion;
class TimelineItem;

enum ControllerLoanFlag : unsigned {
    // Each step is recorded as a change of the controller property.
    LoanRecorded = 1,
    // The controller is aimed at the borrower for the loan and at the lender again after it.
    LoanAimed = 2,
};

class ControllerLoan {
public:
    // Lends nothing when the lender has no controller or lends to itself.
    ControllerLoan(TimelineItem& lender, TimelineItem& borrower, unsigned flags = LoanRecorded);
    ~ControllerLoan();
    ControllerLoan(const ControllerLoan&) = delete;
    ControllerLoan& operator=(const ControllerLoan&) = delete;

private:
    TimelineItem& m_lender;
    TimelineItem& m_borrower;
    unsigned m_flags;
    // Held while the loan lasts; the lent controller is let go first.
    Ref<PathMotion> m_pBorrowersOwn;
    Ref<PathMotion> m_pLent;
};
