/*
 * Tests how a TransitionEffect turns a time into a step number, and how its parameters come
 * through property swaps, undo, storing, loading and cloning. TestEffect sets the parameters
 * directly, and most tests start from 10 frames in 4 steps. The value that ties them together is
 * the frames per step, the duration divided by the step count, which has to agree with both after
 * each kind of change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TransitionTestSupport.h"
#include "modelcore/ChangeHistoryList.h"
#include "modelcore/ChangeStep.h"
#include "render/TransitionEffect.h"

using namespace transition_test;

namespace {

// An effect set up directly: duration in frames, step count, and whether it counts forward.
class TestEffect : public TransitionEffect {
public:
    // The duration goes in before the step count, so the frames per step are settled from both: 10
    // frames in 4 steps give 2.5.
    TestEffect(LONG frames, int steps, BOOL isInEffect = TRUE)
    {
        m_bIsInEffect = isInEffect;
        SetDuration(TimeValue(0, 0, 0, frames));
        SetStepCount(steps);
    }
    // Puts the effect in the state of having drawn, without a renderer, so a test can see whether
    // loading clears it.
    void SetDrawingState(LONG lastStep, const RECT& target)
    {
        m_nLastStep = lastStep;
        m_rcTarget = target;
    }
};

// Logs the notices an effect sends.
class NoticeLog : public ChangeNotifier {
public:
    // Keeps code and argument in order of arrival and drops the sender, so a test can compare the
    // whole sequence at once.
    void OnNotify(ChangeNotifier*, int code, LONG argument) override
    {
        notices.push_back({ code, argument });
    }
    std::vector<std::pair<int, LONG>> notices;
};

TimeValue Frames(LONG frames)
{
    return TimeValue(0, 0, 0, frames);
}

} // namespace

TEST(TransitionEffect, StepOfATime)
{
    // Forward, the expected step is the whole part of frames / framesPerStep plus one, held at the
    // step count: frame 3 gives 3 / 2.5 = 1.2, so step 2, and frame 10 would give 5 but stays at
    // 4. Counting down applies the same rule to the time left, so frame 5 of 10 is step 3 both
    // ways. With 3 frames in 6 steps, frame 1 gives 1 / 0.5 + 1 = 3.
    struct Case {
        LONG durationFrames;
        int steps;
        BOOL isInEffect;
        LONG frames;
        int step;
    } cases[] = {
        // A new effect has no frames per step: every time is step 0.
        { 0, 1, TRUE, 0, 0 },
        { 0, 1, TRUE, 5, 0 },
        // 10 frames in 4 steps of 2.5: a new step every 2.5 frames, the first frame is step 1.
        { 10, 4, TRUE, 0, 1 },
        { 10, 4, TRUE, 2, 1 },
        { 10, 4, TRUE, 3, 2 },
        { 10, 4, TRUE, 5, 3 },
        { 10, 4, TRUE, 8, 4 },
        { 10, 4, TRUE, 10, 4 },
        { 10, 4, TRUE, 40, 4 },
        // Counting down: the start is the last step, the full duration the first.
        { 10, 4, FALSE, 0, 4 },
        { 10, 4, FALSE, 5, 3 },
        { 10, 4, FALSE, 10, 1 },
        { 10, 4, FALSE, 30, 1 },
        // More steps than frames skip steps.
        { 3, 6, TRUE, 1, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.durationFrames << " frames, " << c.steps << " steps, in "
                                        << c.isInEffect << ", at " << c.frames);
        TestEffect effect(c.durationFrames, c.steps, c.isInEffect);
        TimeValue t = Frames(c.frames);
        EXPECT_EQ(effect.StepAt(&t), c.step);
    }
    TestEffect effect(10, 4);
    EXPECT_FLOAT_EQ(effect.GetFramesPerStep(), 2.5f);
    // Without a time the answer is 0, the same as for an effect with no duration, and not the
    // first step.
    EXPECT_EQ(effect.StepAt(nullptr), 0);
}

TEST(TransitionEffect, WhetherTheStepChanges)
{
    // Times within the duration are compared by step: frames 0 and 2 are both step 1, while 2 and
    // 3 are steps 1 and 2. Crossing the end counts as a change even where the step number is the
    // same, as from 10 to 11, which are both step 4.
    struct Case {
        LONG durationFrames;
        int steps;
        LONG t0, t1;
        bool changes;
    } cases[] = {
        // Zero duration: only leaving the duration changes anything.
        { 0, 1, 0, 0, false },
        { 0, 1, 0, 1, true },
        { 0, 1, 1, 0, true },
        { 0, 1, 1, 2, false },
        { 10, 4, 0, 2, false },
        { 10, 4, 2, 3, true },
        { 10, 4, 10, 11, true },
        // Both beyond the duration: no change, however far apart.
        { 10, 4, 11, 30, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.durationFrames << " frames, from " << c.t0 << " to " << c.t1);
        TestEffect effect(c.durationFrames, c.steps);
        TimeValue t0 = Frames(c.t0), t1 = Frames(c.t1);
        EXPECT_EQ(effect.StepChanges(&t0, &t1), c.changes);
    }
    TestEffect effect(10, 4);
    TimeValue t = Frames(1);
    // With either time missing there is nothing to compare, and the answer is no change.
    EXPECT_FALSE(effect.StepChanges(nullptr, &t));
    EXPECT_FALSE(effect.StepChanges(&t, nullptr));
}

TEST(TransitionEffect, StepCountIsAtLeastOne)
{
    // Zero and negative counts are raised to 1, which also keeps the division for the frames per
    // step valid: 10 / 1 = 10.
    for (int n : { 0, -5, 1 }) {
        TestEffect effect(10, 4);
        effect.SetStepCount(n);
        EXPECT_EQ(effect.GetStepCount(), 1) << n;
        EXPECT_FLOAT_EQ(effect.GetFramesPerStep(), 10.0f) << n;
    }
    TransitionEffect fresh;
    EXPECT_EQ(fresh.GetStepCount(), 1);
    EXPECT_FLOAT_EQ(fresh.GetFramesPerStep(), 0.0f);
}

TEST(TransitionEffect, KindTableLookups)
{
    TransitionEffect effect;
    // Every code from 0 to 39 has its row.
    for (LONG kind = 0; kind <= TransitionEffect::RandomKind; ++kind) {
        // The second argument picks which of two numberings the value belongs to. In numbering 1
        // the value is the kind plus 3200, so 3207 is kind 7; in numbering 0, tried below, 6 is
        // kind 5 and 1 is the random kind.
        ASSERT_TRUE(effect.SetTypeByValue(3200 + kind, 1)) << kind;
        EXPECT_EQ(effect.GetEffectKind(), kind);
        EXPECT_EQ(effect.GetTypeValue(1), 3200 + kind);
    }
    ASSERT_TRUE(effect.SetTypeByValue(6, 0));
    EXPECT_EQ(effect.GetEffectKind(), 5);
    EXPECT_EQ(effect.GetTypeValue(0), 6);
    ASSERT_TRUE(effect.SetTypeByValue(1, 0));
    EXPECT_EQ(effect.GetEffectKind(), TransitionEffect::RandomKind);
    // An unknown value is refused and leaves the kind set before it in place.
    EXPECT_FALSE(effect.SetTypeByValue(9999, 1));
    EXPECT_EQ(effect.GetEffectKind(), TransitionEffect::RandomKind);
}

TEST(TransitionEffect, PropertiesSwapWithNotices)
{
    TestEffect effect(10, 4);
    NoticeLog log;
    effect.AddObserver(&log);
    // Only notices sent from here on are compared, whatever attaching the log may have sent.
    log.notices.clear();

    PropertyHandle steps = effect.GetPropertyCopy(TransitionEffect::PropStepCount);
    EXPECT_EQ(PropertyCell<LONG>(steps), 4);
    PropertyCell<LONG>(steps) = 8;
    // The swap exchanges the two values: the effect takes 8 and the handle is left with the old 4,
    // so a second swap would put it back. The handle still has to be freed under the same property
    // id.
    effect.SwapProperty(TransitionEffect::PropStepCount, &steps);
    EXPECT_EQ(effect.GetStepCount(), 8);
    EXPECT_EQ(PropertyCell<LONG>(steps), 4);
    effect.FreePropertyCopy(TransitionEffect::PropStepCount, steps);
    std::vector<std::pair<int, LONG>> expected { { NotifyBeforeChange, ChangeProperty },
        { NotifyAfterChange, ChangeProperty } };
    // The swap alone accounts for both notices, one before and one after the change; taking and
    // freeing the copy send none.
    EXPECT_EQ(log.notices, expected);

    PropertyHandle duration = effect.GetPropertyCopy(TransitionEffect::PropDuration);
    *static_cast<TimeValue*>(duration) = Frames(20);
    effect.SwapProperty(TransitionEffect::PropDuration, &duration);
    EXPECT_TRUE(effect.GetDuration().IsSameAs(Frames(20)));
    EXPECT_TRUE(static_cast<TimeValue*>(duration)->IsSameAs(Frames(10)));
    effect.FreePropertyCopy(TransitionEffect::PropDuration, duration);

    PropertyHandle perStep = effect.GetPropertyCopy(TransitionEffect::PropFramesPerStep);
    // The effect now has 20 frames in 8 steps, which is 2.5 again.
    EXPECT_FLOAT_EQ(PropertyCell<float>(perStep), 2.5f);
    effect.FreePropertyCopy(TransitionEffect::PropFramesPerStep, perStep);
    // Ids the effect does not know go to the base, which knows none of these.
    EXPECT_EQ(effect.GetPropertyCopy(DocumentObject::PropOwner), nullptr);
    // The log is declared after the effect and so destroyed first; it is detached while both still
    // exist.
    effect.RemoveObserver(&log);
}

TEST(TransitionEffect, UndoRestoresTheStepCountAndFramesPerStep)
{
    auto* history = new ChangeHistoryList;
    auto* step = new ChangeStep;
    // The step has to be in the history before the effect changes, since SetStepCount records its
    // change there for Undo and Redo to play back.
    history->AddTail(step);
    auto* effect = new TestEffect(10, 4);
    effect->SetUndoContext(history);
    effect->SetStepCount(2);
    EXPECT_FLOAT_EQ(effect->GetFramesPerStep(), 5.0f);
    step->Undo();
    EXPECT_EQ(effect->GetStepCount(), 4);
    EXPECT_FLOAT_EQ(effect->GetFramesPerStep(), 2.5f);
    step->Redo();
    EXPECT_EQ(effect->GetStepCount(), 2);
    EXPECT_FLOAT_EQ(effect->GetFramesPerStep(), 5.0f);
    history->Clear();
    // References beyond the test's own are dropped first; the last one is released after the loop,
    // so the count is not read from an effect that is gone.
    while (effect->GetRefCount() > 1)
        effect->Release();
    effect->Release();
    delete history;
}

TEST(TransitionEffect, StoredForm)
{
    TestEffect effect(10, 4);
    effect.SetTypeByValue(3207, 1);
    Bytes expected;
    AppendLong(expected, 7);
    // 3207 in numbering 1 is kind 7, the first value written. The 9 further down is the length of
    // the class name, and the 4 among the closing values is the step count.
    AppendLong(expected, 0);
    // The duration as an object: new class, schema 1, its name, then its 16 bytes.
    AppendWord(expected, 0xFFFF);
    AppendWord(expected, 1);
    AppendWord(expected, 9);
    for (const char* c = "TimeValue"; *c; ++c)
        expected.push_back(BYTE(*c));
    TimeValue duration = effect.GetDuration();
    AppendLong(expected, duration.GetHours());
    AppendLong(expected, duration.GetMinutes());
    AppendLong(expected, duration.GetSeconds());
    // The fraction is stored as a 4-byte float, which with three LONGs makes up the 16 bytes.
    float fraction = float(duration.GetFraction());
    BYTE raw[4];
    std::memcpy(raw, &fraction, 4);
    expected.insert(expected.end(), raw, raw + 4);
    for (LONG value : { 1, 1, 1, 4, 0, 0 })
        AppendLong(expected, value);
    EXPECT_EQ(Store(effect), expected);
}

TEST(TransitionEffect, LoadingResetsTheDrawingState)
{
    TestEffect source(10, 4);
    Bytes bytes = Store(source);
    // Every parameter differs from the source, so a value left over from before the load would
    // show: 30 / 9 is about 3.33, not 2.5. The frames per step are not among the stored values and
    // have to be worked out on loading.
    TestEffect effect(30, 9);
    effect.SetDrawingState(3, RECT { 1, 2, 30, 40 });
    Load(effect, bytes);
    EXPECT_EQ(effect.GetLastStep(), 0);
    EXPECT_TRUE(IsRectEmpty(&effect.GetTargetRect()));
    EXPECT_EQ(effect.GetStepCount(), 4);
    EXPECT_FLOAT_EQ(effect.GetFramesPerStep(), 2.5f);
    EXPECT_EQ(effect.GetDuration().GetFrames(), 10);
}

TEST(TransitionEffect, AStoredEffectWithoutDurationFailsToLoad)
{
    Bytes bytes;
    AppendLong(bytes, 1);
    AppendLong(bytes, 0);
    // A zero tag where the duration object belongs reads as a null object; the remaining values
    // are well formed, so this alone makes the load fail.
    AppendWord(bytes, 0);
    for (LONG value : { 1, 1, 1, 4, 0, 0 })
        AppendLong(bytes, value);
    TestEffect effect(10, 4);
    EXPECT_EQ(ArchiveFailure([&] { Load(effect, bytes); }), CArchiveException::badIndex);
    // The effect keeps a duration to work with.
    EXPECT_TRUE(effect.GetDuration().IsSameAs(Frames(10)));
}

TEST(TransitionEffect, CloneCopiesTheParameters)
{
    TestEffect effect(10, 4, FALSE);
    effect.SetTypeByValue(3212, 1);
    TransitionEffect* copy = effect.Clone();
    EXPECT_EQ(copy->GetEffectKind(), 12);
    EXPECT_EQ(copy->GetStepCount(), 4);
    EXPECT_FALSE(copy->IsInEffect());
    EXPECT_FLOAT_EQ(copy->GetFramesPerStep(), 2.5f);
    EXPECT_TRUE(copy->GetDuration().IsSameAs(effect.GetDuration()));
    // The copy has a duration object of its own, so changing one effect's duration leaves the
    // other's alone.
    EXPECT_NE(&copy->GetDuration(), &effect.GetDuration());
    copy->Release();
}
