// Writes the seed corpus: for each show description SEEDS/NAME.show the main stream of the show it
// describes, as CORPUS/NAME.bin. Fonts named in the descriptions are built first from SEEDS/*.pfrdesc.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "docmodel/OwnedObjectList.h"
#include "docmodel/TimelineDocument.h"
#include "docmodel/TimelineItem.h"
#include "fuzz/ArchiveBytes.h"
#include "fuzz/SeedWriter.h"
#include "platform/framework.h"
#include "platform/storage/StgFunctions.h"
#include "platform/testing/Testing.h"
#include "tools/mkshow/ShowDescription.h"
#include "tools/pfrbuild/PfrDescription.h"

namespace fs = std::filesystem;

namespace {

// The main stream of a stored show.
std::vector<char> MainStream(const std::string& showPath)
{
    std::u16string name = platform::WideFromAnsi(showPath.c_str());
    IStorage* root = nullptr;
    if (FAILED(StgOpenStorage(reinterpret_cast<const WCHAR*>(name.c_str()), nullptr,
            STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE, nullptr, 0, &root)))
        throw std::runtime_error("cannot open " + showPath);
    COleStreamFile stream;
    std::vector<char> bytes;
    bool read = stream.OpenStream(root, "Contents", CFile::modeRead | CFile::shareExclusive);
    if (read) {
        bytes.resize(stream.GetLength());
        stream.Read(bytes.data(), UINT(bytes.size()));
        stream.Close();
    }
    root->Release();
    if (!read)
        throw std::runtime_error("no main stream in " + showPath);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv, true);
    if (!seeds.Usable())
        return seeds.Result();
    char work[] = "/tmp/showdoc-seeds-XXXXXX";
    if (!mkdtemp(work))
        return 1;
    setenv("TMPDIR", work, 1);
    for (const fs::path& description : seeds.Descriptions(".pfrdesc")) {
        try {
            std::ifstream in(description);
            std::vector<uint8_t> pfr = pfrbuild::BuildPfr(pfrbuild::ParseDescription(in));
            fs::path font = fs::path(work) / description.stem().concat(".pfr");
            std::ofstream(font, std::ios::binary)
                .write(reinterpret_cast<const char*>(pfr.data()), std::streamsize(pfr.size()));
        } catch (const std::exception& error) {
            seeds.Fail(description.filename().string(), error.what());
        }
    }
    for (const fs::path& description : seeds.Descriptions(".show")) {
        const std::string name = description.stem().string() + ".bin";
        try {
            std::ifstream in(description);
            std::string show = (fs::path(work) / "seed.shw").string();
            mkshow::WriteShow(in, work, show);
            std::vector<char> main = MainStream(show);
            seeds.Write(name, main);
            // The image numbering with a stack top outside its stack: the open fails after the
            // scenes' images were read.
            const char numbering[] = { 0, 0, 0, 0, -1, -1, -1, -1, 10, 0 };
            auto at = std::search(main.begin(), main.end(), std::begin(numbering), std::end(numbering));
            if (at != main.end()) {
                at[4] = char(0x70);
                at[6] = char(0xFE);
                seeds.Write(description.stem().string() + "-stacktop.bin", main);
            }
        } catch (const std::exception& error) {
            seeds.Fail(name, error.what());
        }
    }
    // A show whose own list holds an item read whole and then a closing count that disagrees: the
    // failed open leaves the item to the document, which releases it.
    try {
        std::string show = (fs::path(work) / "owned.shw").string();
        auto* item = new TimelineItem;
        std::vector<BYTE> itemBytes = StoredObject(item);
        {
            TimelineDocument document;
            document.GetOwnedObjects()->Add(item);
            if (!document.OnSaveDocument(show.c_str()))
                throw std::runtime_error("cannot save " + show);
            document.GetOwnedObjects()->RemoveAll();
        }
        item->Release();
        std::vector<char> main = MainStream(show);
        const char listed[]
            = { 1, 0, -1, -1, 1, 0, 12, 0, 'T', 'i', 'm', 'e', 'l', 'i', 'n', 'e', 'I', 't', 'e', 'm' };
        auto at = std::search(main.begin(), main.end(), std::begin(listed), std::end(listed));
        const size_t closing = size_t(at - main.begin()) + 2 + itemBytes.size();
        if (at == main.end() || closing >= main.size() || main[closing] != 1)
            throw std::runtime_error("no owned list in " + show);
        main[closing] = 9;
        seeds.Write("ownedlist-count.bin", main);
    } catch (const std::exception& error) {
        seeds.Fail("ownedlist-count.bin", error.what());
    }
    // A show whose first object list names an item three times, cut after the second: the failed
    // open releases the item once for each entry it read.
    try {
        std::string show = (fs::path(work) / "cutlist.shw").string();
        auto* item = new TimelineItem;
        std::vector<BYTE> itemBytes = StoredObject(item);
        {
            TimelineDocument document;
            for (int i = 0; i < 3; ++i)
                document.GetObjectArray(0).Add(item);
            if (!document.OnSaveDocument(show.c_str()))
                throw std::runtime_error("cannot save " + show);
            document.GetObjectArray(0).RemoveAll();
        }
        item->Release();
        std::vector<char> main = MainStream(show);
        const char listed[]
            = { 3, 0, -1, -1, 1, 0, 12, 0, 'T', 'i', 'm', 'e', 'l', 'i', 'n', 'e', 'I', 't', 'e', 'm' };
        auto at = std::search(main.begin(), main.end(), std::begin(listed), std::end(listed));
        const size_t cut = size_t(at - main.begin()) + 2 + itemBytes.size() + 2;
        if (at == main.end() || cut > main.size())
            throw std::runtime_error("no object list in " + show);
        main.resize(cut);
        seeds.Write("objectlist-cut.bin", main);
    } catch (const std::exception& error) {
        seeds.Fail("objectlist-cut.bin", error.what());
    }
    fs::remove_all(work);
    return seeds.Result();
}
