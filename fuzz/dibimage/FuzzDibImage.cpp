// Reads a DIB image's pixel record (or, when the first byte is odd, a mask's stored form) from
// outside input, draws what it read through its own mask and stores it again. A record the image
// refuses must fail with a framework exception and leave no bitmap.
#include <cstdint>

#include "fuzz/HexInput.h"
#include "render/DibImage.h"
#include "render/DrawRequest.h"
#include "render/MaskedImage.h"
#include "render/RenderContext.h"

namespace {

void DrawAndStore(DibImage& image)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap target;
    target.CreateBitmap(16, 16, 1, 32, nullptr);
    CBitmap* previous = dc.SelectObject(&target);
    {
        RenderContext context;
        context.Begin(&dc);
        DrawRequest request(&context);
        RECT bounds = { 1, 2, 14, 15 };
        request.m_pBounds = &bounds;
        image.Draw(&request);
        context.End();
    }
    dc.SelectObject(previous);

    CMemFile file;
    CArchive ar(&file, CArchive::store);
    image.SaveRecord(ar);
    ar.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> input = FuzzInputBytes(data, size);
    if (input.empty())
        return 0;
    bool asMask = input[0] & 1;
    CMemFile file;
    if (input.size() > 1)
        file.Write(input.data() + 1, UINT(input.size() - 1));
    file.SeekToBegin();
    DibImage* image = asMask ? new MaskedImage : new DibImage;
    bool loaded = true;
    {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 512);
        try {
            if (asMask)
                static_cast<MaskedImage*>(image)->SerializeRecord(ar);
            else
                image->LoadRecord(ar);
        } catch (CException* e) {
            e->Delete();
            loaded = false;
        }
    }
    // The bitmap is made last: a record that failed has none (a mask's size follows its record).
    if (!loaded && !asMask && image->m_pBitmap)
        __builtin_trap();
    if (loaded)
        DrawAndStore(*image);
    image->Release();
    return 0;
}
