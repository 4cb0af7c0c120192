// Opens a show document whose main stream holds the input (hex text or raw bytes) and plays what
// it opened as the player would: each scene and the show group started, stepped, drawn and
// stopped. A failed open must leave the document empty.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "docmodel/ItemGroup.h"
#include "docmodel/TimelineDocument.h"
#include "fuzz/HexInput.h"
#include "modelcore/PlayCommand.h"
#include "platform/storage/StgFunctions.h"
#include "platform/testing/Testing.h"
#include "render/DrawRequest.h"

namespace {

// Frames at which the show is stepped: the start, inside, and far past any scene.
constexpr LONG ProbeFrames[] = { 0, 1, 90, 0x7FFFFFFF };

const std::string& ShowPath()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/fuzz-showdoc-" + std::to_string(getpid()) + ".shw";
    }();
    return path;
}

bool WriteShowFile(const std::vector<uint8_t>& mainStream)
{
    std::u16string name = platform::WideFromAnsi(ShowPath().c_str());
    IStorage* root = nullptr;
    if (FAILED(StgCreateDocfile(reinterpret_cast<const WCHAR*>(name.c_str()),
            STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &root)))
        return false;
    COleStreamFile stream;
    bool written = stream.CreateStream(root, "Contents");
    if (written) {
        stream.Write(mainStream.data(), UINT(mainStream.size()));
        stream.Close();
    }
    written = written && root->Commit(STGC_DEFAULT) == S_OK;
    root->Release();
    return written;
}

void Step(TimelineItem* item, DrawRequest& request);

void Play(TimelineItem* item)
{
    if (!item)
        return;
    DrawRequest request(nullptr);
    // Pictures read their pixels from image streams, which these files lack: the draw raises the
    // file exception of the missing stream.
    try {
        Step(item, request);
    } catch (CException* e) {
        e->Delete();
    }
    request.m_pT0 = nullptr;
    request.m_pT1 = nullptr;
}

void Step(TimelineItem* item, DrawRequest& request)
{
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteShowFile(FuzzInputBytes(data, size)))
        return 0;
    TimelineDocument document;
    if (!document.OnOpenDocument(ShowPath().c_str())) {
        if (document.GetRootGroup() || document.GetPlaySettings() || document.GetStageHolder()
            || document.GetRootStorage())
            std::abort();
        return 0;
    }
    for (int n = -1; n <= document.GetSceneCount(); ++n)
        Play(document.GetScene(n));
    Play(document.GetShowGroup());
    return 0;
}
