// Stored forms in which an object read inside another takes a counted reference to it: a load
// that took them would leave a ring of references that no release frees.
#include <gtest/gtest.h>

#include <functional>

#include "docmodel/GraphicItem.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/ItemSelection.h"
#include "docmodel/VisualKind9.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"

using namespace model_test;

namespace {

Bytes Store(const CObject* object)
{
    return StoreBytes([object](CArchive& ar) { ar.WriteObject(object); });
}

int FailureOf(const Bytes& bytes)
{
    return LoadFailure(bytes, [](CArchive& ar) {
        CObject* loaded = ar.ReadObject(nullptr);
        // A load that succeeds hands over an object nobody holds yet.
        if (auto* notifier = dynamic_cast<ChangeNotifier*>(loaded)) {
            notifier->AddRef();
            notifier->Release();
        }
    });
}

struct RingCase {
    const char* name;
    // Builds the objects, answers their stored form and takes the ring apart again.
    std::function<Bytes()> stored;
};

} // namespace

// An item owned by what it is read inside of loads without that owner, so nothing it read holds
// what holds it: the loaded object is held by nobody but its reader.
TEST(LoadRingTest, AnOwnerStillBeingReadIsNotTaken)
{
    Ref<ItemGroup> group = adopt(new ItemGroup);
    auto item = adopt(new TimelineItem);
    group->InsertChild(item, nullptr, TRUE);
    item->SetOwner(group);
    Ref<ImageRefKind17> reference = adopt(new ImageRefKind17);
    auto scene = adopt(new VisualKind9);
    EXPECT_TRUE(reference->SetReference(scene));
    scene->InsertChild(group, nullptr, TRUE);
    auto shown = adopt(new TimelineItem);
    scene->InsertChild(shown, nullptr, TRUE);
    shown->SetOwner(reference);
    const Bytes bytes = Store(reference.Get());
    item->SetOwner(nullptr);
    shown->SetOwner(nullptr);

    Ref<ImageRefKind17> loaded;
    LoadBytes(bytes, [&](CArchive& ar) {
        CObject* object = ar.ReadObject(RUNTIME_CLASS(ImageRefKind17));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(static_cast<ImageRefKind17*>(object)->GetRefCount(), 0);
        loaded = Ref(static_cast<ImageRefKind17*>(object));
    });
    ASSERT_TRUE(loaded);
    auto* loadedScene = dynamic_cast<VisualKind9*>(loaded->GetReference());
    ASSERT_NE(loadedScene, nullptr);
    ASSERT_EQ(loadedScene->GetChildCount(), 2);
    auto* loadedGroup = dynamic_cast<ItemGroup*>(loadedScene->ChildAt(0));
    ASSERT_TRUE(loadedGroup && loadedGroup->GetChildCount() == 1);
    EXPECT_EQ(loadedGroup->ChildAt(0)->GetOwner(), nullptr) << "owned by its group";
    EXPECT_EQ(loadedScene->ChildAt(1)->GetOwner(), nullptr) << "owned by the reference that shows it";
}

// Each ring fails the load, whole or cut anywhere, and the failed load frees all it read (the
// sanitizer build reports what it leaves behind).
TEST(LoadRingTest, AReferenceHeldToAnObjectStillBeingReadFailsTheLoad)
{
    const RingCase cases[] = {
        { "an image reference to a scene whose selection holds the reference",
            [] {
                Ref<ImageRefItem> reference = adopt(new ImageRefItem);
                auto scene = adopt(new VisualKind9);
                EXPECT_TRUE(reference->SetReference(scene));
                scene->GetSelection()->Add(reference, TRUE, FALSE, TRUE);
                Bytes bytes = Store(reference.Get());
                scene->GetSelection()->Clear();
                return bytes;
            } },
        { "a graphic item owned by a page that takes it as its background",
            [] {
                Ref<ItemGroup> group = adopt(new ItemGroup);
                auto graphic = adopt(new GraphicItem);
                auto page = adopt(new VisualKind9);
                group->InsertChild(graphic, nullptr, TRUE);
                group->InsertChild(page, nullptr, TRUE);
                graphic->SetOwner(page);
                page->SetBackground(graphic);
                Bytes bytes = Store(group.Get());
                page->SetBackground(nullptr);
                graphic->SetOwner(nullptr);
                return bytes;
            } },
    };
    for (const RingCase& c : cases) {
        const Bytes whole = c.stored();
        EXPECT_EQ(FailureOf(whole), CArchiveException::badIndex) << c.name;
        for (size_t cut = 0; cut < whole.size(); ++cut)
            ASSERT_NE(FailureOf(Bytes(whole.begin(), whole.begin() + long(cut))), -1)
                << c.name << " cut at " << cut;
    }
}
