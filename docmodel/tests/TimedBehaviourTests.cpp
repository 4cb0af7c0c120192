/*
 * Checks who holds the start and end times that behaviours share with timeline items. A behaviour
 * made from an item points at the item's own TimeValue objects, and so does a copy of it, which is
 * why many checks compare pointers and not just values. The tests then store items and behaviours
 * in an archive and load them again, with the item in the same stream, without it, or with times
 * different from its motion's. Objects from ReadObject arrive without a reference, so a test
 * either wraps them in a Ref or ends them with ReleaseLoaded.
 */
#include <gtest/gtest.h>

#include "docmodel/FrameSelection.h"
#include "docmodel/ParamBehaviour.h"
#include "docmodel/PathMotion.h"
#include "docmodel/TimelineItem.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"

using namespace model_test;

namespace {

// Destroys an object that came from an archive with a reference count of 0: the count goes up to 1
// and back, and the Release that reaches 0 frees it.
void ReleaseLoaded(ChangeNotifier* object)
{
    object->AddRef();
    object->Release();
}

TEST(TimedBehaviourTest, WithoutOwnerNothingIsInForce)
{
    auto behaviour = adopt(new ParamBehaviour);
    EXPECT_EQ(behaviour->GetStart(), nullptr);
    EXPECT_EQ(behaviour->GetEnd(), nullptr);
    const TimeValue zero;
    const TimeValue later(0, 0, 3);
    // A null time is a valid argument as well and gives the same answers as a real one.
    for (const TimeValue* t : std::initializer_list<const TimeValue*> { nullptr, &zero, &later }) {
        EXPECT_FALSE(behaviour->IsInForceAt(t));
        EXPECT_TRUE(behaviour->RelativeTime(t).IsSameAs(zero));
    }
    behaviour = nullptr;
}

TEST(TimedBehaviourTest, OwnerTimesAreShared)
{
    auto item = adopt(new TimelineItem);
    auto behaviour = adopt(new TimedBehaviour(item));
    EXPECT_EQ(behaviour->GetStart(), item->GetStartTime());
    EXPECT_EQ(behaviour->GetEnd(), item->GetEndTime());
    // Being made from an item shares its times but does not make the item the owner.
    EXPECT_EQ(behaviour->GetOwner(), nullptr);

    auto copy = adopt(new TimedBehaviour);
    EXPECT_TRUE(copy->CopyFrom(behaviour));
    EXPECT_EQ(copy->GetStart(), item->GetStartTime());

    TimeValue start(0, 0, 2);
    TimeValue inside(0, 0, 3);
    TimeValue before(0, 0, 1);
    // The item changes its start time in place, so both behaviours see the new value although they
    // were made before it.
    item->SetStartTime(&start);
    for (TimedBehaviour* b : { behaviour, copy }) {
        EXPECT_TRUE(b->IsInForceAt(&inside));
        EXPECT_FALSE(b->IsInForceAt(&before));
        // 3 s less the start of 2 s is one second, so the result is FramesPerSecond frames. A time
        // before the start gives 0 and not a negative count.
        EXPECT_EQ(b->RelativeTime(&inside).GetFrames(), FramesPerSecond);
        EXPECT_EQ(b->RelativeTime(&before).GetFrames(), 0);
    }
    copy = nullptr;
    behaviour = nullptr;
    item = nullptr;
}

TEST(TimedBehaviourTest, CopyFromOtherKindsChangesNothing)
{
    auto item = adopt(new TimelineItem);
    auto behaviour = adopt(new TimedBehaviour(item));
    FrameRange stranger(0, 1, TRUE);
    EXPECT_FALSE(behaviour->CopyFrom(nullptr));
    // CopyFrom answers FALSE only for null here. An object of another kind gives TRUE, yet the
    // times stay as they were.
    EXPECT_TRUE(behaviour->CopyFrom(&stranger));
    EXPECT_EQ(behaviour->GetStart(), item->GetStartTime());
    behaviour = nullptr;
    item = nullptr;
}

TEST(TimedBehaviourTest, StoredWithItsItemTheTimesStayShared)
{
    auto item = adopt(new TimelineItem);
    auto behaviour = adopt(new TimedBehaviour(item));
    // An archive writes an object once and refers back to it afterwards. With the item and the
    // behaviour in one archive, the times are therefore loaded once and shared again.
    Bytes stored = StoreBytes([&](CArchive& ar) {
        ar.WriteObject(item);
        ar.WriteObject(behaviour);
    });
    TimelineItem* loadedItem = nullptr;
    TimedBehaviour* loadedBehaviour = nullptr;
    EXPECT_EQ(LoadBytes(stored,
                  [&](CArchive& ar) {
                      loadedItem = static_cast<TimelineItem*>(ar.ReadObject(RUNTIME_CLASS(TimelineItem)));
                      loadedBehaviour
                          = static_cast<TimedBehaviour*>(ar.ReadObject(RUNTIME_CLASS(TimedBehaviour)));
                  }),
        0u);
    EXPECT_EQ(loadedBehaviour->GetStart(), loadedItem->GetStartTime());
    EXPECT_EQ(loadedBehaviour->GetEnd(), loadedItem->GetEndTime());
    EXPECT_NE(loadedBehaviour->GetStart(), loadedBehaviour->GetEnd());
    // Nothing holds the loaded objects yet, so this test has to release them itself further down.
    EXPECT_EQ(loadedBehaviour->GetRefCount(), 0);

    // A second load into the same behaviour forgets the item's times without freeing them.
    Bytes again = StoreBytes([&](CArchive& ar) {
        ar.WriteObject(item);
        // Serialize called directly writes only the behaviour's data without a class tag, so the
        // data can be read into a behaviour that already exists.
        behaviour->Serialize(ar);
    });
    EXPECT_EQ(LoadBytes(again,
                  [&](CArchive& ar) {
                      CObject* otherItem = ar.ReadObject(RUNTIME_CLASS(TimelineItem));
                      loadedBehaviour->Serialize(ar);
                      // Compared inside the load because otherItem is released before the callback
                      // ends.
                      EXPECT_EQ(
                          loadedBehaviour->GetStart(), static_cast<TimelineItem*>(otherItem)->GetStartTime());
                      ReleaseLoaded(static_cast<TimelineItem*>(otherItem));
                  }),
        0u);
    // Reading the first item's start shows that it survived the behaviour's move to other times.
    EXPECT_TRUE(loadedItem->GetStartTime()->IsSameAs(TimeValue()));
    ReleaseLoaded(loadedBehaviour);
    ReleaseLoaded(loadedItem);
    behaviour = nullptr;
    item = nullptr;
}

// A span no stored item owns: the times of an item that is not in the stream.
struct StrangerTimes {
    StrangerTimes()
        : item(adopt(new TimelineItem))
    {
        // ExpectStrangerSpan expects exactly these 2 s and 7 s, so both places change together.
        TimeValue start(0, 0, 2);
        TimeValue end(0, 0, 7);
        item->SetStartTime(&start);
        item->SetEndTime(&end);
    }
    Ref<TimelineItem> item;
};

// A failed ASSERT returns from this function only, which must be void for it; the calling test
// goes on.
void ExpectStrangerSpan(const TimedBehaviour& behaviour)
{
    ASSERT_NE(behaviour.GetStart(), nullptr);
    ASSERT_NE(behaviour.GetEnd(), nullptr);
    EXPECT_TRUE(behaviour.GetStart()->IsSameAs(TimeValue(0, 0, 2)));
    EXPECT_TRUE(behaviour.GetEnd()->IsSameAs(TimeValue(0, 0, 7)));
}

// Times that only a behaviour read, which no item in the stream claims, live as long as the behaviour
// (or a copy of it) points at them and go with it; the leak check of the sanitizer build sees the rest.
TEST(TimedBehaviourTest, TimesNoItemClaimsLiveWithTheBehaviour)
{
    StrangerTimes stranger;
    auto behaviour = adopt(new TimedBehaviour(stranger.item));
    // The first form carries the class tag that ReadObject needs, the second only the data that
    // Serialize reads. Each case must be given the form that fits its way of reading.
    Bytes stored = StoreBytes([&](CArchive& ar) { ar.WriteObject(behaviour); });
    Bytes inPlace = StoreBytes([&](CArchive& ar) { behaviour->Serialize(ar); });

    struct Case {
        const char* name;
        bool readInPlace;
        bool copied;
    };
    for (const Case& c : { Case { "read as an object", false, false }, Case { "read in place", true, false },
             Case { "copied, then the original goes", false, true } }) {
        SCOPED_TRACE(c.name);
        Ref<TimedBehaviour> loaded = c.readInPlace ? adopt(new TimedBehaviour) : nullptr;
        EXPECT_EQ(LoadBytes(c.readInPlace ? inPlace : stored,
                      [&](CArchive& ar) {
                          if (c.readInPlace)
                              loaded->Serialize(ar);
                          else
                              loaded = Ref(
                                  static_cast<TimedBehaviour*>(ar.ReadObject(RUNTIME_CLASS(TimedBehaviour))));
                      }),
            0u);
        ASSERT_NE(loaded, nullptr);
        ExpectStrangerSpan(*loaded);
        // The loaded times are new objects with equal values, not the ones the stranger item still
        // holds.
        EXPECT_NE(loaded->GetStart(), stranger.item->GetStartTime());
        // Three behaviours share the loaded times: the original, one made by the copy constructor
        // and one filled by CopyFrom. They are dropped one by one, and the last one must still
        // find the times alive.
        if (c.copied) {
            auto copy = adopt(new TimedBehaviour(*loaded));
            auto assigned = adopt(new TimedBehaviour);
            assigned->CopyFrom(loaded);
            loaded = nullptr;
            ExpectStrangerSpan(*copy);
            ExpectStrangerSpan(*assigned);
            copy = nullptr;
            ExpectStrangerSpan(*assigned);
        }
    }
    behaviour = nullptr;
}

// An item whose motion carries times of its own: the motion takes the item's times as it loads, and
// the times it read first, which nothing holds any more, go at the load's end.
TEST(TimedBehaviourTest, AnItemsMotionTakesTheItemsTimes)
{
    StrangerTimes stranger;
    auto item = adopt(new TimelineItem);
    auto motion = adopt(new PathMotion(item));
    // Gives the motion times other than the item's, so the stream holds two pairs and the load has
    // to choose between them.
    motion->SetSpan(stranger.item->GetStartTime(), stranger.item->GetEndTime());
    item->SetController(motion, TRUE);
    Bytes stored = StoreBytes([&](CArchive& ar) { ar.WriteObject(item); });

    Ref<TimelineItem> loaded;
    EXPECT_EQ(LoadBytes(stored,
                  [&](CArchive& ar) {
                      loaded = Ref(static_cast<TimelineItem*>(ar.ReadObject(RUNTIME_CLASS(TimelineItem))));
                  }),
        0u);
    ASSERT_NE(loaded->GetController(), nullptr);
    EXPECT_EQ(loaded->GetController()->GetStart(), loaded->GetStartTime());
    EXPECT_EQ(loaded->GetController()->GetEnd(), loaded->GetEndTime());

    // The same stream cut short after the motion's times fails, and frees what it read.
    for (size_t cut : { stored.size() - 4, stored.size() / 2 }) {
        Bytes truncated(stored.begin(), stored.begin() + cut);
        EXPECT_EQ(LoadFailure(truncated, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(TimelineItem)); }),
            CArchiveException::endOfFile)
            << cut;
    }
    loaded = nullptr;
    item = nullptr;
    motion = nullptr;
}

} // namespace
