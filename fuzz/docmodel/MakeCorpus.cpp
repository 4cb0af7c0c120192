// Writes the seed corpus: the stored forms of the model's classes, one object per file.
#include <algorithm>
#include <limits>
#include <vector>

#include "docmodel/AnimationController.h"
#include "docmodel/AttributeRecord.h"
#include "docmodel/AuxGroup.h"
#include "docmodel/CelGroup.h"
#include "docmodel/CelSourceGroup.h"
#include "docmodel/FramePathMotion.h"
#include "docmodel/FrameToCelTable.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/GroupKind7.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/ItemSelection.h"
#include "docmodel/LinkedVisual.h"
#include "docmodel/LinkedVisualKind14.h"
#include "docmodel/ObjectList.h"
#include "docmodel/ParamBehaviour.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/RectGroup.h"
#include "docmodel/TimelineItem.h"
#include "docmodel/VisualKind13.h"
#include "docmodel/VisualKind15.h"
#include "docmodel/VisualKind9.h"
#include "fuzz/ArchiveBytes.h"
#include "fuzz/SeedWriter.h"
#include "modelcore/ChangeHistoryList.h"
#include "modelcore/ChangeStep.h"
#include "modelcore/KeyMap.h"

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    if (!seeds.Usable())
        return seeds.Result();

    auto* owner = new TimelineItem;
    auto* item = new TimelineItem;
    item->SetName("Title");
    item->SetOwner(owner);
    item->SetBounds(CRect(-100, 50, 100, -50), nullptr);
    TimeValue end(0, 0, 12, 5);
    item->SetEndTime(&end);
    seeds.Write("item.bin", StoredObject(item));

    // Lists do not own their elements, so the seed holds none the target would have to free.
    ObjectList list;
    list.Add(nullptr);
    list.Add(nullptr);
    seeds.Write("list.bin", StoredObject(&list));
    // A list that names itself, which goes once.
    {
        ObjectList self;
        self.Add(&self);
        self.Add(nullptr);
        seeds.Write("selflist.bin", StoredObject(&self));
    }
    // Lists of objects without a reference count, which the list's holder frees: a time and play
    // settings of their own, an item's start and the item. Once whole, and once with a closing count
    // that disagrees, whose failed load frees what the list made and leaves the start to the item.
    {
        TimeValue alone(0, 0, 2);
        PlaySettings listed;
        ObjectList uncounted;
        uncounted.Add(&alone);
        uncounted.Add(&listed);
        uncounted.Add(item->GetStartTime());
        uncounted.Add(item);
        std::vector<BYTE> stored = StoredObject(&uncounted);
        seeds.Write("uncountedlist.bin", stored);
        stored.back() = 9;
        seeds.Write("faileduncountedlist.bin", stored);
    }

    // An object whose owner is a list of a time of its own: the load fails, and the time goes with
    // the list.
    {
        DocumentObject plain;
        std::vector<BYTE> stored = StoredObject(&plain);
        TimeValue listed(0, 0, 3);
        ObjectList listOwner;
        listOwner.Add(&listed);
        const std::vector<BYTE> listBytes = StoredObject(&listOwner);
        // The null owner reference, before the id.
        const auto at = stored.end() - 6;
        stored.insert(stored.erase(at, at + 2), listBytes.begin(), listBytes.end());
        seeds.Write("listowner.bin", stored);
    }

    KeyMap keys;
    keys.SetValue(1, 1);
    keys.SetValue(300, -7);
    seeds.Write("keys.bin", StoredObject(&keys));

    ChangeHistoryList history;
    history.AddTail(new ChangeStep);
    history.AddTail(new ChangeStep);
    seeds.Write("history.bin", StoredObject(&history));

    TimeValue time(1, 2, 3, 4);
    seeds.Write("time.bin", StoredObject(&time));

    // An animated item: position and scale keys, pausing on, a stored parameter behaviour.
    auto* animated = new TimelineItem;
    auto* controller = new AnimationController(animated);
    TimeValue key(0, 0, 1, 3);
    controller->SetPositionKeyAt({ 500, -250 }, &key);
    controller->SetScaleKeyAt({ 20000000, 5000000 }, &key);
    controller->SetPauseMode(AnimationController::PauseAtStart);
    animated->SetController(controller, TRUE);
    controller->Release();
    seeds.Write("animated.bin", StoredObject(animated));
    animated->Release();
    // An item whose motion carries the times of an item that is not stored: the motion takes the
    // item's own times as it loads, and nothing holds the ones it read.
    auto* elsewhere = new TimelineItem;
    TimeValue later(0, 0, 4);
    elsewhere->SetEndTime(&later);
    auto* moved = new TimelineItem;
    auto* ownMotion = new PathMotion(moved);
    ownMotion->SetSpan(elsewhere->GetStartTime(), elsewhere->GetEndTime());
    moved->SetController(ownMotion, TRUE);
    ownMotion->Release();
    seeds.Write("strangertimes.bin", StoredObject(moved));
    moved->Release();
    elsewhere->Release();
    auto* parameters = new ParamBehaviour;
    seeds.Write("parameters.bin", StoredObject(parameters));
    parameters->Release();

    // Cel sequences of every selection kind and play mode, and an explicit table.
    FrameToCelTable cels;
    auto* loop = new SequenceSegment;
    loop->SetDuration(TimeValue(0, 0, 2));
    cels.AppendSegment(loop);
    auto* pingPong = new SequenceSegment(new FrameList({ 3, 1, 4, 1 }));
    pingPong->SetPlayMode(PlayPingPong);
    pingPong->SetSpeed(SequenceSegment::HalfSpeed);
    cels.AppendSegment(pingPong);
    auto* stretch = new SequenceSegment(new FrameRange(2, 6, FALSE));
    stretch->SetStepMode(0);
    stretch->SetPlayMode(PlayReverse);
    cels.AppendSegment(stretch);
    seeds.Write("cels.bin", StoredObject(&cels));
    FrameToCelTable fixed;
    fixed.SetExplicitCels({ 0, 2, 1 });
    seeds.Write("fixedcels.bin", StoredObject(&fixed));

    auto* shapes = new RectGroup;
    auto* shape = new RectShape;
    shape->SetRect(CRect(0, 100, 100, 0));
    shapes->InsertAfter(shape, nullptr);
    shapes->SetPivot(5, 5);
    seeds.Write("shapes.bin", StoredObject(shapes));
    // A shape group whose one stored child is a time value: the group's list is read as shapes.
    {
        auto* empty = new RectGroup;
        std::vector<BYTE> stranger = StoredObject(empty);
        empty->Release();
        stranger[stranger.size() - 2] = 1;
        TimeValue inList;
        const std::vector<BYTE> child = StoredObject(&inList);
        stranger.insert(stranger.end(), child.begin(), child.end());
        seeds.Write("strangershape.bin", stranger);
    }
    // A group that does not own its children, stored alone: a load reads them fresh and the group
    // holds them.
    auto* view = new RectGroup;
    view->AssignFrom(*shapes, FALSE, FALSE);
    seeds.Write("viewgroup.bin", StoredObject(view));
    view->Release();
    shapes->Release();

    PlaySettings settings;
    settings.m_texts[0] = "first";
    seeds.Write("settings.bin", StoredObject(&settings));
    auto* record = new AttributeRecord;
    record->m_nWidth = 254000;
    auto* stage = new AttributeHolder(record);
    record->Release();
    seeds.Write("stage.bin", StoredObject(stage));
    stage->Release();

    // A scene: an item, a nested group and a selection of the item; and a selection alone.
    auto* scene = new ItemGroup(TRUE);
    auto* title = new TimelineItem;
    title->SetName("Caption");
    scene->InsertChild(title, nullptr, TRUE);
    auto* nested = new ItemGroup;
    auto* inner = new TimelineItem;
    nested->InsertChild(inner, nullptr, TRUE);
    scene->InsertChild(nested, nullptr, TRUE);
    scene->GetSelection()->Select(title);
    scene->SetValues(1, 2, 3);
    seeds.Write("group.bin", StoredObject(scene));
    seeds.Write("selection.bin", StoredObject(scene->GetSelection()));

    // Cels moving along a frame path motion, following a table of cel numbers.
    auto* strip = new CelGroup;
    auto* motion = new FramePathMotion(strip);
    motion->SetPositionKeyAt({ 100, 0 }, &key);
    strip->SetController(motion, TRUE);
    motion->Release();
    auto* celTable = new FrameToCelTable;
    celTable->AppendSegment(new SequenceSegment(new FrameList({ 0, 1, 0, 1, 1 })));
    strip->SetCelTable(celTable);
    for (int i = 0; i < 2; ++i) {
        auto* cel = new TimelineItem;
        strip->InsertChild(cel, nullptr, TRUE);
        cel->Release();
    }
    seeds.Write("celgroup.bin", StoredObject(strip));
    // The same cels starting at the near end of the coordinate range, where the area a change of cel
    // makes to be drawn again widens past it.
    const TimeValue start;
    motion->SetPositionKeyAt(
        { std::numeric_limits<LONG>::min() + 2, std::numeric_limits<LONG>::min() + 2 }, &start);
    seeds.Write("celgroupattheend.bin", StoredObject(strip));
    strip->Release();

    // Scenes in a plain group: one drawn over a background and a shared master page with a page
    // size, one that handles its commands itself.
    auto* pages = new AuxGroup;
    auto* master = new VisualKind15;
    auto* sized = new VisualKind9;
    pages->InsertChild(master, nullptr, TRUE);
    pages->InsertChild(sized, nullptr, TRUE);
    sized->SetMaster(master);
    auto* pageRecord = new AttributeRecord;
    pageRecord->m_nWidth = 8000;
    pageRecord->m_nHeight = 6000;
    auto* pageSize = new AttributeHolder(pageRecord);
    pageRecord->Release();
    sized->SetPageSizeHolder(pageSize);
    master->SetPageSizeHolder(pageSize);
    pageSize->Release();
    sized->SetRememberedSize(4000, 3000);
    auto* backdrop = new GraphicItem;
    sized->SetBackground(backdrop);
    backdrop->Release();
    for (ItemGroup* page : { static_cast<ItemGroup*>(master), static_cast<ItemGroup*>(sized) }) {
        auto* part = new TimelineItem;
        part->SetBounds(CRect(-100, 50, 100, -50), nullptr);
        page->InsertChild(part, nullptr, TRUE);
        part->Release();
    }
    auto* own = new VisualKind13;
    pages->InsertChild(own, nullptr, TRUE);
    seeds.Write("pages.bin", StoredObject(pages));
    seeds.Write("scene.bin", StoredObject(sized));
    // A scene inside a page that takes the page as its master.
    auto* holder = new AuxGroup;
    auto* inPage = new VisualKind15;
    auto* inScene = new VisualKind9;
    holder->InsertChild(inPage, nullptr, TRUE);
    inPage->InsertChild(inScene, nullptr, TRUE);
    inScene->SetMaster(inPage);
    seeds.Write("pagescene.bin", StoredObject(holder));
    // The scene naming the page's child list, still being read, as its own children: the scene's
    // empty list (a class reference, no elements, a count of 0) becomes a reference to the list
    // stored just before it.
    std::vector<BYTE> named = StoredObject(holder);
    for (size_t i = named.size() >= 8 ? named.size() - 8 : 0; i-- > 0;) {
        if ((named[i + 1] & 0x80) && named[i + 1] != 0xFF
            && std::all_of(
                named.begin() + long(i) + 2, named.begin() + long(i) + 8, [](BYTE b) { return b == 0; })) {
            const WORD listIndex = WORD(((named[i] | named[i + 1] << 8) & 0x7FFF) + 1);
            named.erase(named.begin() + long(i) + 2, named.begin() + long(i) + 8);
            named[i] = BYTE(listIndex);
            named[i + 1] = BYTE(listIndex >> 8);
            seeds.Write("namedlist.bin", named);
            break;
        }
    }
    inScene->SetMaster(nullptr);
    inScene->Release();
    inPage->Release();
    holder->Release();
    // A reference to the sized scene, a linked page of two slots in a cel source group, a layout
    // page and two tied groups.
    auto* reference = new ImageRefKind17;
    reference->SetReference(sized);
    seeds.Write("reference.bin", StoredObject(reference));
    reference->Release();
    // A reference to a scene holding an item the reference owns, and the scene's selection holding
    // the reference: each would hold the reference from inside its own read.
    auto* shows = new ImageRefKind17;
    auto* shownScene = new VisualKind9;
    auto* ownedItem = new TimelineItem;
    shownScene->InsertChild(ownedItem, nullptr, TRUE);
    shows->SetReference(shownScene);
    ownedItem->SetOwner(shows);
    seeds.Write("ownedbyreference.bin", StoredObject(shows));
    ownedItem->SetOwner(nullptr);
    shownScene->GetSelection()->Add(shows, TRUE, FALSE, TRUE);
    seeds.Write("selectedreference.bin", StoredObject(shows));
    shownScene->GetSelection()->Clear();
    ownedItem->Release();
    shownScene->Release();
    shows->Release();
    auto* source = new CelSourceGroupA;
    auto* linked = new LinkedVisualKind11;
    source->InsertChild(linked, nullptr, TRUE);
    auto* layout = new LinkedVisualKind14;
    for (int i = 0; i < 2; ++i) {
        auto* slot = new ImageRefKind17;
        auto* caption = new GraphicItem;
        linked->InsertChild(slot, nullptr, TRUE);
        linked->InsertChild(caption, nullptr, TRUE);
        linked->AppendPair(slot, caption);
        TimelineItem* placeholder = slot->Clone();
        layout->InsertChild(placeholder, nullptr, TRUE);
        placeholder->Release();
        slot->Release();
        caption->Release();
    }
    seeds.Write("linked.bin", StoredObject(source));
    seeds.Write("layout.bin", StoredObject(layout));
    auto* tied = new GroupKind7B;
    // An item stored while it was its own owner: its owner is a reference back to itself, a ring
    // that a load refuses.
    auto* selfOwned = new TimelineItem;
    selfOwned->SetOwner(selfOwned);
    seeds.Write("selfowned.bin", StoredObject(selfOwned));
    selfOwned->SetOwner(nullptr);
    selfOwned->Release();

    auto* tiedTo = new GroupKind7A;
    for (ItemGroup* group : { static_cast<ItemGroup*>(tied), static_cast<ItemGroup*>(tiedTo) }) {
        auto* child = new TimelineItem;
        group->InsertChild(child, nullptr, TRUE);
        child->Release();
    }
    tied->SetOwner(tiedTo);
    auto* both = new ItemGroup;
    both->InsertChild(tiedTo, nullptr, TRUE);
    both->InsertChild(tied, nullptr, TRUE);
    seeds.Write("tied.bin", StoredObject(both));
    both->Release();
    tied->Release();
    tiedTo->Release();
    layout->Release();
    linked->Release();
    source->Release();
    own->Release();
    sized->Release();
    master->Release();
    pages->Release();

    inner->Release();
    nested->Release();
    title->Release();
    scene->Release();
    item->Release();
    owner->Release();
    return seeds.Result();
}
