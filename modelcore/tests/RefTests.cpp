/*
 * Follows the count of one watched object while Ref holders copy, move, swap, leak and drop it,
 * and checks when its released notice and its destruction come. The watcher observes the object,
 * so the notice shows in the log or runs a reaction in the middle of the release. Taking a new
 * object with adopt keeps its count at 1, while building a Ref from a raw pointer adds a
 * reference.
 */
#include <gtest/gtest.h>

#include <utility>

#include "ScriptedObserver.h"
#include "modelcore/Ref.h"

using namespace model_test;

namespace {

// A watched object and the observer that hears its released notice.
class RefTest : public testing::Test {
protected:
    void SetUp() override
    {
        object = adopt(new ScriptedObserver(log, &destroyed));
        object->AddObserver(watcher.Get(), 0);
        log.clear();
    }

    // The log and the flag are declared before the holders and so outlive them: an object released
    // with the fixture can still write to both.
    NoticeLog log;
    bool destroyed = false;
    Ref<ScriptedObserver> watcher = adopt(new ScriptedObserver(log));
    Ref<ScriptedObserver> object;
};

TEST_F(RefTest, CountsFollowCopiesMovesAndAssignments)
{
    ScriptedObserver* raw = object;
    struct Step {
        const char* what;
        std::function<void(Ref<ScriptedObserver>& a, Ref<ScriptedObserver>& b)> run;
        LONG count;
    };
    Ref<ScriptedObserver> a;
    Ref<ScriptedObserver> b;
    const Step steps[] = {
        { "copy construct", [&](auto& x, auto&) { x = Ref(object); }, 2 },
        { "copy assign", [&](auto& x, auto& y) { y = x; }, 3 },
        { "self assign", [&](auto& x, auto&) { x = *&x; }, 3 },
        { "move assign", [&](auto& x, auto& y) { y = std::move(x); }, 2 },
        { "move from empty", [&](auto& x, auto& y) { y = std::move(x); }, 1 },
        { "raw construct", [&](auto& x, auto&) { x = Ref<ScriptedObserver>(raw); }, 2 },
        { "reset", [&](auto& x, auto&) { x.Reset(); }, 1 },
        { "null assign", [&](auto& x, auto&) { x = nullptr; }, 1 },
        { "swap", [&](auto& x, auto&) { x.Swap(object); }, 1 },
        { "swap back", [&](auto& x, auto&) { x.Swap(object); }, 1 },
    };
    for (const Step& step : steps) {
        // The steps share a and b, so each count builds on the last. With one reference in the
        // fixture, two copies make 3, the move drops b's old one for 2, and moving from the now
        // empty a clears b for 1.
        step.run(a, b);
        EXPECT_EQ(raw->GetRefCount(), step.count) << step.what;
    }
    EXPECT_EQ(object.Get(), raw);
    EXPECT_TRUE(log.empty());
}

TEST_F(RefTest, TheLastHolderGoingSendsTheReleasedNoticeWithTheHolderAlreadyEmpty)
{
    Ref<ChangeNotifier> base = object;
    // Starts out non-null, so finding null at the end proves that the reaction ran and saw the
    // holder already empty.
    ChangeNotifier* seenInHolder = object;
    watcher->m_reaction = [&](ChangeNotifier*, int code) {
        if (code == NotifyReleased)
            seenInHolder = base.Get();
    };
    object = nullptr;
    EXPECT_FALSE(destroyed);
    base.Reset();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(seenInHolder, nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].code, NotifyReleased);
}

TEST_F(RefTest, ALeakedReferenceIsTheCallersAndAdoptTakesItBack)
{
    // Leaking empties the holder without lowering the count; adopting the pointer takes that same
    // reference over, so it stays at 1.
    ScriptedObserver* leaked = object.Leak();
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(leaked->GetRefCount(), 1);
    {
        Ref<ChangeNotifier> again = adopt<ChangeNotifier>(leaked);
        EXPECT_EQ(leaked->GetRefCount(), 1);
    }
    EXPECT_TRUE(destroyed);
}

TEST_F(RefTest, AHolderTakenDuringTheReleasedNoticeKeepsTheObject)
{
    Ref<ScriptedObserver> rescued;
    ScriptedObserver* raw = object;
    watcher->m_reaction = [&](ChangeNotifier*, int code) {
        if (code == NotifyReleased)
            rescued = Ref(raw);
    };
    object.Reset();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(rescued->GetRefCount(), 1);
    // Left in place, the reaction would take a new holder at the next released notice and keep the
    // object alive again.
    watcher->m_reaction = nullptr;
    rescued.Reset();
    EXPECT_TRUE(destroyed);
}

} // namespace
