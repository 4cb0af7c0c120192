// Loading 100 MB of streams from a compound file, against reading the same file with read(2).
// The "vs_read" counter is the ratio of the two times (target: at most 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/storage/storage.h"

namespace {

// The first call of ShowFile writes the compound file, and later calls return its path. Each
// iteration then reads the file twice, first as raw bytes through ReadPlain and then stream by
// stream through ReadStreams, into one shared buffer. Only the stream time is reported as the
// iteration's time; the plain time goes into the ratio.
constexpr int StreamCount = 100;
constexpr size_t StreamBytes = 1 << 20;

// Widens char by char, which is right for ASCII only. Writing and reading both build names here,
// so stream 7 is "Image 7" in both.
std::u16string Name(int i)
{
    std::string text = "Image ";
    text.append(std::to_string(i));
    return std::u16string(text.begin(), text.end());
}

// The 100 MB file, written once per run.
const std::string& ShowFile()
{
    static const std::string path = [] {
        std::string file = "/tmp/bench_compoundfile.stg";
        std::u16string name(file.begin(), file.end());
        IStorage* root = nullptr;
        StgCreateDocfile(name.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &root);
        std::vector<uint8_t> bytes(StreamBytes);
        for (int i = 0; i < StreamCount; ++i) {
            // Byte k of stream i is k * 31 + i modulo 256, so stream 2 begins 2, 33, 64.
            for (size_t k = 0; k < bytes.size(); ++k)
                bytes[k] = uint8_t(k * 31 + size_t(i));
            IStream* stream = nullptr;
            root->CreateStream(Name(i).c_str(), 0x1011, 0, 0, &stream);
            stream->Write(bytes.data(), ULONG(bytes.size()), nullptr);
            stream->Release();
        }
        // The streams are released before the root, and the root before the path is returned, so
        // readers open a finished file.
        root->Release();
        // atexit takes a plain function pointer, so the lambda cannot capture the path and must
        // repeat the one above.
        std::atexit([] { std::remove("/tmp/bench_compoundfile.stg"); });
        return file;
    }();
    return path;
}

double ReadPlain(const std::string& file, std::vector<uint8_t>& buffer)
{
    auto start = std::chrono::steady_clock::now();
    int fd = ::open(file.c_str(), O_RDONLY);
    size_t total = 0;
    ssize_t n;
    // The signed count lets both the end of the file (0) and an error (-1) end the loop.
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
        total += size_t(n);
    ::close(fd);
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Opening and releasing count towards the time, as in ReadPlain. The chunk must not exceed the
// buffer's size.
double ReadStreams(const std::string& file, std::vector<uint8_t>& buffer, ULONG chunk)
{
    auto start = std::chrono::steady_clock::now();
    std::u16string name(file.begin(), file.end());
    IStorage* root = nullptr;
    StgOpenStorage(name.c_str(), nullptr, 0x10010, nullptr, 0, &root);
    size_t total = 0;
    for (int i = 0; i < StreamCount; ++i) {
        IStream* stream = nullptr;
        root->OpenStream(Name(i).c_str(), nullptr, 0x12, 0, &stream);
        ULONG got = 0;
        // A read at the end may succeed with no bytes, so the count is tested too. With full
        // 512-byte reads, a 1 MB stream takes 2048 calls and one empty one.
        while (SUCCEEDED(stream->Read(buffer.data(), chunk, &got)) && got > 0)
            total += got;
        stream->Release();
    }
    root->Release();
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadStreams(benchmark::State& state)
{
    const std::string& file = ShowFile();
    ULONG chunk = ULONG(state.range(0));
    // Never below 64 KB, so the plain read keeps large blocks even when the streams are read 512
    // bytes at a time.
    std::vector<uint8_t> buffer(std::max<size_t>(chunk, 1 << 16));
    double plain = 0, streams = 0;
    for (auto _ : state) {
        plain += ReadPlain(file, buffer);
        double seconds = ReadStreams(file, buffer, chunk);
        streams += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * StreamCount * int64_t(StreamBytes));
    // Both sums cover the same iterations, so their quotient needs no averaging.
    state.counters["vs_read"] = streams / plain;
}

} // namespace

// Reads of 64 KB, and of 512 bytes as an archive's buffer makes them.
BENCHMARK(BM_LoadStreams)->Arg(65536)->Arg(512)->UseManualTime()->Unit(benchmark::kMillisecond);
