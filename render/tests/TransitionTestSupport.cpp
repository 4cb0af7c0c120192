/*
 * Gives the transition tests their common tools: masks drawn and read as pictures, and objects
 * stored to and loaded from bytes in memory. DrawMask turns a step number into a time with
 * TimeOfStep, draws, and captures the bitmap, so that the picture outlives the renderer's next
 * draw. Store and Load run an object's Serialize through an archive on a memory file.
 */
#include "TransitionTestSupport.h"

#include "platform/testing/Testing.h"
#include <filesystem>

namespace transition_test {

std::vector<LONG> DirectionsOf(LONG kind)
{
    switch (kind) {
    case 1:
        return { 0, 1, 2, 3, 4, 5, 6, 7 };
    case 2:
    case 25:
        return { 0, 1, 2, 3 };
    case 34:
    case 35:
        return { 8, 9 };
    default:
        return { 0 };
    }
}

TimeValue TimeOfStep(int step)
{
    // Each step lasts two frames, so step 3 begins at frame 4.
    return TimeValue(0, 0, 0, 2 * (step - 1));
}

Image DrawMask(TransitionRenderer& renderer, int step, int width, int height)
{
    TimeValue t = TimeOfStep(step);
    RECT rect { 0, 0, width, height };
    MaskedImage* mask = renderer.DrawStep(&t, &rect);
    return mask && mask->GetBitmap() ? platform::snapshot::CaptureBitmap(*mask->GetBitmap()) : Image {};
}

bool IsBlack(const Image& image, int x, int y)
{
    return image.At(x, y) == 0;
}

int BlackCount(const Image& image)
{
    int count = 0;
    for (uint32_t pixel : image.pixels)
        count += pixel == 0;
    return count;
}

Image Union(const Image& a, const Image& b)
{
    // An empty picture counts as all white, so a sum can start from one.
    if (a.pixels.empty())
        return b;
    Image result = a;
    for (size_t i = 0; i < result.pixels.size() && i < b.pixels.size(); ++i)
        if (b.pixels[i] == 0)
            result.pixels[i] = 0;
    return result;
}

std::string GoldenPath(const std::string& name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

Bytes Store(CObject& object)
{
    CMemFile file;
    {
        // The archive has to close at the end of this block, which flushes its buffer, before the
        // length is read.
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

void Load(CObject& object, const Bytes& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

void AppendLong(Bytes& bytes, LONG value)
{
    // The low byte goes first: 0x01020304 is appended as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(BYTE(DWORD(value) >> (8 * i)));
}

void AppendWord(Bytes& bytes, WORD value)
{
    bytes.push_back(BYTE(value));
    bytes.push_back(BYTE(value >> 8));
}

int ArchiveFailure(const std::function<void()>& call)
{
    try {
        call();
    } catch (CArchiveException* e) {
        // The cause is read before Delete frees the exception, which MFC throws by pointer.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace transition_test
