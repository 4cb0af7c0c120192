/*
 * Drives one subject with three recording observers through notices, list changes made in mid-walk
 * and releases, then compares the shared log with the exact sequence expected. Observers act
 * through m_reaction, a callback that runs while the subject is still walking its list, so a test
 * can add, remove, delete or release at that moment. Adding an observer logs a welcome notice of
 * its own, so the log is cleared before the notice under test. The last tests do without the
 * fixture and check the deep observation query, the count around a load or store, and copying.
 */
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "ScriptedObserver.h"
#include "modelcore/Ref.h"

using namespace model_test;

namespace {

// Three observers of one subject, with the log their notices go to.
class NotifierTest : public testing::Test {
protected:
    void SetUp() override
    {
        subject = new ScriptedObserver(log, &subjectDestroyed);
        for (auto*& observer : observers) {
            observer = new ScriptedObserver(log);
            subject->AddObserver(observer, 0);
        }
        log.clear();
    }
    void TearDown() override
    {
        // A test may already have released the subject, so the flag decides whether a reference is
        // left to give back. The subject goes before its observers, which are then still alive to
        // hear its released notice.
        if (!subjectDestroyed)
            subject->Release();
        for (auto* observer : observers)
            observer->Release();
    }

    // Expected entry for a notice sent without a source: null source, not relayed. The bare codes
    // in these tests are 0 for the welcome, 1 before a change, 2 after it and 3 for released.
    Notice Direct(const ChangeNotifier* observer, int code, LONG argument = 0) const
    {
        return { observer, subject, code, argument, nullptr, false };
    }

    NoticeLog log;
    bool subjectDestroyed = false;
    ScriptedObserver* subject = nullptr;
    ScriptedObserver* observers[3] = {};
};

TEST_F(NotifierTest, ObserverRemovedDuringAWalkGetsTheRestOfItAndNothingAfter)
{
    // Both reactions take their own observer off the list while it is being walked. Neither
    // removal may shift a neighbour out of its turn, so all three still hear code 1, and the next
    // notice reaches observer 2 alone.
    observers[0]->m_reaction = [this](ChangeNotifier* s, int) { s->RemoveObserver(observers[0]); };
    observers[1]->m_reaction = [this](ChangeNotifier* s, int) { s->RemoveObserver(observers[1]); };
    subject->Notify(NotifyBeforeChange, 7);
    EXPECT_EQ(log,
        NoticeLog({ Direct(observers[0], 1, 7), Direct(observers[1], 1, 7), Direct(observers[2], 1, 7) }));
    log.clear();
    subject->Notify(NotifyAfterChange, 7);
    EXPECT_EQ(log, NoticeLog({ Direct(observers[2], 2, 7) }));
}

TEST_F(NotifierTest, ObserverAddedDuringAWalkIsWelcomedWhenTheWalkEnds)
{
    auto late = adopt(new ScriptedObserver(log));
    observers[0]->m_reaction = [joining = late.Get()](ChangeNotifier* s, int code) {
        // Without this condition the after notice would add the observer again and log a second
        // welcome, making five entries below instead of four.
        if (code == NotifyBeforeChange)
            s->AddObserver(joining, 0);
    };
    subject->Notify(NotifyBeforeChange, 0);
    EXPECT_EQ(log,
        NoticeLog(
            { Direct(observers[0], 1), Direct(observers[1], 1), Direct(observers[2], 1), Direct(late, 0) }));
    log.clear();
    subject->Notify(NotifyAfterChange, 0);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(log.back(), Direct(late, 2));
}

TEST_F(NotifierTest, AddingAnObserverTwiceKeepsOneEntryAndWelcomesItTwice)
{
    auto twice = adopt(new ScriptedObserver(log));
    subject->AddObserver(twice, 0);
    subject->AddObserver(twice, 0);
    EXPECT_EQ(log, NoticeLog({ Direct(twice, 0), Direct(twice, 0) }));
    log.clear();
    subject->Notify(NotifyAfterChange, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), Direct(twice, 2)), 1);
}

TEST_F(NotifierTest, NestedNoticeDefersChangesUntilTheOutermostWalkEnds)
{
    auto late = adopt(new ScriptedObserver(log));
    observers[0]->m_reaction = [this, &late](ChangeNotifier* s, int code) {
        // The nested after notice comes back to this same reaction; returning here keeps it from
        // making the list changes a second time.
        if (code != NotifyBeforeChange)
            return;
        s->Notify(NotifyAfterChange, 0);
        // After the nested walk, but still inside the outer one.
        s->RemoveObserver(observers[1]);
        s->AddObserver(late, 0);
    };
    subject->Notify(NotifyBeforeChange, 0);
    // Observer 0 hears 1 and sends 2, which runs through all three before the outer walk moves on.
    // Observer 1 is removed before its outer turn and still hears 1, because the removal waits;
    // the welcome of the late observer comes last.
    EXPECT_EQ(log,
        NoticeLog({ Direct(observers[0], 1), Direct(observers[0], 2), Direct(observers[1], 2),
            Direct(observers[2], 2), Direct(observers[1], 1), Direct(observers[2], 1), Direct(late, 0) }));
}

TEST_F(NotifierTest, NoticeWithASourceReachesTheRelayedForm)
{
    // The third argument is the source. Giving one makes the observers receive the form of the
    // notice that carries it, which the log marks as relayed.
    subject->Notify(NotifyAfterChange, 1006, observers[2]);
    ASSERT_EQ(log.size(), 3u);
    for (const Notice& notice : log) {
        EXPECT_TRUE(notice.relayed);
        EXPECT_EQ(notice.source, observers[2]);
    }
}

TEST_F(NotifierTest, ReleaseTellsObserversOnlyWhenNoticesAreOn)
{
    subject->Release();
    EXPECT_TRUE(subjectDestroyed);
    EXPECT_EQ(log, NoticeLog({ Direct(observers[0], 3), Direct(observers[1], 3), Direct(observers[2], 3) }));

    log.clear();
    bool quietDestroyed = false;
    auto quiet = adopt(new ScriptedObserver(log, &quietDestroyed));
    quiet->AddObserver(observers[0], 0);
    // With notices off, the last release destroys the object without a log entry, although
    // observer 0 is still on its list.
    quiet->EnableNotices(FALSE);
    log.clear();
    quiet = nullptr;
    EXPECT_TRUE(quietDestroyed);
    EXPECT_TRUE(log.empty());

    bool loneDestroyed = false;
    (new ScriptedObserver(log, &loneDestroyed))->Release();
    EXPECT_TRUE(loneDestroyed);
    EXPECT_TRUE(log.empty());
}

TEST_F(NotifierTest, SubjectReleasedInsideItsWalkLivesUntilTheWalkEnds)
{
    bool destroyedDuringWalk = false;
    // The released notice, code 3, reaches this reaction too, so the condition keeps it from
    // releasing the subject a second time.
    observers[0]->m_reaction = [](ChangeNotifier* s, int code) {
        if (code == NotifyBeforeChange)
            s->Release();
    };
    // Observer 2 has the last turn of the walk, so sampling the flag here shows that the subject
    // outlived all the turns before it.
    observers[2]->m_reaction = [this, &destroyedDuringWalk](ChangeNotifier*, int code) {
        if (code == NotifyBeforeChange)
            destroyedDuringWalk = subjectDestroyed;
    };
    subject->Notify(NotifyBeforeChange, 0);
    EXPECT_FALSE(destroyedDuringWalk);
    EXPECT_TRUE(subjectDestroyed);
    // The released notice ran inside the walk, before the rest of it.
    EXPECT_EQ(log,
        NoticeLog({ Direct(observers[0], 1), Direct(observers[0], 3), Direct(observers[1], 3),
            Direct(observers[2], 3), Direct(observers[1], 1), Direct(observers[2], 1) }));
}

TEST_F(NotifierTest, ObjectReleasedInAWalkAndTakenBackSurvives)
{
    bool otherDestroyed = false;
    auto* other = new ScriptedObserver(log, &otherDestroyed);
    observers[0]->m_reaction = [other](ChangeNotifier*, int code) {
        if (code != NotifyBeforeChange)
            return;
        // This object is not the one walking its list. Its count goes 1, 0, 1 within the subject's
        // walk, and the pointer stays usable in between because destruction does not happen on the
        // spot.
        other->Release();
        other->AddRef();
    };
    subject->Notify(NotifyBeforeChange, 0);
    EXPECT_FALSE(otherDestroyed);
    EXPECT_EQ(other->GetRefCount(), 1);
    other->Release();
    EXPECT_TRUE(otherDestroyed);
}

TEST_F(NotifierTest, ObserverThatDiesLeavesTheLists)
{
    bool destroyed = false;
    auto* doomed = new ScriptedObserver(log, &destroyed);
    subject->AddObserver(doomed, 0);
    // Deleted directly and not through Release, so it is up to the destructor to take the observer
    // off the subject's list.
    delete doomed;
    EXPECT_TRUE(destroyed);
    log.clear();
    subject->Notify(NotifyAfterChange, 0);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(NotifierTest, ObserverDeletedDuringAWalkIsSkipped)
{
    auto* doomed = new ScriptedObserver(log);
    subject->AddObserver(doomed, 0);
    auto* pending = new ScriptedObserver(log);
    observers[0]->m_reaction = [doomed, pending](ChangeNotifier* s, int code) {
        if (code != NotifyBeforeChange)
            return;
        // The first dies between being added and being welcomed, the second with its turn still
        // ahead, fourth in the list. Neither may be called afterwards, which leaves three entries.
        s->AddObserver(pending, 0);
        delete pending;
        delete doomed;
    };
    log.clear();
    subject->Notify(NotifyBeforeChange, 0);
    EXPECT_EQ(log, NoticeLog({ Direct(observers[0], 1), Direct(observers[1], 1), Direct(observers[2], 1) }));
}

TEST_F(NotifierTest, SubjectThatDiesLeavesItsObserversUsable)
{
    subject->Release();
    subjectDestroyed = true;
    auto next = adopt(new ScriptedObserver(log));
    next->AddObserver(observers[0], 0);
    log.clear();
    next->Notify(NotifyAfterChange, 0);
    EXPECT_EQ(log.size(), 1u);
}

TEST(ChangeNotifierTest, DeepObservationQueryEndsOnMutualObservers)
{
    NoticeLog log;
    auto a = adopt(new ScriptedObserver(log));
    auto b = adopt(new ScriptedObserver(log));
    auto c = adopt(new ScriptedObserver(log));
    a->AddObserver(b, 0);
    b->AddObserver(a, 0);
    b->AddObserver(c, 0);
    // FALSE asks about direct observers only. TRUE follows observers of observers, so a reaches c
    // through b, and the search for the stranger must end although a and b lead back to each
    // other.
    EXPECT_TRUE(a->IsObservedBy(b, FALSE));
    EXPECT_FALSE(a->IsObservedBy(c, FALSE));
    EXPECT_TRUE(a->IsObservedBy(c, TRUE));
    EXPECT_FALSE(c->IsObservedBy(a, TRUE));
    EXPECT_FALSE(a->IsObservedBy(nullptr, TRUE));
    auto stranger = adopt(new ScriptedObserver(log));
    EXPECT_FALSE(a->IsObservedBy(stranger, TRUE));
}

TEST(ChangeNotifierTest, LoadedObjectBelongsOnlyToItsHolders)
{
    NoticeLog log;
    bool destroyed = false;
    auto* object = new ScriptedObserver(log, &destroyed);
    LoadBytes({}, [object](CArchive& ar) { object->SerializeBase(ar); });
    // A load takes away the reference the object was created with, yet does not destroy it; the
    // next AddRef and Release pair does. Storing leaves the count at 1.
    EXPECT_EQ(object->GetRefCount(), 0);
    object->AddRef();
    object->Release();
    EXPECT_TRUE(destroyed);

    auto stored = adopt(new ScriptedObserver(log));
    EXPECT_TRUE(StoreBytes([&stored](CArchive& ar) { stored->SerializeBase(ar); }).empty());
    EXPECT_EQ(stored->GetRefCount(), 1);
}

TEST(ChangeNotifierTest, CopyStartsAfresh)
{
    NoticeLog log;
    auto original = adopt(new ScriptedObserver(log));
    auto observer = adopt(new ScriptedObserver(log));
    original->AddObserver(observer, 0);
    original->AddRef();
    original->EnableNotices(FALSE);

    class Copyable : public ChangeNotifier {
    public:
        explicit Copyable(const ChangeNotifier& other)
            : ChangeNotifier(other)
        {
        }
    };
    // The original has two references, one observer and notices off at this point. None of it
    // passes to the copy, which starts with one reference, notices on and an empty list.
    auto copy = adopt(new Copyable(*original));
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_TRUE(copy->AreNoticesEnabled());
    EXPECT_FALSE(copy->HasObservers());
    copy = nullptr;
    original->Release();
}

} // namespace
