// The WAVE reader: any bytes either give a clip whose play range lies in the file and reads back
// within it, or fail with an error code; the RIFF walk never leaves the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz/HexInput.h"
#include "media/WaveClip.h"

static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

static void WalkChunks(const std::string& path, long fileSize)
{
    std::string name = path;
    HMMIO file = mmioOpen(name.data(), nullptr, MMIO_READ);
    Check(file != nullptr);
    MMCKINFO form {};
    if (mmioDescend(file, &form, nullptr, 0) == 0 && (form.ckid == FOURCC_RIFF || form.ckid == FOURCC_LIST)) {
        for (int i = 0; i < 1000; ++i) {
            MMCKINFO chunk {};
            if (mmioDescend(file, &chunk, &form, 0) != 0)
                break;
            Check(chunk.dwDataOffset <= uint64_t(fileSize) + 8);
            if (mmioAscend(file, &chunk, 0) != 0)
                break;
        }
    }
    mmioClose(file, 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes = FuzzInputBytes(data, size);
    // The input goes through a file of this process's own, removed at exit.
    static const struct InputFile {
        std::string path = "/tmp/fuzz-wave-" + std::to_string(::getpid()) + ".wav";
        ~InputFile() { std::remove(path.c_str()); }
    } input;
    const std::string& path = input.path;
    FILE* out = std::fopen(path.c_str(), "wb");
    Check(out != nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);

    WalkChunks(path, long(bytes.size()));
    WaveClip clip;
    clip.SetFileName(path.c_str());
    if (clip.ReadHeader(1) == 0) {
        Check(clip.LastError() == 0);
        Check(clip.RangeStart() <= clip.RangeEnd() && clip.RangeEnd() <= bytes.size());
        Check(clip.Bits() == 8 || clip.Bits() == 16);
        clip.SetLooping(1, 1);
        clip.SetPosition(0);
        std::vector<char> buffer(4096);
        LONG read = clip.ReadData(buffer.data(), DWORD(buffer.size()));
        Check(read >= 0 && DWORD(read) <= std::min<DWORD>(4096, 2 * clip.RangeLength()));
    } else {
        Check(clip.LastError() != 0);
    }
    clip.Close(0);
    return 0;
}
