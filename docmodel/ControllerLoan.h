// Lends a group's controller to one of its children for the life of the loan, so the child is
// drawn, measured or commanded along the group's motion. The group holds no controller meanwhile,
// and the child's own controller comes back to it when the loan ends. Each step is recorded as a
// change of the controller property.
#pragma once

class PathMotion;
class TimelineItem;

class ControllerLoan {
public:
    // Lends nothing when the lender has no controller or lends to itself.
    ControllerLoan(TimelineItem& lender, TimelineItem& borrower);
    ~ControllerLoan();
    ControllerLoan(const ControllerLoan&) = delete;
    ControllerLoan& operator=(const ControllerLoan&) = delete;

private:
    TimelineItem& m_lender;
    TimelineItem& m_borrower;
    // One reference each while the loan lasts.
    PathMotion* m_pLent = nullptr;
    PathMotion* m_pBorrowersOwn = nullptr;
};
