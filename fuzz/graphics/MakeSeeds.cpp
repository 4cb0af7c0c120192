// Writes the seed corpus of the graphics fuzz target into the directory given: a mode byte (0 a
// picture's stored form, 1 a graphic item, 2 a graphic item of a show stored for playback), then
// what the pictures' and items' own storing code writes; also pictures with damaged counts.
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "docmodel/GraphicItem.h"
#include "fuzz/ArchiveBytes.h"
#include "fuzz/SeedWriter.h"
#include "platform/framework/CDocument.h"
#include "render/DibImage.h"
#include "render/MetafilePicture.h"

namespace {

using Bytes = std::vector<BYTE>;

// The mode byte, then what the write stores (for a show stored for playback, with a document).
Bytes Stored(BYTE mode, const std::function<void(CArchive&)>& write)
{
    CDocument document;
    Bytes bytes { mode };
    Bytes stored = StoredBytes(write, mode == 2 ? &document : nullptr);
    bytes.insert(bytes.end(), stored.begin(), stored.end());
    return bytes;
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

// A rectangle at the far end of the coordinate range, outlined by a pen that reaches past it.
MetafilePicture* AtTheRangesEnd()
{
    constexpr int Most = std::numeric_limits<int>::max();
    auto* picture = new MetafilePicture;
    CDC* dc = picture->BeginRecording(0, 0, 2000, 1000);
    CPen pen(PS_SOLID, 4000, RGB(0, 0, 255));
    CPen* previous = dc->SelectObject(&pen);
    dc->Rectangle(Most - 600, Most - 600, Most - 100, Most - 100);
    dc->SelectObject(previous);
    picture->EndRecording();
    return picture;
}

// An arc drawn on from a current position at the far end of the coordinate range.
MetafilePicture* ArcFromTheRangesEnd()
{
    constexpr int Most = std::numeric_limits<int>::max();
    auto* picture = new MetafilePicture;
    CDC* dc = picture->BeginRecording(0, 0, 2000, 1000);
    dc->MoveTo(Most, Most);
    ArcTo(dc->GetSafeHdc(), Most - 600, Most - 600, Most - 100, Most - 100, 0, 0, Most, 0);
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
    SeedWriter seeds(argc, argv);
    if (!seeds.Usable())
        return seeds.Result();

    MetafilePicture* picture = Shapes();
    Bytes stored = Stored(0, [&](CArchive& ar) { picture->Serialize(ar); });
    seeds.Write("picture.bin", stored);
    auto* empty = new MetafilePicture;
    empty->BeginRecording(100, 50, 0, 0);
    Bytes emptyBytes = Stored(0, [&](CArchive& ar) { empty->Serialize(ar); });
    empty->Release();
    seeds.Write("empty-picture.bin", emptyBytes);
    const size_t countAt = emptyBytes.size() - 4;
    seeds.Write("negative-count.bin", WithCount(stored, countAt, -1));
    seeds.Write("huge-count.bin", WithCount(stored, countAt, 0x7FFFFFFF));
    seeds.Write("short-bytes.bin", Bytes(stored.begin(), stored.end() - 7));
    Bytes damaged = stored;
    damaged[countAt + 4 + 8] ^= 0x5A;
    seeds.Write("damaged-header.bin", damaged);

    // Recorded again when it is played into a picture, its bounds widened by the pen stay in range.
    MetafilePicture* edge = AtTheRangesEnd();
    seeds.Write("edge-picture.bin", Stored(0, [&](CArchive& ar) { edge->Serialize(ar); }));
    auto* edgeItem = new GraphicItem;
    edgeItem->SetBounds(CRect(-100, 60, 100, -60), nullptr);
    edgeItem->AttachDrawable(edge);
    seeds.Write("edge-item.bin", Stored(1, [&](CArchive& ar) { ar.WriteObject(edgeItem); }));
    edgeItem->Release();
    auto* arcItem = new GraphicItem;
    arcItem->SetBounds(CRect(-100, 60, 100, -60), nullptr);
    arcItem->AttachDrawable(ArcFromTheRangesEnd());
    seeds.Write("arc-end-item.bin", Stored(1, [&](CArchive& ar) { ar.WriteObject(arcItem); }));
    arcItem->Release();

    auto* item = new GraphicItem;
    item->SetBounds(CRect(-100, 60, 100, -60), nullptr);
    item->AttachDrawable(picture);
    seeds.Write("item-picture.bin", Stored(1, [&](CArchive& ar) { ar.WriteObject(item); }));
    auto* image = new DibImage;
    image->CreateBitmap(6, 4, 1, 32);
    image->FillRect(nullptr, WHITENESS);
    item->AttachDrawable(image);
    seeds.Write("item-image.bin", Stored(1, [&](CArchive& ar) { ar.WriteObject(item); }));
    item->SetCache(Shapes());
    seeds.Write("played-item.bin", Stored(2, [&](CArchive& ar) { ar.WriteObject(item); }));
    item->Release();
    // Bounds wider than the coordinate range holds, scaled when placed.
    auto* wide = new GraphicItem;
    wide->SetBounds(CRect(-2000000000, 60, 2000000000, -60), nullptr);
    wide->AttachDrawable(Shapes());
    seeds.Write("wide-item.bin", Stored(1, [&](CArchive& ar) { ar.WriteObject(wide); }));
    // The same bounds for an image, which a drawing widens by its ratios.
    auto* wideImage = new DibImage;
    wideImage->CreateBitmap(6, 4, 1, 32);
    wideImage->FillRect(nullptr, WHITENESS);
    wide->AttachDrawable(wideImage);
    seeds.Write("wide-image-item.bin", Stored(1, [&](CArchive& ar) { ar.WriteObject(wide); }));
    wide->Release();
    return seeds.Result();
}
