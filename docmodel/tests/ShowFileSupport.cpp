/*
 * Builds show documents from a textual description and reads or writes the compound files they are
 * stored in. Description composes the text, FillShow has mkshow::BuildShow turn it into a
 * document, and NewShowRoot keeps the root of such a document. The stream helpers go straight to
 * the storage, past the document classes, and report a failure as an empty result or by doing
 * nothing.
 */
#include "ShowFileSupport.h"

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "docmodel/RootGroup.h"
#include "platform/storage/StgFunctions.h"
#include "platform/testing/Testing.h"
#include "tools/mkshow/ShowDescription.h"

namespace show_test {

namespace {

    std::u16string Wide(const char* text)
    {
        return platform::WideFromAnsi(text);
    }

    // The result points into the text, so callers keep the string in a local for as long as the
    // storage call needs it.
    const WCHAR* AsWide(const std::u16string& text)
    {
        return reinterpret_cast<const WCHAR*>(text.c_str());
    }

    // The show's description: a stage, looping play settings and the named scenes.
    std::string Description(const std::vector<const char*>& sceneNames, LONG width, LONG height)
    {
        std::string text = "stage " + std::to_string(width) + " " + std::to_string(height) + "\n"
            + "settings loop 1 penwidth 3\n";
        for (const char* name : sceneNames)
            text += std::string("scene \"") + name + "\"\n";
        return text;
    }

} // namespace

TempShowPath::TempShowPath(const char* stem)
{
    static int count = 0;
    // The process id keeps test programs running at once apart, and the counter keeps two paths
    // with the same stem apart within one.
    m_path = (std::filesystem::temp_directory_path()
        / (std::string("tovik-") + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++count)
            + ".shw"))
                 .string();
}

TempShowPath::~TempShowPath()
{
    std::error_code ignored;
    // The overload with an error code does not throw, so a path whose file was never created is no
    // trouble in the destructor.
    std::filesystem::remove(m_path, ignored);
}

Ref<RootGroup> NewShowRoot(const std::vector<const char*>& sceneNames)
{
    TimelineDocument document;
    FillShow(document, sceneNames);
    // The reference is taken while the local document still exists, so the root group outlives it.
    return Ref(document.GetRootGroup());
}

void FillShow(TimelineDocument& document, const std::vector<const char*>& sceneNames, LONG width, LONG height)
{
    std::istringstream description(Description(sceneNames, width, height));
    mkshow::BuildShow(description, ".", document);
}

Bytes ReadStream(const char* path, const char* streamName)
{
    std::u16string name = Wide(path);
    IStorage* root = nullptr;
    // Transacted reading with nothing denied lets a test look into a file that a document may
    // still hold open.
    if (FAILED(StgOpenStorage(
            AsWide(name), nullptr, STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_NONE, nullptr, 0, &root)))
        return {};
    Bytes bytes;
    COleStreamFile stream;
    if (stream.OpenStream(root, streamName, CFile::modeRead | CFile::shareExclusive)) {
        bytes.resize(stream.GetLength());
        stream.Read(bytes.data(), UINT(bytes.size()));
        stream.Close();
    }
    root->Release();
    return bytes;
}

std::vector<std::string> StreamNames(const char* path)
{
    std::u16string name = Wide(path);
    IStorage* root = nullptr;
    std::vector<std::string> names;
    if (FAILED(StgOpenStorage(
            AsWide(name), nullptr, STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_NONE, nullptr, 0, &root)))
        return names;
    IEnumSTATSTG* elements = nullptr;
    if (SUCCEEDED(root->EnumElements(0, nullptr, 0, &elements))) {
        STATSTG stat {};
        // Next answers S_FALSE once the elements run out, which ends the loop. The name in each
        // STATSTG is allocated for the caller and has to be freed on every turn.
        while (elements->Next(1, &stat, nullptr) == S_OK) {
            std::string text;
            for (const WCHAR* c = stat.pwcsName; *c; ++c)
                text.push_back(char(*c));
            names.push_back(text);
            CoTaskMemFree(stat.pwcsName);
        }
        elements->Release();
    }
    root->Release();
    return names;
}

void WriteCompoundFile(const char* path, const std::vector<std::pair<const char*, Bytes>>& streams)
{
    std::u16string name = Wide(path);
    IStorage* root = nullptr;
    // STGM_CREATE replaces a file already at the path.
    if (FAILED(StgCreateDocfile(AsWide(name), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &root)))
        return;
    for (const auto& [streamName, bytes] : streams) {
        COleStreamFile stream;
        if (stream.CreateStream(root, streamName)) {
            stream.Write(bytes.data(), UINT(bytes.size()));
            stream.Close();
        }
    }
    root->Commit(STGC_DEFAULT);
    root->Release();
}

} // namespace show_test
