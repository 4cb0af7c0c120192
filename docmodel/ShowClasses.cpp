/*
 * Holds a fixed table of runtime classes and hands it out through one function. Its main effect
 * comes at link time: each entry refers to a class's static runtime data, which pulls the code
 * that defines and registers that class into the program. The archive then finds the class by name
 * when it reads an object. The table has internal linkage, so this works only while something in
 * the program refers to the function.
 */
#include "docmodel/ShowClasses.h"

#include "docmodel/AnimationController.h"
#include "docmodel/AttributeRecord.h"
#include "docmodel/AuxGroup.h"
#include "docmodel/CelGroup.h"
#include "docmodel/CelSourceGroup.h"
#include "docmodel/DocumentCompanion.h"
#include "docmodel/FramePathMotion.h"
#include "docmodel/FrameSelection.h"
#include "docmodel/FrameToCelTable.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/GroupKind7.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/ItemSelection.h"
#include "docmodel/LinkPair.h"
#include "docmodel/LinkedVisual.h"
#include "docmodel/LinkedVisualKind14.h"
#include "docmodel/MediaFileItem.h"
#include "docmodel/MotionPath.h"
#include "docmodel/ObjectList.h"
#include "docmodel/OwnedObjectList.h"
#include "docmodel/ParamBehaviour.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/RectGroup.h"
#include "docmodel/RectShape.h"
#include "docmodel/RootGroup.h"
#include "docmodel/SequenceSegment.h"
#include "docmodel/SimpleBehaviour.h"
#include "docmodel/SoundItem.h"
#include "docmodel/TimedBehaviour.h"
#include "docmodel/VisualKind13.h"
#include "docmodel/VisualKind15.h"
#include "docmodel/VisualKind9.h"
#include "media/SoundObject.h"
#include "media/WaveClip.h"
#include "media/WaveSound.h"
#include "modelcore/KeyMap.h"
#include "render/DibImage.h"
#include "render/MaskedImage.h"
#include "render/MetafilePicture.h"
#include "render/TransitionRenderer.h"

namespace {

// A class left out still compiles, but if nothing else links it in, reading one of its objects
// ends in an archive exception for a bad class. A new serializable class therefore needs its
// header above and an entry here. The entries are in ASCII order, which only helps the reader,
// since the archive does not search this table. Base classes are listed beside the classes derived
// from them.
const CRuntimeClass* const showClasses[] = {
    RUNTIME_CLASS(AnimationController),
    RUNTIME_CLASS(AttributeHolder),
    RUNTIME_CLASS(AttributeRecord),
    RUNTIME_CLASS(AuxGroup),
    RUNTIME_CLASS(CelGroup),
    RUNTIME_CLASS(CelSourceGroup),
    RUNTIME_CLASS(CelSourceGroupA),
    RUNTIME_CLASS(CelSourceGroupB),
    RUNTIME_CLASS(ChildList),
    RUNTIME_CLASS(DibImage),
    RUNTIME_CLASS(DocumentCompanion),
    RUNTIME_CLASS(DocumentObject),
    RUNTIME_CLASS(FrameList),
    RUNTIME_CLASS(FramePathMotion),
    RUNTIME_CLASS(FrameRange),
    RUNTIME_CLASS(FrameSelection),
    RUNTIME_CLASS(FrameToCelTable),
    RUNTIME_CLASS(GraphicItem),
    RUNTIME_CLASS(GroupKind7),
    RUNTIME_CLASS(GroupKind7A),
    RUNTIME_CLASS(GroupKind7B),
    RUNTIME_CLASS(GroupKind7Base),
    RUNTIME_CLASS(ImageRefItem),
    RUNTIME_CLASS(ImageRefKind17),
    RUNTIME_CLASS(ImageResource),
    RUNTIME_CLASS(ItemGroup),
    RUNTIME_CLASS(ItemSelection),
    RUNTIME_CLASS(KeyMap),
    RUNTIME_CLASS(LinkPair),
    RUNTIME_CLASS(LinkedVisual),
    RUNTIME_CLASS(LinkedVisualKind11),
    RUNTIME_CLASS(LinkedVisualKind12),
    RUNTIME_CLASS(LinkedVisualKind14),
    RUNTIME_CLASS(MaskedImage),
    RUNTIME_CLASS(MediaFileItem),
    RUNTIME_CLASS(MetafilePicture),
    RUNTIME_CLASS(MotionPath),
    RUNTIME_CLASS(ObjectList),
    RUNTIME_CLASS(ObjectListHolder),
    RUNTIME_CLASS(OwnedObjectList),
    RUNTIME_CLASS(ParamBehaviour),
    RUNTIME_CLASS(PathMotion),
    RUNTIME_CLASS(PlaySettings),
    RUNTIME_CLASS(RectGroup),
    RUNTIME_CLASS(RectShape),
    RUNTIME_CLASS(RootGroup),
    RUNTIME_CLASS(SequenceSegment),
    RUNTIME_CLASS(SerialTransform),
    RUNTIME_CLASS(SimpleBehaviour),
    RUNTIME_CLASS(SoundClip),
    RUNTIME_CLASS(SoundItem),
    RUNTIME_CLASS(SoundObject),
    RUNTIME_CLASS(TimeValue),
    RUNTIME_CLASS(TimedBehaviour),
    RUNTIME_CLASS(TimelineItem),
    RUNTIME_CLASS(TransitionEffect),
    RUNTIME_CLASS(TransitionRenderer),
    RUNTIME_CLASS(VisualItem),
    RUNTIME_CLASS(VisualKind13),
    RUNTIME_CLASS(VisualKind15),
    RUNTIME_CLASS(VisualKind9),
    RUNTIME_CLASS(WaveClip),
    RUNTIME_CLASS(WaveSound),
};

} // namespace

// The count is worked out from the array's size, so it follows when entries are added or removed.
// The pointer must not be null, as it is written without a test. The table returned is static and
// constant: it stays valid for the whole run, and the caller must not free it.
const CRuntimeClass* const* ShowClasses(int* count)
{
    *count = int(sizeof(showClasses) / sizeof(showClasses[0]));
    return showClasses;
}
