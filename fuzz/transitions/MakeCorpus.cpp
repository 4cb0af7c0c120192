// Writes the seed corpus: stored transition renderers of every kind, one object per file.
#include <string>

#include "fuzz/ArchiveBytes.h"
#include "fuzz/SeedWriter.h"
#include "render/TransitionRenderer.h"

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    if (!seeds.Usable())
        return seeds.Result();
    for (LONG kind = 0; kind <= TransitionEffect::RandomKind; ++kind) {
        auto* renderer = new TransitionRenderer;
        renderer->SetTypeByValue(3200 + kind, 1);
        renderer->SetDuration(TimeValue(0, 0, 2));
        renderer->SetStepCount(6);
        PropertyHandle direction = renderer->GetPropertyCopy(TransitionEffect::PropDirection);
        PropertyCell<LONG>(direction) = kind == 34 || kind == 35 ? 9 : kind % 4;
        renderer->SwapProperty(TransitionEffect::PropDirection, &direction);
        renderer->FreePropertyCopy(TransitionEffect::PropDirection, direction);
        seeds.Write("kind" + std::to_string(kind) + ".bin", StoredObject(renderer));
        renderer->Release();
    }
    // The largest step count a show can store, on the kind whose halves are counted from it.
    auto* longest = new TransitionRenderer;
    longest->SetTypeByValue(3200 + 38, 1);
    longest->SetDuration(TimeValue(0, 0, 2));
    longest->SetStepCount(0x7FFFFFFF);
    seeds.Write("longest38.bin", StoredObject(longest));
    longest->Release();
    return seeds.Result();
}
