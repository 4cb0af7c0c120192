// Loads a transition effect from arbitrary bytes (as an item's effect is read from a show), checks
// that its stored form reloads and stores again to the same bytes and, when it is a renderer,
// restarts it and draws a few of its steps on a small rectangle.
#include <cstdint>

#include "fuzz/Accepted.h"
#include "fuzz/ArchiveBytes.h"
#include "fuzz/HexInput.h"
#include "modelcore/Ref.h"
#include "render/TransitionRenderer.h"

namespace {

// The effect a stored form of one loads as; none when the load fails.
Ref<TransitionEffect> Reloaded(const std::vector<BYTE>& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 512);
    TransitionEffect* effect = nullptr;
    try {
        ReadTransitionEffect(ar, effect);
    } catch (CException* e) {
        e->Delete();
        __builtin_trap();
    }
    return Ref(effect);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes = FuzzInputBytes(data, size);
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 512);
    TransitionEffect* effect = nullptr;
    try {
        ReadTransitionEffect(ar, effect);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    if (!effect)
        return 0;
    // Naming the renderer's class links it in, so that stored renderers are found by their name.
    if (effect->IsKindOf(RUNTIME_CLASS(TransitionRenderer)))
        FuzzInputAccepted();
    effect->AddRef();
    // A re-save of what the first save stores is the same bytes.
    const std::vector<BYTE> stored = StoredObject(effect);
    if (StoredObject(Reloaded(stored)) != stored)
        __builtin_trap();
    effect->Restart();
    RECT rect { 0, 0, 23, 17 };
    for (LONG frames : { 0, 1, 5, 40 }) {
        TimeValue t(0, 0, 0, frames);
        effect->DrawStep(&t, &rect);
    }
    effect->Release();
    return 0;
}
