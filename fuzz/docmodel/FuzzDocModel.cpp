// Reads one model object from arbitrary bytes, checks that its stored form loads again and stores
// as many bytes, plays with it as a show would and lets it go again.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "docmodel/AnimationController.h"
#include "docmodel/AttributeRecord.h"
#include "docmodel/AuxGroup.h"
#include "docmodel/CelGroup.h"
#include "docmodel/CelSourceGroup.h"
#include "docmodel/FrameToCelTable.h"
#include "docmodel/GroupKind7.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/ItemSelection.h"
#include "docmodel/LinkedVisual.h"
#include "docmodel/LinkedVisualKind14.h"
#include "docmodel/LoadedObjects.h"
#include "docmodel/ObjectList.h"
#include "docmodel/ParamBehaviour.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/RectGroup.h"
#include "docmodel/TimelineItem.h"
#include "docmodel/VisualKind13.h"
#include "docmodel/VisualKind15.h"
#include "docmodel/VisualKind9.h"
#include "fuzz/ArchiveBytes.h"
#include "modelcore/ChangeHistoryList.h"
#include "modelcore/KeyMap.h"
#include "modelcore/PlayCommand.h"
#include "render/DrawRequest.h"

namespace {

// Frames at which loaded tables are read: the start, inside, and far past any table.
constexpr LONG ProbeFrames[] = { 0, 1, 17, 1000, 0x7FFFFFFF };

// The page kinds and plain groups of a show; naming them also links them into the target.
bool IsPageOrPlainGroup(const CObject& object)
{
    const CRuntimeClass* const classes[] = { RUNTIME_CLASS(VisualItem), RUNTIME_CLASS(VisualKind9),
        RUNTIME_CLASS(VisualKind13), RUNTIME_CLASS(VisualKind15), RUNTIME_CLASS(AuxGroup) };
    for (const CRuntimeClass* runtimeClass : classes) {
        if (object.GetRuntimeClass() == runtimeClass)
            return true;
    }
    return false;
}

// Reads what a playing show reads of the animation objects, settings and stage holders. Shapes and parameter
// behaviours are only carried; naming every class here also links it into the target.
void Probe(CObject* object)
{
    if (object->IsKindOf(RUNTIME_CLASS(RectShape)) || object->IsKindOf(RUNTIME_CLASS(RectGroup))
        || object->IsKindOf(RUNTIME_CLASS(ParamBehaviour)))
        return;
    if (object->IsKindOf(RUNTIME_CLASS(PlaySettings))) {
        PlaySettings copy(*static_cast<PlaySettings*>(object));
    } else if (object->IsKindOf(RUNTIME_CLASS(AttributeHolder))) {
        auto* holder = static_cast<AttributeHolder*>(object);
        (new AttributeHolder(*holder))->ReleaseWithRecord();
        holder->GetSize();
        holder->GetScaleMode();
    } else if (object->IsKindOf(RUNTIME_CLASS(FrameToCelTable))) {
        auto* table = static_cast<FrameToCelTable*>(object);
        for (LONG frame : ProbeFrames)
            table->CelAtFrame(frame);
    } else if (object->IsKindOf(RUNTIME_CLASS(ImageRefItem))) {
        RECT frame;
        static_cast<ImageRefItem*>(object)->GetFrameRect(frame);
        static_cast<ImageRefItem*>(object)->Refresh();
    } else if (object->IsKindOf(RUNTIME_CLASS(ItemGroup))) {
        // What the player does with a scene: start, step, draw, stop; pages also fit their children
        // to their page size and draw their background layer on a stage.
        auto* group = static_cast<ItemGroup*>(object);
        // The linked pages and tied groups: their slots, layouts and holders.
        if (auto* tied = dynamic_cast<GroupKind7*>(group))
            tied->GetAttributeHolder();
        if (auto* layout = dynamic_cast<LinkedVisualKind14*>(group))
            layout->GetPairAt(0);
        if (auto* source = dynamic_cast<CelSourceGroup*>(group)) {
            for (int i = 0; i < source->GetChildCount(); ++i) {
                if (auto* page = dynamic_cast<LinkedVisual*>(source->ChildAt(i)))
                    page->Refresh();
            }
        }
        DrawRequest request(nullptr);
        CRect stage(-320, 240, 320, -240);
        request.m_pStage = &stage;
        if (IsPageOrPlainGroup(*group)) {
            group->Refresh();
            group->Clone()->Release();
        }
        for (LONG frame : ProbeFrames) {
            TimeValue t0;
            TimeValue t1;
            t1.SetFrames(frame);
            request.m_pT0 = &t0;
            request.m_pT1 = &t1;
            group->HandleEvent(PlayStart, &request);
            group->Update(&request);
            group->Draw(&request);
            group->HandleEvent(PlayStop, &request);
            if (group->IsKindOf(RUNTIME_CLASS(CelGroup)))
                static_cast<CelGroup*>(group)->CurrentCel(&t1);
        }
        request.m_pT0 = nullptr;
        request.m_pT1 = nullptr;
        group->Draw(&request);
    } else if (object->IsKindOf(RUNTIME_CLASS(PathMotion))) {
        auto* motion = static_cast<PathMotion*>(object);
        for (LONG frame : ProbeFrames) {
            TimeValue t;
            t.SetFrames(frame);
            RECT placement = { 0, 0, ModelUnitScale, ModelUnitScale };
            motion->ApplyToPlacement(&placement, &t);
            motion->PositionAt(&t);
            motion->ScaleAt(&t);
        }
    }
}

// A list holds its elements without references, and its holder frees the others: like a document
// with its own list, the target takes a reference for each counted entry and the other elements
// nothing else owns, and lets them go with the list.
class ListElements {
public:
    explicit ListElements(CObject* object)
    {
        if (!object->IsKindOf(RUNTIME_CLASS(ObjectList)))
            return;
        auto* list = static_cast<ObjectList*>(object);
        for (int i = 0; i < list->GetCount(); ++i) {
            CObject* element = list->GetAt(i);
            if (element && element->IsKindOf(RUNTIME_CLASS(ChangeNotifier))) {
                static_cast<ChangeNotifier*>(element)->AddRef();
                m_counted.push_back(static_cast<ChangeNotifier*>(element));
            } else if (element != object
                && std::find(m_owned.begin(), m_owned.end(), element) == m_owned.end()
                && ClaimUncountedObject(element)) {
                // A list may name itself, or another list twice: each goes once.
                m_owned.push_back(element);
            }
        }
    }
    ~ListElements()
    {
        for (ChangeNotifier* element : m_counted)
            element->Release();
        for (CObject* element : m_owned)
            delete element;
    }
    ListElements(const ListElements&) = delete;
    ListElements& operator=(const ListElements&) = delete;

private:
    std::vector<ChangeNotifier*> m_counted;
    std::vector<CObject*> m_owned;
};

// Reference-counted objects come with no reference: one is held while they are used, and dropping
// it frees them.
void Hold(CObject* object, const std::function<void(CObject*)>& use)
{
    if (object->IsKindOf(RUNTIME_CLASS(ChangeNotifier))) {
        auto* notifier = static_cast<ChangeNotifier*>(object);
        notifier->AddRef();
        use(object);
        notifier->Release();
    } else {
        ListElements elements(object);
        use(object);
        delete object;
    }
}

CObject* Load(const uint8_t* data, size_t size)
{
    CMemFile file;
    if (size)
        file.Write(data, UINT(size));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 512);
    return ar.ReadObject(nullptr);
}

// The stored form of what the bytes load as; a stored form that does not load again is a fault.
std::vector<BYTE> Restored(const std::vector<BYTE>& stored)
{
    CObject* reloaded = nullptr;
    try {
        reloaded = Load(stored.data(), stored.size());
    } catch (CException* e) {
        e->Delete();
        __builtin_trap();
    }
    if (!reloaded)
        __builtin_trap();
    std::vector<BYTE> bytes;
    Hold(reloaded, [&](CObject* again) { bytes = StoredObject(again); });
    return bytes;
}

// What an object stores loads again, to an object that stores as many bytes: the same form but for
// the objects' session numbers, which every new object draws afresh, and the order of key map
// entries that share a bucket, which a load reverses.
void CheckResave(CObject* object)
{
    const std::vector<BYTE> stored = StoredObject(object);
    if (Restored(stored).size() != stored.size())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CObject* object = nullptr;
    try {
        object = Load(data, size);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    if (!object)
        return 0;
    Hold(object, [](CObject* loaded) {
        CheckResave(loaded);
        Probe(loaded);
    });
    return 0;
}
