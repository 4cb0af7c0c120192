// Writes the seed corpus of the graphics fuzz target into the directory given: a mode byte (0 a
// picture's stored form, 1 a graphic item, 2 a graphic item of a show stored for playback), then
// what the pictures' and items' own storing code writes; also pictures with damaged counts.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "docmodel/GraphicItem.h"
#include "platform/framework/CDocument.h"
#include "render/DibImage.h"
#include "render/MetafilePicture.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Stored(BYTE mode, const std::function<void(CArchive&)>& write)
{
    CDocument document;
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        if (mode == 2)
            ar.m_pDocument = &document;
        write(ar);
        ar.Close();
    }
    Bytes bytes(memory.GetLength() + 1);
    bytes[0] = mode;
    memory.SeekToBegin();
    memory.Read(bytes.data() + 1, UINT(bytes.size() - 1));
    return bytes;
}

bool Write(const std::string& dir, const char* name, const Bytes& bytes)
{
    std::string path = dir + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

MetafilePicture* Shapes()
{
    auto* picture = new MetafilePicture;
    CDC* dc = picture->BeginRecording(0, 0, 2000, 1000);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(100, -100);
    dc->SetViewportExt(50, 50);
    CBrush brush(RGB(200, 40, 20));
    CBrush* previous = dc->SelectObject(&brush);
    dc->Ellipse(0, 0, 60, -40);
    dc->Rectangle(20, -10, 90, -90);
    dc->SelectObject(previous);
    dc->PatBlt(0, 0, 10, -10, BLACKNESS);
    picture->EndRecording();
    return picture;
}

// The count follows the object part and the frame.
Bytes WithCount(Bytes bytes, size_t countAt, LONG count)
{
    std::memcpy(bytes.data() + countAt, &count, sizeof count);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::string dir = argv[1];
    bool ok = true;

    MetafilePicture* picture = Shapes();
    Bytes stored = Stored(0, [&](CArchive& ar) { picture->Serialize(ar); });
    ok &= Write(dir, "picture.bin", stored);
    auto* empty = new MetafilePicture;
    empty->BeginRecording(100, 50, 0, 0);
    Bytes emptyBytes = Stored(0, [&](CArchive& ar) { empty->Serialize(ar); });
    empty->Release();
    ok &= Write(dir, "empty-picture.bin", emptyBytes);
    const size_t countAt = emptyBytes.size() - 4;
    ok &= Write(dir, "negative-count.bin", WithCount(stored, countAt, -1));
    ok &= Write(dir, "huge-count.bin", WithCount(stored, countAt, 0x7FFFFFFF));
    ok &= Write(dir, "short-bytes.bin", Bytes(stored.begin(), stored.end() - 7));
    Bytes damaged = stored;
    damaged[countAt + 4 + 8] ^= 0x5A;
    ok &= Write(dir, "damaged-header.bin", damaged);

    auto* item = new GraphicItem;
    item->SetBounds(CRect(-100, 60, 100, -60), nullptr);
    item->AttachDrawable(picture);
    ok &= Write(dir, "item-picture.bin", Stored(1, [&](CArchive& ar) { ar.WriteObject(item); }));
    auto* image = new DibImage;
    image->CreateBitmap(6, 4, 1, 32);
    image->FillRect(nullptr, WHITENESS);
    item->AttachDrawable(image);
    ok &= Write(dir, "item-image.bin", Stored(1, [&](CArchive& ar) { ar.WriteObject(item); }));
    item->SetCache(Shapes());
    ok &= Write(dir, "played-item.bin", Stored(2, [&](CArchive& ar) { ar.WriteObject(item); }));
    item->Release();
    return ok ? 0 : 1;
}
