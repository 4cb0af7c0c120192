#include <gtest/gtest.h>

#include "docmodel/FrameSelection.h"
#include "docmodel/ParamBehaviour.h"
#include "docmodel/TimelineItem.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"

using namespace model_test;

namespace {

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
    EXPECT_EQ(behaviour->GetOwner(), nullptr);

    auto copy = adopt(new TimedBehaviour);
    EXPECT_TRUE(copy->CopyFrom(behaviour));
    EXPECT_EQ(copy->GetStart(), item->GetStartTime());

    TimeValue start(0, 0, 2);
    TimeValue inside(0, 0, 3);
    TimeValue before(0, 0, 1);
    item->SetStartTime(&start);
    for (TimedBehaviour* b : { behaviour, copy }) {
        EXPECT_TRUE(b->IsInForceAt(&inside));
        EXPECT_FALSE(b->IsInForceAt(&before));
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
    EXPECT_TRUE(behaviour->CopyFrom(&stranger));
    EXPECT_EQ(behaviour->GetStart(), item->GetStartTime());
    behaviour = nullptr;
    item = nullptr;
}

TEST(TimedBehaviourTest, StoredWithItsItemTheTimesStayShared)
{
    auto item = adopt(new TimelineItem);
    auto behaviour = adopt(new TimedBehaviour(item));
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
    EXPECT_EQ(loadedBehaviour->GetRefCount(), 0);

    // A second load into the same behaviour forgets the item's times without freeing them.
    Bytes again = StoreBytes([&](CArchive& ar) {
        ar.WriteObject(item);
        behaviour->Serialize(ar);
    });
    EXPECT_EQ(LoadBytes(again,
                  [&](CArchive& ar) {
                      CObject* otherItem = ar.ReadObject(RUNTIME_CLASS(TimelineItem));
                      loadedBehaviour->Serialize(ar);
                      EXPECT_EQ(
                          loadedBehaviour->GetStart(), static_cast<TimelineItem*>(otherItem)->GetStartTime());
                      ReleaseLoaded(static_cast<TimelineItem*>(otherItem));
                  }),
        0u);
    EXPECT_TRUE(loadedItem->GetStartTime()->IsSameAs(TimeValue()));
    ReleaseLoaded(loadedBehaviour);
    ReleaseLoaded(loadedItem);
    behaviour = nullptr;
    item = nullptr;
}

} // namespace
