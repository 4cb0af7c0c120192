/*
 * Checks a scoped loan in which one timeline item lends its controller to another for as long as
 * the loan object lives. Building the loan moves the controller to the borrower and puts the
 * borrower's own one aside, and leaving the scope undoes both. The tests therefore look at both
 * items inside an inner block and again after it. Two more tests look at the undo history, where
 * an ordinary loan is recorded and an aimed one is not.
 */
#include <gtest/gtest.h>

#include "docmodel/ControllerLoan.h"
#include "docmodel/PathMotion.h"
#include "docmodel/TimelineItem.h"
#include "modelcore/ChangeHistoryList.h"
#include "modelcore/ChangeStep.h"
#include "modelcore/Ref.h"

namespace {

// Owns the two items and releases them at the end. The motion pointers are borrowed from the items
// and stay null where an item was given no controller, so they double as the expected values.
struct Loan {
    TimelineItem* lender = new TimelineItem;
    TimelineItem* borrower = new TimelineItem;
    PathMotion* lent = nullptr;
    PathMotion* own = nullptr;

    Loan(bool lenderHasOne, bool borrowerHasOne)
    {
        if (lenderHasOne)
            lent = Give(*lender);
        if (borrowerHasOne)
            own = Give(*borrower);
    }
    ~Loan()
    {
        borrower->Release();
        lender->Release();
    }
    // Leaves the item with the only reference to its new motion, so that a count of 1 is the
    // normal state in the checks.
    static PathMotion* Give(TimelineItem& item)
    {
        auto* motion = new PathMotion(&item);
        item.SetController(motion, TRUE);
        motion->Release();
        return motion;
    }
};

// Runs the four combinations of items with and without a controller. If the lender has none there
// is nothing to lend, and the borrower keeps its own even during the loan.
TEST(ControllerLoanTest, TheBorrowerGetsItsOwnControllerBack)
{
    struct Case {
        bool lenderHasOne;
        bool borrowerHasOne;
    } cases[] = { { true, true }, { true, false }, { false, true }, { false, false } };
    for (const Case& c : cases) {
        Loan loan(c.lenderHasOne, c.borrowerHasOne);
        {
            ControllerLoan lending(*loan.lender, *loan.borrower);
            EXPECT_EQ(loan.lender->GetController(), c.lenderHasOne ? nullptr : loan.lent);
            EXPECT_EQ(loan.borrower->GetController(), c.lenderHasOne ? loan.lent : loan.own);
            if (loan.lent) {
                // During the loan the count is one higher than the borrower's single reference.
                EXPECT_EQ(loan.lent->GetRefCount(), 2);
            }
        }
        EXPECT_EQ(loan.lender->GetController(), loan.lent);
        EXPECT_EQ(loan.borrower->GetController(), loan.own);
        for (PathMotion* motion : { loan.lent, loan.own }) {
            if (motion) {
                // A count of 1 shows that the borrower's own controller was kept alive while put
                // aside, and that no reference was lost or left over.
                EXPECT_EQ(motion->GetRefCount(), 1) << c.lenderHasOne << c.borrowerHasOne;
            }
        }
    }
}

// With lender and borrower the same item, taking the controller away first would leave the item
// without one, so the loan has to leave it in place.
TEST(ControllerLoanTest, LendingToItselfChangesNothing)
{
    Loan loan(true, false);
    {
        ControllerLoan lending(*loan.lender, *loan.lender);
        EXPECT_EQ(loan.lender->GetController(), loan.lent);
    }
    EXPECT_EQ(loan.lent->GetRefCount(), 1);
}

TEST(ControllerLoanTest, TheLoanIsRecordedAsControllerChanges)
{
    // Recorded values hold their objects, so freeing the step leaves the counts as they were.
    BOOL savedRule = UndoTracksLifetimes;
    UndoTracksLifetimes = FALSE;
    ChangeHistoryList history;
    history.AddTail(new ChangeStep);
    Loan loan(true, true);
    // The history is attached after both items got their controllers, so that the setup is not
    // recorded and the values found later come from the loan.
    loan.lender->SetUndoContext(&history);
    loan.borrower->SetUndoContext(&history);
    {
        ControllerLoan lending(*loan.lender, *loan.borrower);
    }
    auto* step = static_cast<ChangeStep*>(history.GetTail());
    PropertyHandle saved = nullptr;
    ASSERT_NE(step->FindValues(loan.lender), nullptr);
    EXPECT_TRUE(step->FindValues(loan.lender)->Lookup(TimelineItem::PropController, saved));
    ASSERT_NE(step->FindValues(loan.borrower), nullptr);
    EXPECT_TRUE(step->FindValues(loan.borrower)->Lookup(TimelineItem::PropController, saved));
    // The history is emptied while the items are still alive and the changed setting is still in
    // force.
    history.Clear();
    UndoTracksLifetimes = savedRule;
}

TEST(ControllerLoanTest, AnAimedUnrecordedLoanMovesTheTargetAndRecordsNothing)
{
    BOOL savedRule = UndoTracksLifetimes;
    UndoTracksLifetimes = FALSE;
    ChangeHistoryList history;
    history.AddTail(new ChangeStep);
    Loan loan(true, false);
    loan.lender->SetUndoContext(&history);
    loan.borrower->SetUndoContext(&history);
    {
        // An aimed loan also points the motion at the borrower, so its target and start are those
        // of the borrower until the scope ends and the target returns to the lender.
        ControllerLoan lending(*loan.lender, *loan.borrower, LoanAimed);
        EXPECT_EQ(loan.lent->GetTarget(), loan.borrower);
        EXPECT_EQ(loan.lent->GetStart(), loan.borrower->GetStartTime());
    }
    EXPECT_EQ(loan.lent->GetTarget(), loan.lender);
    auto* step = static_cast<ChangeStep*>(history.GetTail());
    // The step has no values for either item, so undoing it would not touch their controllers.
    EXPECT_EQ(step->FindValues(loan.lender), nullptr);
    EXPECT_EQ(step->FindValues(loan.borrower), nullptr);
    history.Clear();
    UndoTracksLifetimes = savedRule;
}

} // namespace
