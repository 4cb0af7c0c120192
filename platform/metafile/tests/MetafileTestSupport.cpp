/*
 * Draws a scene straight onto a white bitmap or through a recorded enhanced metafile, so tests can
 * compare the two images. Both ways share OnBitmap, and the recording frame and the hand-built
 * header share FrameOf, so a picture played into a rectangle of its own size keeps its scale.
 * PictureWriter gathers padded records and puts the header and end record around them last.
 */
#include "platform/metafile/tests/MetafileTestSupport.h"

#include <algorithm>
#include <cstring>

namespace {

// Multiplies before dividing to keep precision: 240 pixels on a screen 1280 pixels and 320 mm wide
// give 240 * 320 * 100 / 1280 = 6000.
RECT FrameOf(int width, int height)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    RECT frame { 0, 0, width * GetDeviceCaps(screen, HORZSIZE) * 100 / GetDeviceCaps(screen, HORZRES),
        height * GetDeviceCaps(screen, VERTSIZE) * 100 / GetDeviceCaps(screen, VERTRES) };
    DeleteDC(screen);
    return frame;
}

template <class F> platform::snapshot::Image OnBitmap(int width, int height, F draw)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    draw(dc);
    auto image = platform::snapshot::CaptureDC(dc);
    // The image is already captured; the bitmap must leave the DC before it can be deleted.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(screen);
    return image;
}

} // namespace

platform::snapshot::Image DrawDirect(const Scene& scene, int width, int height)
{
    return OnBitmap(width, height, scene);
}

HENHMETAFILE Record(const Scene& scene, int width, int height)
{
    RECT frame = FrameOf(width, height);
    HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
    scene(dc);
    return CloseEnhMetaFile(dc);
}

platform::snapshot::Image DrawPlayed(HENHMETAFILE picture, int width, int height, const RECT& target)
{
    return OnBitmap(width, height, [&](HDC dc) { PlayEnhMetaFile(dc, picture, &target); });
}

PictureWriter::PictureWriter(int width, int height)
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    m_header.iType = EMR_HEADER;
    m_header.nSize = sizeof(ENHMETAHEADER);
    m_header.rclBounds = RECT { 0, 0, width - 1, height - 1 };
    m_header.rclFrame = FrameOf(width, height);
    m_header.dSignature = ENHMETA_SIGNATURE;
    m_header.nVersion = 0x10000;
    m_header.nHandles = 8;
    m_header.szlDevice = SIZE { GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES) };
    m_header.szlMillimeters = SIZE { GetDeviceCaps(screen, HORZSIZE), GetDeviceCaps(screen, VERTSIZE) };
    DeleteDC(screen);
}

// Pads the record with zeros to a multiple of 4: 28 fixed bytes and 5 extra make 36. The size goes
// in at offset 4, over whatever the caller had there.
void PictureWriter::AddBytes(const void* fixed, size_t size, const std::vector<BYTE>& extra)
{
    size_t start = m_records.size();
    DWORD recordSize = DWORD((size + extra.size() + 3) & ~size_t(3));
    m_records.resize(start + recordSize);
    std::memcpy(m_records.data() + start, fixed, size);
    std::copy(extra.begin(), extra.end(), m_records.begin() + ptrdiff_t(start + size));
    std::memcpy(m_records.data() + start + 4, &recordSize, 4);
    ++m_count;
}

std::vector<BYTE> PictureWriter::Finish() const
{
    ENHMETAHEADER header = m_header;
    DWORD eof[5] = { EMR_EOF, 20, 0, 16, 20 };
    // The two besides the added records are the header and the end record, whose last field
    // repeats its size of 20.
    header.nRecords = m_count + 2;
    header.nBytes = DWORD(sizeof(header) + m_records.size() + sizeof(eof));
    std::vector<BYTE> bytes(header.nBytes);
    std::memcpy(bytes.data(), &header, sizeof(header));
    std::copy(m_records.begin(), m_records.end(), bytes.begin() + sizeof(header));
    std::memcpy(bytes.data() + sizeof(header) + m_records.size(), eof, sizeof(eof));
    return bytes;
}
