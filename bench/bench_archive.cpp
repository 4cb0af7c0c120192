// An archive storing and loading a million small objects, each referring back to the one before
// (class records once, then known-class tags and back-references), against copying the same
// bytes with memcpy. Counters: nanoseconds per object, and the ratio to the plain copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/framework.h"

namespace bench_archive {

// Objects of this class form a chain through their back pointers, and the benchmarks pass that
// chain through an archive over a memory file. Items builds the chain once for both benchmarks;
// storing writes it in order, and loading reads back an archive written before the timing starts.
// Both then copy the file's bytes into a vector, time a memcpy of them and hand the two times to
// Report.
class Item : public CObject {
    DECLARE_SERIAL(Item)
public:
    void Serialize(CArchive& ar) override
    {
        // Both branches must keep the same field order, since the archive holds only values in
        // sequence. Storing the items first to last means the previous one is already known to the
        // archive and costs only a reference; starting from the last would recurse down the whole
        // chain.
        if (ar.IsStoring())
            ar << m_value << m_pPrevious;
        else
            ar >> m_value >> m_pPrevious;
    }
    LONG m_value = 0;
    // Not owned: it points at a neighbour in the vector, or at another loaded object.
    CObject* m_pPrevious = nullptr;
};
IMPLEMENT_SERIAL(Item, CObject, 1)

} // namespace bench_archive

namespace {

using bench_archive::Item;

constexpr int ObjectCount = 1000000;

std::vector<Item>& Items()
{
    // The back pointers aim into the vector's own buffer. Returning the local vector moves or
    // elides it and so keeps that buffer, but a copy or a later growth would leave them dangling.
    static std::vector<Item> items = [] {
        std::vector<Item> made(ObjectCount);
        for (int i = 0; i < ObjectCount; ++i) {
            made[size_t(i)].m_value = i;
            made[size_t(i)].m_pPrevious = i ? &made[size_t(i) - 1] : nullptr;
        }
        return made;
    }();
    return items;
}

double PlainCopySeconds(const std::vector<BYTE>& bytes)
{
    // Allocated and zeroed before the clock starts, so only the memcpy is timed.
    std::vector<BYTE> copy(bytes.size());
    auto start = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, double seconds, double plainSeconds)
{
    // With a million objects, 0.25 seconds comes to 250 ns each.
    state.counters["ns_per_object"] = seconds * 1e9 / ObjectCount;
    state.counters["vs_memcpy"] = plainSeconds > 0 ? seconds / plainSeconds : 0;
}

void BM_StoreMillionObjects(benchmark::State& state)
{
    std::vector<Item>& items = Items();
    for (auto _ : state) {
        CMemFile file(1 << 20);
        auto start = std::chrono::steady_clock::now();
        {
            CArchive ar(&file, CArchive::store);
            for (Item& item : items)
                ar << &item;
            // Closing flushes the archive's buffer into the file, so it belongs to the timed work
            // and must come before GetLength.
            ar.Close();
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        file.Read(bytes.data(), UINT(bytes.size()));
        state.SetIterationTime(seconds);
        Report(state, seconds, PlainCopySeconds(bytes));
    }
}
BENCHMARK(BM_StoreMillionObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadMillionObjects(benchmark::State& state)
{
    CMemFile file(1 << 20);
    {
        CArchive ar(&file, CArchive::store);
        for (Item& item : Items())
            ar << &item;
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetLength());
    for (auto _ : state) {
        // Storing, and each later read, leaves the position at the end of the file.
        file.SeekToBegin();
        std::vector<CObject*> loaded;
        // Reserved ahead so that growing the vector does not count as loading time.
        loaded.reserve(ObjectCount);
        auto start = std::chrono::steady_clock::now();
        {
            CArchive ar(&file, CArchive::load);
            for (int i = 0; i < ObjectCount; ++i)
                loaded.push_back(ar.ReadObject(RUNTIME_CLASS(Item)));
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        file.SeekToBegin();
        file.Read(bytes.data(), UINT(bytes.size()));
        Report(state, seconds, PlainCopySeconds(bytes));
        // Each loaded object is in the list once and Item does not delete its predecessor, so this
        // frees every object exactly once, outside the timed part.
        for (CObject* object : loaded)
            delete object;
    }
}
BENCHMARK(BM_LoadMillionObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
