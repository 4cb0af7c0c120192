// Opens a whole show file made of the input bytes (every stream: contents, header, scene list,
// numbered images) as the player does, plays each scene and the show group, then saves what it
// opened: the saved show opens again with as many scenes. A failed open must leave the document
// empty.
#include <cstdint>
#include <string>

#include "docmodel/ItemGroup.h"
#include "docmodel/TimelineDocument.h"
#include "fuzz/Accepted.h"
#include "fuzz/InputFile.h"
#include "modelcore/PlayCommand.h"
#include "render/DrawRequest.h"

namespace {

// Frames at which the show is stepped: the start, inside, and far past any scene.
constexpr LONG ProbeFrames[] = { 0, 1, 90, 0x7FFFFFFF };

void Play(TimelineItem* item)
{
    if (!item)
        return;
    DrawRequest request(nullptr);
    try {
        for (LONG frame : ProbeFrames) {
            TimeValue t0;
            TimeValue t1;
            t1.SetFrames(frame);
            request.m_pT0 = &t0;
            request.m_pT1 = &t1;
            item->HandleEvent(PlayStart, &request);
            item->Update(&request);
            item->Draw(&request);
            item->HandleEvent(PlayStop, &request);
        }
    } catch (CException* e) {
        // A picture whose image stream is damaged raises the file's exception as it draws.
        e->Delete();
    }
    request.m_pT0 = nullptr;
    request.m_pT1 = nullptr;
}

bool IsEmpty(const TimelineDocument& document)
{
    return !document.GetRootGroup() && !document.GetPlaySettings() && !document.GetStageHolder()
        && !document.GetRootStorage();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputFile file(data, size, ".shw");
    InputFile saved(nullptr, 0, ".shw");
    if (!file.Usable() || !saved.Usable())
        return 0;
    int scenes = 0;
    {
        TimelineDocument document;
        if (!document.OnOpenDocument(file.Path().c_str())) {
            if (!IsEmpty(document))
                __builtin_trap();
            return 0;
        }
        FuzzInputAccepted();
        for (int n = -1; n <= document.GetSceneCount(); ++n)
            Play(document.GetScene(n));
        Play(document.GetShowGroup());
        scenes = document.GetSceneCount();
        // What was opened saves (a file it cannot write is refused, as the player would be told).
        if (!document.OnSaveDocument(saved.Path().c_str()))
            return 0;
    }
    // The saved show opens again with as many scenes.
    TimelineDocument again;
    if (!again.OnOpenDocument(saved.Path().c_str()) || again.GetSceneCount() != scenes)
        __builtin_trap();
    return 0;
}
