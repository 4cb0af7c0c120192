/*
 * Checks how an AnimationController draws, pauses, forwards commands, reports changes, copies
 * itself and goes through an archive. Most tests share a fixture whose two listed items write each
 * call into one log, so an expected log shows both which items were reached and in what order.
 * Pauses are counted by a RecordingShow that is the current show while it lives; a test without
 * one runs with no show at all. The storage tests compare against bytes built by hand, which ties
 * them to the order in which the controller writes its fields.
 */
#include <gtest/gtest.h>

#include "AnimationFixtures.h"
#include "docmodel/AnimationController.h"
#include "modelcore/ModelUnits.h"
#include "modelcore/PlayCommand.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"
#include "modelcore/tests/ScriptedObserver.h"
#include "render/DrawRequest.h"

using namespace model_test;

namespace {

constexpr LONG Unit = ModelUnitScale;

using Log = std::vector<std::string>;

// An item spanning 0:00:01 to 0:00:05 under a controller with one listed item in each list.
class AnimationControllerTest : public testing::Test {
protected:
    // The controller is given m_pItem as its target, while the two recording items go into its
    // first list (FALSE) and second list (TRUE). Clearing the locals drops the test's own hold on
    // them, so the lists have to keep them alive for the later calls.
    void SetUp() override
    {
        m_pItem = adopt(new TimelineItem);
        m_pItem->SetStartTime(&m_start);
        m_pController = adopt(new AnimationController(m_pItem));
        auto first = adopt(new RecordingItem(m_log, "first"));
        auto second = adopt(new RecordingItem(m_log, "second"));
        m_pController->AddItem(first, FALSE);
        m_pController->AddItem(second, TRUE);
        first = nullptr;
        second = nullptr;
        // Draw answers FALSE without this flag. DrawFlagAnimate is needed as well and is already
        // set in a fresh request, as DrawDecisions shows by clearing it.
        m_request.m_dwFlags |= DrawFlagPlayback;
    }

    // Draws at the time; answers the controller's answer and what the listed items logged.
    std::pair<BOOL, Log> DrawAt(const TimeValue& t)
    {
        m_log.clear();
        // The request keeps this pointer after the return, so the time passed in must live until
        // the request is given another one or is no longer used.
        m_request.m_pT1 = &t;
        BOOL answer = m_pController->Draw(&m_request);
        return { answer, m_log };
    }

    // Members are destroyed in reverse order, so the controller and its listed items go before
    // m_log, to which those items hold a plain reference.
    TimeValue m_start { 0, 0, 1 };
    Log m_log;
    DrawRequest m_request { nullptr };
    Ref<TimelineItem> m_pItem;
    Ref<AnimationController> m_pController;
};

// TRUE means that the controller has dealt with the draw, even when the time lies outside the
// item's span and nothing is drawn, as at 0:00:00 and 0:00:06. FALSE is the answer when the time,
// the playback flag or the animate flag is missing.
TEST_F(AnimationControllerTest, DrawDecisions)
{
    RECT bounds = { 1, 2, 3, 4 };
    m_request.m_pBounds = &bounds;
    TimeValue inside(0, 0, 2);
    TimeValue before;
    TimeValue after(0, 0, 6);
    EXPECT_EQ(DrawAt(inside), (std::pair<BOOL, Log> { TRUE, { "first draw" } }));
    // The caller's bounds pointer must be in the request again once the draw returns.
    EXPECT_EQ(m_request.m_pBounds, &bounds);
    m_pController->EnableSecondList(TRUE);
    EXPECT_EQ(DrawAt(inside), (std::pair<BOOL, Log> { TRUE, { "first draw", "second draw" } }));
    EXPECT_EQ(DrawAt(before), (std::pair<BOOL, Log> { TRUE, {} }));
    EXPECT_EQ(DrawAt(after), (std::pair<BOOL, Log> { TRUE, {} }));

    // Draw is called directly here because DrawAt would put a time back into the request.
    m_request.m_pT1 = nullptr;
    EXPECT_FALSE(m_pController->Draw(&m_request));
    m_request.m_dwFlags &= ~DWORD(DrawFlagPlayback);
    EXPECT_EQ(DrawAt(inside), (std::pair<BOOL, Log> { FALSE, {} }));
    // Playback is restored first, so that the FALSE below comes from the missing animate flag
    // alone.
    m_request.m_dwFlags |= DrawFlagPlayback;
    m_request.m_dwFlags &= ~DWORD(DrawFlagAnimate);
    EXPECT_EQ(DrawAt(inside), (std::pair<BOOL, Log> { FALSE, {} }));
}

// The start command opens a run, the first draw at the item's start asks for the pause, and
// further draws in that run ask for none, even after a jump back to the start.
TEST_F(AnimationControllerTest, PausesOncePerRunAtTheItemsStart)
{
    RecordingShow show;
    m_pController->SetPauseMode(AnimationController::PauseAtStart);
    m_pController->HandleEvent(PlayStart, &m_request);
    // Until a draw sets it, the first pause time lies far beyond any time drawn here.
    EXPECT_EQ(m_pController->GetFirstPauseTime().GetHours(), 9989);
    TimeValue next = TimeValue::Add(m_start, Frames(1));
    TimeValue later = TimeValue::Add(m_start, Frames(2));
    struct Draw {
        const TimeValue* t;
        Log drawn;
        // The total since the show was created, not the pauses of this one draw, so it stays at 1
        // down the table.
        size_t pauses;
    } draws[] = {
        { &m_start, { "first draw" }, 1 },
        { &next, { "first draw" }, 1 },
        // A second draw of the same frame, and a jump back, draw none of the items.
        { &next, {}, 1 },
        { &m_start, { "first draw" }, 1 },
        { &next, {}, 1 },
        { &later, { "first draw" }, 1 },
    };
    for (const Draw& draw : draws) {
        EXPECT_EQ(DrawAt(*draw.t), (std::pair<BOOL, Log> { TRUE, draw.drawn })) << draw.t->GetFrames();
        EXPECT_EQ(show.m_pauses.size(), draw.pauses) << draw.t->GetFrames();
    }
    EXPECT_EQ(show.m_pauses, std::vector<BOOL> { TRUE });

    // A new run pauses again.
    m_pController->HandleEvent(PlayStart, &m_request);
    // The same start time that added no pause when revisited within the first run brings the total
    // to 2 now, because the start command reopened the cycle.
    DrawAt(m_start);
    EXPECT_EQ(show.m_pauses.size(), 2u);
}

// The limit counts the periodic pauses and leaves out the one at the start. With a period of 3
// frames and a limit of 2, frame 0 gives the first pause, and frames 3 and 6 give the two counted
// ones. Frame 9 would be next, but the limit is used up, so the total stays at 3 while
// GetPauseCount answers 2.
TEST_F(AnimationControllerTest, CounterPausesEveryPeriodUpToTheLimit)
{
    RecordingShow show;
    m_pController->SetPauseMode(AnimationController::PauseAtStart);
    m_pController->SetPausePeriod(Frames(3));
    m_pController->SetPauseLimit(2);
    m_pController->HandleEvent(PlayStart, &m_request);
    std::vector<size_t> pausesAfter;
    for (LONG frame = 0; frame <= 9; ++frame) {
        TimeValue t = TimeValue::Add(m_start, Frames(frame));
        DrawAt(t);
        pausesAfter.push_back(show.m_pauses.size());
    }
    EXPECT_EQ(pausesAfter, (std::vector<size_t> { 1, 1, 1, 2, 2, 2, 3, 3, 3, 3 }));
    EXPECT_EQ(m_pController->GetPauseCount(), 2);
}

// With no current show, the first pause time is still recorded, but the count ends at the limit of
// 5 after just two draws. That closes the cycle, so the next frame draws its item normally
// although a whole period of one frame has passed.
TEST_F(AnimationControllerTest, WithoutARunningShowNothingPauses)
{
    m_pController->SetPauseMode(AnimationController::PauseAtStart);
    m_pController->SetPausePeriod(Frames(1));
    m_pController->SetPauseLimit(5);
    m_pController->HandleEvent(PlayStart, &m_request);
    DrawAt(m_start);
    EXPECT_TRUE(m_pController->GetFirstPauseTime().IsSameAs(m_start));
    TimeValue next = TimeValue::Add(m_start, Frames(1));
    EXPECT_EQ(DrawAt(next), (std::pair<BOOL, Log> { TRUE, { "first draw" } }));
    EXPECT_EQ(m_pController->GetPauseCount(), 5);
}

TEST_F(AnimationControllerTest, PauseModeZeroOnlyDrawsTheItems)
{
    RecordingShow show;
    m_pController->HandleEvent(PlayStart, &m_request);
    EXPECT_EQ(DrawAt(m_start), (std::pair<BOOL, Log> { TRUE, { "first draw" } }));
    // A repeated draw of the same time draws the item again in this mode, whereas a run with
    // PauseAtStart can leave the repeat empty.
    EXPECT_EQ(DrawAt(m_start), (std::pair<BOOL, Log> { TRUE, { "first draw" } }));
    EXPECT_TRUE(show.m_pauses.empty());
    // The period exists only while a pause mode is set: it is null in mode 0, a zero time once
    // PauseAtStart is chosen, and null again after the return to mode 0. Callers have to check the
    // pointer before using it.
    EXPECT_EQ(m_pController->GetPausePeriod(), nullptr);
    m_pController->SetPauseMode(AnimationController::PauseAtStart);
    EXPECT_TRUE(m_pController->GetPausePeriod()->IsSameAs(TimeValue()));
    m_pController->SetPauseMode(0);
    EXPECT_EQ(m_pController->GetPausePeriod(), nullptr);
}

// The other commands are answered TRUE without reaching an item. RecordingItem logs the number of
// the command, so the 1 in the expected entries is PlayStart. The second list hears it only while
// enabled, and after the first list.
TEST_F(AnimationControllerTest, OnlyTheStartCommandReachesTheItems)
{
    for (int command : { PlayStop, PlayPause, PlayResume, PlayRefresh, PlayReset })
        EXPECT_TRUE(m_pController->HandleEvent(command, &m_request));
    EXPECT_TRUE(m_log.empty());
    m_pController->HandleEvent(PlayStart, &m_request);
    EXPECT_EQ(m_log, (Log { "first event 1" }));
    m_pController->EnableSecondList(TRUE);
    m_log.clear();
    m_pController->HandleEvent(PlayStart, &m_request);
    EXPECT_EQ(m_log, (Log { "first event 1", "second event 1" }));
}

// The step runs from 0:00:00 to the item's start at 0:00:01. RecordingItem::Update only logs, so
// the area from 0 to 10 found invalid in the window is not the listed item's doing.
TEST_F(AnimationControllerTest, TimeStepsGoOnToTheItems)
{
    InvalidationWindow window;
    m_request.m_hWindow = window.Handle();
    TimeValue before;
    m_request.m_pT0 = &before;
    m_request.m_pT1 = &m_start;
    EXPECT_TRUE(m_pController->Update(&m_request, TRUE, 0, 0));
    EXPECT_EQ(m_log, (Log { "first update" }));
    RECT invalidated = window.TakeInvalidated();
    EXPECT_EQ(invalidated.left, 0);
    EXPECT_EQ(invalidated.right, 10);
}

// The item passes its calls to the controller, which passes them on to its list, where it finds
// the same item again. Both calls must still return TRUE instead of going round without end.
TEST_F(AnimationControllerTest, AControllerListingItsOwnItemStepsItOnce)
{
    auto item = adopt(new TimelineItem);
    auto controller = adopt(new AnimationController(item));
    item->SetController(controller, TRUE);
    controller->AddItem(item, FALSE);
    TimeValue t0;
    TimeValue t1 = Frames(1);
    m_request.m_pT0 = &t0;
    m_request.m_pT1 = &t1;
    EXPECT_TRUE(item->Update(&m_request));
    EXPECT_TRUE(item->HandleEvent(PlayStart, &m_request));
    // The item and its controller refer to each other here, so the list is emptied before the two
    // locals are let go.
    controller->ClearContents();
    controller = nullptr;
    item = nullptr;
}

TEST_F(AnimationControllerTest, PhaseDurationsAreUndoableProperties)
{
    NoticeLog log;
    auto observer = adopt(new ScriptedObserver(log));
    m_pController->AddObserver(observer);
    // Drops anything logged while the observer was being added, so the comparison below covers the
    // property changes alone.
    log.clear();
    EXPECT_FALSE(m_pController->IsChanged());
    // The copy belongs to the caller. It holds the zero duration; the setter then makes the
    // controller's value 2 seconds, and the swap exchanges the two, which leaves 2 seconds in the
    // handle for a redo. It has to be freed under the same property number.
    PropertyHandle saved = m_pController->GetPropertyCopy(AnimationController::PropFirstPhaseDuration);
    m_pController->SetFirstPhaseDuration(TimeValue(0, 0, 2));
    m_pController->SwapProperty(AnimationController::PropFirstPhaseDuration, &saved);
    EXPECT_TRUE(m_pController->GetFirstPhaseDuration().IsSameAs(TimeValue()));
    EXPECT_TRUE(static_cast<TimeValue*>(saved)->IsSameAs(TimeValue(0, 0, 2)));
    m_pController->FreePropertyCopy(AnimationController::PropFirstPhaseDuration, saved);
    EXPECT_TRUE(m_pController->IsChanged());
    // The setter and the swap together produce a single pair of notices, before and after.
    EXPECT_EQ(log,
        (NoticeLog { { observer, m_pController, NotifyBeforeChange, ChangeProperty, m_pController, true },
            { observer, m_pController, NotifyAfterChange, ChangeProperty, m_pController, true } }));
    // The observer is taken off the controller before the test gives up its own reference to it.
    m_pController->RemoveObserver(observer);
    observer = nullptr;

    m_pController->SetSecondPhaseDuration(TimeValue(0, 0, 3));
    EXPECT_TRUE(m_pController->GetSecondPhaseDuration().IsSameAs(TimeValue(0, 0, 3)));
}

// Only a finished change of a property marks the controller; the notice before the change and a
// change of a base property leave it unmarked.
TEST(AnimationControllerChangeTest, FinishedItemChangesMarkTheController)
{
    struct Case {
        int code;
        LONG argument;
        bool changed;
    } cases[] = { { NotifyAfterChange, ChangeProperty, true }, { NotifyBeforeChange, ChangeProperty, false },
        { NotifyAfterChange, ChangeBaseProperty, false } };
    for (const Case& c : cases) {
        // Each case needs a new controller, since a mark set by an earlier case would still be
        // there.
        auto controller = adopt(new AnimationController);
        controller->OnNotify(nullptr, c.code, c.argument, nullptr);
        EXPECT_EQ(controller->IsChanged() != FALSE, c.changed) << c.code << " " << c.argument;
    }
    auto controller = adopt(new AnimationController);
    TimeValue t;
    controller->SetPositionKeyAt({ 1, 1 }, &t);
    EXPECT_TRUE(controller->IsChanged());
    controller = nullptr;
}

// A copy takes over the settings and the target, but neither the listed items nor the state of the
// current run.
TEST_F(AnimationControllerTest, CopiesStartWithoutListsAndWithAClosedPauseCycle)
{
    m_pController->SetPauseMode(AnimationController::PauseAtStart);
    m_pController->SetPausePeriod(Frames(4));
    m_pController->SetPauseLimit(3);
    m_pController->EnableSecondList(TRUE);
    m_pController->SetFirstPhaseDuration(TimeValue(0, 0, 1));
    m_pController->SetBasePosition({ 7, 8 });
    // Moves the source's first pause time away from zero, so the zero found in the copy proves
    // that it was not copied.
    m_pController->HandleEvent(PlayStart, &m_request);
    // Clone answers a plain pointer, and the Release at the end of the test gives it up.
    PathMotion* clone = m_pController->Clone();
    ASSERT_TRUE(clone->IsKindOf(RUNTIME_CLASS(AnimationController)));
    auto* copy = static_cast<AnimationController*>(clone);
    EXPECT_EQ(copy->GetFirstItems().GetCount(), 0);
    EXPECT_EQ(copy->GetSecondItems().GetCount(), 0);
    EXPECT_TRUE(copy->GetFirstPauseTime().IsSameAs(TimeValue()));
    EXPECT_EQ(copy->GetPauseMode(), AnimationController::PauseAtStart);
    EXPECT_TRUE(copy->GetPausePeriod()->IsSameAs(Frames(4)));
    // The period is held by pointer, so the copy needs one of its own; changing or clearing the
    // source's period must not touch it.
    EXPECT_NE(copy->GetPausePeriod(), m_pController->GetPausePeriod());
    EXPECT_EQ(copy->GetPauseLimit(), 3);
    EXPECT_TRUE(copy->IsSecondListEnabled());
    EXPECT_TRUE(copy->GetFirstPhaseDuration().IsSameAs(TimeValue(0, 0, 1)));
    EXPECT_TRUE(copy->GetBasePosition().x == 7);
    EXPECT_EQ(copy->GetTarget(), m_pItem);
    EXPECT_TRUE(copy->CopyFrom(m_pItem));
    EXPECT_FALSE(copy->CopyFrom(nullptr));

    // Clearing the contents drops the lists and the limit.
    m_pController->ClearContents();
    EXPECT_EQ(m_pController->GetFirstItems().GetCount(), 0);
    EXPECT_EQ(m_pController->GetPauseLimit(), 0);
    copy->Release();
}

// A default controller, optionally with one effect named in both effect slots.
Bytes DefaultControllerBytes(bool withEffect = false)
{
    Bytes bytes;
    // The archive carries no field names, so these values have to follow the order and widths that
    // Serialize uses. A change to the stored form has to be made here too.
    AppendWord(bytes, 0);
    AppendWord(bytes, 0);
    AppendWord(bytes, 0);
    AppendWord(bytes, 0);
    AppendLongs(bytes, { 1, 0, 0, -1, 1, 0, 0, 1, 0, 0, -1 });
    AppendWord(bytes, 0);
    AppendLong(bytes, 0);
    AppendWord(bytes, 0);
    AppendLong(bytes, 0);
    AppendLongs(bytes, { 0, 0, Unit, Unit });
    AppendWord(bytes, 0);
    AppendLong(bytes, 0);
    AppendLongs(bytes, { 0, 4, 4, 0, 0, 0, 0, 6, 6, 0, 0, 0, 0, 6, 6, 0, 0, 0, 0, 0, 0, 1 });
    if (withEffect) {
        // The first slot stores the whole effect, with the 3 as the seconds of its duration. In an
        // MFC archive the new class takes index 1 and the object index 2, so the word 2 in the
        // second slot refers back to the same effect.
        AppendNewClass(bytes, "StubEffect");
        AppendLongs(bytes, { 0, 0, 3, 0 });
        AppendWord(bytes, 2);
    } else {
        // A null object pointer is stored as a zero word, one for each empty slot.
        AppendWord(bytes, 0);
        AppendWord(bytes, 0);
    }
    AppendLongs(bytes, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
    AppendFloat(bytes, float(10.0 / FramesPerSecond));
    return bytes;
}

TEST(AnimationControllerStoreTest, StoredFormOfADefaultController)
{
    auto controller = adopt(new AnimationController);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { controller->Serialize(ar); }), DefaultControllerBytes());
    controller = nullptr;

    // The load leaves the object without references; the holder's release then destroys it.
    auto loaded = adopt(new AnimationController);
    EXPECT_EQ(LoadBytes(DefaultControllerBytes(), [&](CArchive& ar) { loaded->Serialize(ar); }), 0u);
    // Loading counts as a change, unlike the freshly built controller in the phase duration test,
    // which starts unmarked.
    EXPECT_TRUE(loaded->IsChanged());
    EXPECT_EQ(loaded->GetRefCount(), 0);
}

TEST(AnimationControllerStoreTest, LoadedEffectsAreReferencedAndCopiesCloneThem)
{
    auto loaded = adopt(new AnimationController);
    Bytes stored = DefaultControllerBytes(true);
    EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { loaded->Serialize(ar); }), 0u);
    TransitionEffect* effect = loaded->GetFirstEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(loaded->GetSecondEffect(), effect);
    // One reference for each slot, although the archive held the effect only once.
    EXPECT_EQ(effect->GetRefCount(), 2);
    // A load leaves the scale table to be built at its first use.
    loaded->ScaleAt(nullptr);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { loaded->Serialize(ar); }), stored);

    auto copy = adopt(new AnimationController(*loaded));
    // The copy clones the effect once per slot, so the one shared effect becomes two separate
    // objects with one reference each.
    EXPECT_NE(copy->GetFirstEffect(), effect);
    EXPECT_NE(copy->GetSecondEffect(), copy->GetFirstEffect());
    EXPECT_TRUE(copy->GetFirstEffect()->GetDuration().IsSameAs(TimeValue(0, 0, 3)));
    EXPECT_EQ(copy->GetFirstEffect()->GetRefCount(), 1);
    copy = nullptr;
    loaded = nullptr;
}

TEST_F(AnimationControllerTest, RoundTripsWithAndWithoutTheKindFlag)
{
    m_pController->SetPauseMode(AnimationController::PauseAtStart);
    m_pController->SetPausePeriod(Frames(4));
    m_pController->EnableSecondList(TRUE);
    m_pController->SetSecondPhaseDuration(TimeValue(0, 0, 2));
    CDocument document;
    for (bool withKindFlag : { false, true }) {
        Bytes stored = StoreBytes([&](CArchive& ar) {
            // Whether the archive has a document decides whether the two lists are stored, so the
            // load below must use the same setting as the store to read the bytes correctly.
            ar.m_pDocument = withKindFlag ? &document : nullptr;
            m_pController->Serialize(ar);
        });
        auto loaded = adopt(new AnimationController);
        EXPECT_EQ(LoadBytes(stored,
                      [&](CArchive& ar) {
                          ar.m_pDocument = withKindFlag ? &document : nullptr;
                          loaded->Serialize(ar);
                      }),
            0u);
        EXPECT_EQ(loaded->GetPauseMode(), AnimationController::PauseAtStart);
        // The pause period is not stored.
        EXPECT_TRUE(loaded->GetPausePeriod()->IsSameAs(TimeValue()));
        EXPECT_TRUE(loaded->GetSecondPhaseDuration().IsSameAs(TimeValue(0, 0, 2)));
        EXPECT_TRUE(loaded->GetTarget()->IsKindOf(RUNTIME_CLASS(TimelineItem)));
        EXPECT_EQ(loaded->GetFirstItems().GetCount(), withKindFlag ? 1 : 0);
        EXPECT_EQ(loaded->GetSecondItems().GetCount(), withKindFlag ? 1 : 0);
        if (withKindFlag) {
            // RecordingItem declares no serial class of its own, so it is stored under the class
            // of its base and comes back as a plain TimelineItem.
            EXPECT_EQ(loaded->GetFirstItems().GetAt(0)->GetRuntimeClass(), RUNTIME_CLASS(TimelineItem));
            EXPECT_EQ(static_cast<TimelineItem*>(loaded->GetFirstItems().GetAt(0))->GetRefCount(), 1);
        }
        Bytes again = StoreBytes([&](CArchive& ar) {
            ar.m_pDocument = withKindFlag ? &document : nullptr;
            loaded->Serialize(ar);
        });
        EXPECT_EQ(again.size(), stored.size()) << withKindFlag;
        // The pointer is fetched while the controller still exists, and the target outlives it.
        // Taking one reference and dropping it lets the item destroy itself when its count returns
        // to zero.
        TimelineItem* target = loaded->GetTarget();
        loaded = nullptr;
        target->AddRef();
        target->Release();
    }
}

} // namespace
