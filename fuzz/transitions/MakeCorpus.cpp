// Writes the seed corpus: stored transition renderers of every kind, one object per file.
#include <cstdio>
#include <string>
#include <vector>

#include "render/TransitionRenderer.h"

namespace {

bool Write(const std::string& path, const CObject* object)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ar.WriteObject(object);
        ar.Close();
    }
    std::vector<BYTE> bytes(memory.GetLength());
    memory.SeekToBegin();
    memory.Read(bytes.data(), UINT(bytes.size()));
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    bool ok = true;
    for (LONG kind = 0; kind <= TransitionEffect::RandomKind; ++kind) {
        auto* renderer = new TransitionRenderer;
        renderer->SetTypeByValue(3200 + kind, 1);
        renderer->SetDuration(TimeValue(0, 0, 2));
        renderer->SetStepCount(6);
        PropertyHandle direction = renderer->GetPropertyCopy(TransitionEffect::PropDirection);
        PropertyCell<LONG>(direction) = kind == 34 || kind == 35 ? 9 : kind % 4;
        renderer->SwapProperty(TransitionEffect::PropDirection, &direction);
        renderer->FreePropertyCopy(TransitionEffect::PropDirection, direction);
        ok &= Write(std::string(argv[1]) + "/kind" + std::to_string(kind) + ".bin", renderer);
        renderer->Release();
    }
    return ok ? 0 : 1;
}
