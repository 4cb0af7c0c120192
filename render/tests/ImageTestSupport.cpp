/*
 * Builds the inputs and surfaces that the image tests share. One group of functions lays out pixel
 * records byte by byte, so that loading code is checked against bytes it did not write itself.
 * Store and Load run a callback against an archive over a memory file, turning objects into bytes
 * and back. The palette scope and the target set up global and GDI state in their constructors and
 * undo it in reverse in their destructors, so a target drawn with the shared palette has to be
 * destroyed before the scope that owns it.
 */
#include "ImageTestSupport.h"

#include <cstring>

#include "platform/testing/Testing.h"
#include "render/DisplayPalette.h"
#include "render/MaskedImage.h"
#include "render/SharedPalette.h"
#include "utilities/memman.h"

namespace image_test {

// Writes the low byte first: 0x12345678 becomes 78 56 34 12. The cast to DWORD keeps the shift
// free of sign extension, and -1 gives four FF bytes.
void AppendLong(Bytes& bytes, LONG value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(BYTE(DWORD(value) >> (8 * i)));
}

namespace {

    void AppendRaw(Bytes& bytes, const void* data, size_t size)
    {
        const auto* p = static_cast<const BYTE*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }

} // namespace

Bytes RecordBytes(const RecordSpec& spec)
{
    Bytes bits;
    // Rows are padded to whole DWORDs: two 24-bit pixels take 48 bits, (48 + 31) / 32 = 2, so 8
    // bytes.
    const DWORD stride = ((DWORD(spec.bits) * DWORD(spec.width) + 31) / 32) * 4;
    // A positive biHeight means the bottom row is stored first. The callbacks still receive rows
    // counted from the top.
    for (LONG row = spec.height - 1; row >= 0; --row) {
        Bytes line(stride, 0);
        for (LONG x = 0; x < spec.width; ++x) {
            if (spec.bits == 24) {
                COLORREF c = spec.colour(int(x), int(row));
                // The lowest byte is stored first, where a DIB keeps blue. That is why `colour`
                // reads as 0xRRGGBB and not in the usual COLORREF order.
                line[size_t(3 * x)] = BYTE(c);
                line[size_t(3 * x + 1)] = BYTE(c >> 8);
                line[size_t(3 * x + 2)] = BYTE(c >> 16);
            } else if (spec.bits == 8) {
                line[size_t(x)] = spec.index(int(x), int(row));
            } else if (spec.bits == 4) {
                // Two pixels share a byte, the even x in the high four bits.
                line[size_t(x / 2)] |= BYTE(spec.index(int(x), int(row)) << (x % 2 ? 0 : 4));
            } else if (spec.bits == 1) {
                // The leftmost of eight pixels is the highest bit: x = 0 shifts by 7, x = 7 by 0.
                line[size_t(x / 8)] |= BYTE((spec.index(int(x), int(row)) & 1) << (7 - x % 8));
            }
        }
        bits.insert(bits.end(), line.begin(), line.end());
    }
    BITMAPINFOHEADER header {};
    header.biSize = sizeof(header);
    header.biWidth = spec.width;
    header.biHeight = spec.height;
    header.biPlanes = 1;
    header.biBitCount = spec.bits;
    header.biSizeImage = DWORD(bits.size());
    header.biClrUsed = DWORD(spec.palette.size());
    // Runs after the bits are built, so a changed header can disagree with the data that follows
    // it.
    if (spec.alter)
        spec.alter(header);
    Bytes record;
    AppendLong(record, 1);
    AppendLong(record, spec.depth);
    AppendRaw(record, &header, sizeof(header));
    for (COLORREF c : spec.palette) {
        BYTE quad[4] = { BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0 };
        AppendRaw(record, quad, 4);
    }
    record.insert(record.end(), bits.begin(), bits.end());
    AppendLong(record, spec.flags);
    record.insert(record.end(), spec.trailer.begin(), spec.trailer.end());
    return record;
}

Bytes MaskRecordBytes(LONG width, LONG height, const std::function<bool(int x, int y)>& opaque)
{
    RecordSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bits = 1;
    spec.depth = 1;
    spec.palette = { 0x000000, 0xFFFFFF };
    spec.index = [&](int x, int y) { return BYTE(opaque(x, y) ? 0 : 1); };
    Bytes record = RecordBytes(spec);
    AppendLong(record, 1);
    AppendLong(record, width);
    AppendLong(record, height);
    return record;
}

Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // Closing flushes the archive's buffer into the file; the length read below would
        // otherwise miss the last bytes.
        ar.Close();
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

int Load(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    try {
        read(ar);
    } catch (CArchiveException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

DisplayPaletteScope::DisplayPaletteScope()
{
    if (!g_pSharedPalette) {
        g_pSharedPalette = SharedPaletteCreate(0, 0, 0, 0);
        m_bOwnsShared = true;
    }
    // Realizing comes before attaching because the palette handle is read from the record
    // afterwards.
    RealizeSharedPalette(g_pSharedPalette, nullptr);
    g_pDisplayPalette = new CPalette;
    g_pDisplayPalette->Attach(g_pSharedPalette->palette);
}

DisplayPaletteScope::~DisplayPaletteScope()
{
    // The handle belongs to the shared palette. Without detaching it, deleting the CPalette would
    // delete the handle too.
    g_pDisplayPalette->Detach();
    delete g_pDisplayPalette;
    g_pDisplayPalette = nullptr;
    if (m_bOwnsShared) {
        HDC screen = GetDC(nullptr);
        // A palette cannot be deleted while it is selected into a device context, so the screen
        // gets the stock one back first.
        SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        ReleaseDC(nullptr, screen);
        DeleteObject(g_pSharedPalette->palette);
        MHFree(g_pSharedPalette->handle);
        g_pSharedPalette = nullptr;
    }
}

Target::Target(int width, int height, COLORREF fill)
{
    m_dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateBitmap(width, height, 1, 32, nullptr);
    m_pPrevious = m_dc.SelectObject(&m_bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all = { 0, 0, width, height };
    ::FillRect(m_dc.GetSafeHdc(), &all, brush);
    DeleteObject(brush);
    m_context.Begin(&m_dc);
}

Target::~Target()
{
    m_context.End();
    SelectPalette(m_dc.GetSafeHdc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    // The members are destroyed after this body, the bitmap before the device context, so the
    // bitmap must no longer be selected by then.
    m_dc.SelectObject(m_pPrevious);
}

Image Target::Capture() const
{
    return platform::snapshot::CaptureBitmap(static_cast<HBITMAP>(m_bitmap.GetSafeHandle()));
}

Image Pixels(DibImage& image)
{
    CBitmap* bitmap = image.GetBitmap();
    return bitmap ? platform::snapshot::CaptureBitmap(static_cast<HBITMAP>(bitmap->GetSafeHandle()))
                  : Image {};
}

MaskedImage* MakeMask(int width, int height, const std::function<bool(int x, int y)>& opaque)
{
    auto* mask = new MaskedImage;
    mask->Create(width, height);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, mask->GetBitmap()->GetSafeHandle());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            PatBlt(dc, x, y, 1, 1, opaque(x, y) ? BLACKNESS : WHITENESS);
    // A bitmap can be selected into only one device context at a time, so it is released here for
    // whoever draws the mask next.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return mask;
}

} // namespace image_test
