// Opens arbitrary bytes as a compound file and walks it: every storage, every stream read whole,
// then a change and a commit of the transacted root.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/storage/storage.h"

namespace {

void Walk(IStorage* storage, int depth)
{
    IEnumSTATSTG* elements = nullptr;
    if (depth > 64 || FAILED(storage->EnumElements(0, nullptr, 0, &elements)))
        return;
    STATSTG stat;
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        if (stat.type == STGTY_STORAGE) {
            IStorage* child = nullptr;
            if (SUCCEEDED(storage->OpenStorage(
                    stat.pwcsName, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child))) {
                Walk(child, depth + 1);
                child->Release();
            }
        } else {
            IStream* stream = nullptr;
            if (SUCCEEDED(storage->OpenStream(stat.pwcsName, nullptr, 0x12, 0, &stream))) {
                uint8_t buffer[4096];
                ULONG got = 0;
                while (SUCCEEDED(stream->Read(buffer, sizeof(buffer), &got)) && got > 0) { }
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
    static const std::string path = [] {
        char name[] = "/tmp/fuzzcfbXXXXXX";
        int fd = mkstemp(name);
        close(fd);
        return std::string(name);
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::u16string name(path.begin(), path.end());
    IStorage* root = nullptr;
    if (SUCCEEDED(StgOpenStorage(name.c_str(), nullptr, 0x10012, nullptr, 0, &root))) {
        Walk(root, 0);
        IStream* stream = nullptr;
        if (SUCCEEDED(root->CreateStream(u"Fuzz", 0x1011, 0, 0, &stream))) {
            stream->Write("x", 1, nullptr);
            stream->Release();
        }
        root->Commit(STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE);
        root->Release();
    }
    return 0;
}
