// Opens arbitrary bytes as a compound file and walks it: every storage, every stream read whole,
// then a change and a commit of the transacted root; a committed file reads again as it read before,
// with the change.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/InputFile.h"
#include "platform/storage/storage.h"

namespace {

using Listing = std::map<std::u16string, std::vector<uint8_t>>;

// Walks every storage and reads every stream whole; the listing gets each stream's path and bytes
// (a storage's path ends in '/').
void Walk(IStorage* storage, int depth, DWORD childMode, const std::u16string& path, Listing& listing)
{
    IEnumSTATSTG* elements = nullptr;
    if (depth > 64 || FAILED(storage->EnumElements(0, nullptr, 0, &elements)))
        return;
    STATSTG stat;
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        const std::u16string name = path + reinterpret_cast<const char16_t*>(stat.pwcsName);
        if (stat.type == STGTY_STORAGE) {
            listing[name + u"/"];
            IStorage* child = nullptr;
            if (SUCCEEDED(storage->OpenStorage(stat.pwcsName, nullptr, childMode, nullptr, 0, &child))) {
                Walk(child, depth + 1, childMode, name + u"/", listing);
                child->Release();
            }
        } else {
            std::vector<uint8_t>& bytes = listing[name];
            IStream* stream = nullptr;
            if (SUCCEEDED(storage->OpenStream(stat.pwcsName, nullptr, 0x10, 0, &stream))) {
                uint8_t buffer[4096];
                ULONG got = 0;
                while (SUCCEEDED(stream->Read(buffer, sizeof(buffer), &got)) && got > 0)
                    bytes.insert(bytes.end(), buffer, buffer + got);
                stream->Release();
            }
        }
        CoTaskMemFree(stat.pwcsName);
    }
    elements->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputFile file(data, size);
    if (!file.Usable())
        return 0;
    const std::string& path = file.Path();
    std::u16string name(path.begin(), path.end());
    IStorage* root = nullptr;
    if (FAILED(StgOpenStorage(name.c_str(), nullptr, 0x10012, nullptr, 0, &root)))
        return 0;
    Listing before;
    Walk(root, 0, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, u"", before);
    IStream* stream = nullptr;
    bool changed = false;
    if (SUCCEEDED(root->CreateStream(u"Fuzz", 0x1011, 0, 0, &stream))) {
        changed = SUCCEEDED(stream->Write("x", 1, nullptr));
        stream->Release();
    }
    const bool committed = SUCCEEDED(root->Commit(STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE));
    root->Release();
    if (!committed || !changed)
        return 0;
    // The committed file reads as what was read before, with the change.
    before[u"Fuzz"] = { 'x' };
    root = nullptr;
    if (FAILED(StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root)))
        __builtin_trap();
    Listing after;
    Walk(root, 0, STGM_READ | STGM_SHARE_EXCLUSIVE, u"", after);
    root->Release();
    if (after != before)
        __builtin_trap();
    return 0;
}
