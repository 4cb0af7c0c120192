/*
 * Collects records in memory and joins them into the bytes of an enhanced metafile. RecordBuilder
 * lays out one record; MetafileRecorder appends it to a growing buffer, putting a transform record
 * in front when the DC's world transform has changed. ObjectIndex gives a GDI object a number on
 * first use and writes its creation record then, so it has to be called before the record using
 * that number is appended. Bounds and palette colours are gathered on the way, and Finish wraps
 * the buffer in a header and an end record, whose totals are known only then.
 */
#include "platform/metafile/MetafileRecorder.h"

#include <algorithm>
#include <cstring>

#include "platform/metafile/MetafileBitmaps.h"
#include "platform/raster/Brush.h"
#include "platform/raster/BrushInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Palette.h"
#include "platform/raster/PaletteInternal.h"
#include "platform/raster/Pen.h"
#include "platform/raster/PenInternal.h"
#include "platform/raster/StockObjects.h"
#include "platform/raster/StockObjectsInternal.h"
#include "platform/raster/Surface.h"
#include "platform/text/Font.h"
#include "platform/text/FontInternal.h"

namespace platform {

namespace {

    constexpr int LastStockIndex = DEFAULT_GUI_FONT;

    XFORM WorldOf(const DcAttributes& a)
    {
        return a.world.Xform();
    }

    bool SameWorld(const XFORM& x, const XFORM& y)
    {
        // Compares bytes, so 0.0 and -0.0 count as different; the only cost is a needless
        // transform record.
        return std::memcmp(&x, &y, sizeof(XFORM)) == 0;
    }

    LOGFONTW WideLog(const LOGFONTA& log)
    {
        LOGFONTW wide {};
        // The fields before the face name have the same layout in both structs. The name is
        // widened byte by byte without a code page, and at most 31 characters are taken, which
        // leaves a terminating zero.
        std::memcpy(&wide, &log, offsetof(LOGFONTA, lfFaceName));
        size_t n = strnlen(log.lfFaceName, LF_FACESIZE - 1);
        for (size_t i = 0; i < n; ++i)
            wide.lfFaceName[i] = WCHAR(BYTE(log.lfFaceName[i]));
        return wide;
    }

} // namespace

// The fixed part is rounded up to whole DWORDs, 18 bytes to 20, and starts zeroed, so fields left
// unset are written as zero. The record's size is filled in by Finish.
RecordBuilder::RecordBuilder(DWORD type, size_t fixedSize)
    : m_bytes((fixedSize + 3) & ~size_t(3))
{
    Fixed<EMR>().iType = type;
}

// Returns the offset of the data from the record's start, as offset fields want it. Five bytes
// added at 28 are padded to 8, so the next part starts at 36. Growing may move the buffer: take a
// reference from Fixed only after the last Append.
DWORD RecordBuilder::Append(const void* data, size_t size)
{
    DWORD offset = DWORD(m_bytes.size());
    m_bytes.resize(m_bytes.size() + ((size + 3) & ~size_t(3)));
    if (size)
        std::memcpy(m_bytes.data() + offset, data, size);
    return offset;
}

const std::vector<BYTE>& RecordBuilder::Finish()
{
    Fixed<EMR>().nSize = DWORD(m_bytes.size());
    return m_bytes;
}

// Slot 0 stays unused because handle 0 of an enhanced metafile stands for the picture itself.
// Without a frame, Finish derives one from the bounds.
MetafileRecorder::MetafileRecorder(
    SIZE devicePixels, SIZE deviceMillimeters, const RECT* frame, std::u16string description)
    : m_devicePixels(devicePixels)
    , m_deviceMillimeters(deviceMillimeters)
    , m_description(std::move(description))
    , m_slots(1)
{
    if (frame) {
        m_haveFrame = true;
        m_frame = *frame;
    }
}

void MetafileRecorder::Append(const DcAttributes& a, RecordBuilder& record)
{
    XFORM world = WorldOf(a);
    // The transform record must precede the record that depends on it, and it counts as a record
    // of its own.
    if (!SameWorld(world, m_world)) {
        m_world = world;
        RecordBuilder transform(EMR_SETWORLDTRANSFORM, sizeof(EMRSETWORLDTRANSFORM));
        transform.Fixed<EMRSETWORLDTRANSFORM>().xform = world;
        const std::vector<BYTE>& bytes = transform.Finish();
        m_records.insert(m_records.end(), bytes.begin(), bytes.end());
        ++m_recordCount;
    }
    const std::vector<BYTE>& bytes = record.Finish();
    m_records.insert(m_records.end(), bytes.begin(), bytes.end());
    ++m_recordCount;
}

void MetafileRecorder::AppendWorld(const DcAttributes& a, RecordBuilder& record)
{
    // For a record that itself brings about the DC's present world: noting that world here keeps
    // the next Append from writing it again.
    m_world = WorldOf(a);
    const std::vector<BYTE>& bytes = record.Finish();
    m_records.insert(m_records.end(), bytes.begin(), bytes.end());
    ++m_recordCount;
}

void MetafileRecorder::ReleaseDeadObjects(const DcAttributes& a)
{
    // A slot does not keep its object alive. Once the object is gone, the slot is emptied and a
    // delete record written, which frees the number for reuse.
    for (size_t i = 1; i < m_slots.size(); ++i)
        if (m_slots[i].raw && m_slots[i].object.expired()) {
            m_slots[i] = Slot {};
            AppendFixed(a, EMR_DELETEOBJECT, EMRSETMAPMODE { {}, DWORD(i) });
        }
}

DWORD MetafileRecorder::ObjectIndex(const DcAttributes& a, const std::shared_ptr<GdiObject>& object)
{
    // Stock objects need no creation record: stock index 5 becomes 0x80000005. One not found in
    // this range is given a slot like an ordinary object.
    if (object->m_stock)
        for (int i = 0; i <= LastStockIndex; ++i)
            if (StockObject(i) == object)
                return ENHMETA_STOCK_OBJECT | DWORD(i);
    for (size_t i = 1; i < m_slots.size(); ++i)
        if (m_slots[i].raw == object.get() && !m_slots[i].object.expired())
            return DWORD(i);
    // Must come before the search for a free slot, so that the delete record for an old object
    // precedes the creation of a new one under the same number.
    ReleaseDeadObjects(a);
    size_t index = 1;
    while (index < m_slots.size() && m_slots[index].raw)
        ++index;
    if (index == m_slots.size())
        m_slots.emplace_back();
    m_slots[index] = Slot { object, object.get() };
    // The count includes slot 0, so a highest index of 3 gives 4. It does not shrink when slots
    // are freed.
    m_handles = std::max(m_handles, index + 1);
    AppendCreation(a, DWORD(index), *object);
    return DWORD(index);
}

void MetafileRecorder::AppendCreation(const DcAttributes& a, DWORD index, const GdiObject& object)
{
    switch (object.Type()) {
    case OBJ_PEN: {
        const auto& pen = static_cast<const PenObject&>(object);
        const LOGPEN& log = pen.m_log;
        if (pen.m_extended) {
            RecordBuilder record(EMR_EXTCREATEPEN, sizeof(EMREXTCREATEPEN));
            DWORD entries = record.Append(pen.m_userStyle.data(), pen.m_userStyle.size() * sizeof(DWORD));
            auto& p = record.Fixed<EMREXTCREATEPEN>();
            p.ihPen = index;
            // The pen has no bitmap: the byte counts stay zero and both offsets merely point at
            // the style entries.
            p.offBmi = p.offBits = entries;
            p.elpPenStyle = pen.m_fullStyle;
            p.elpWidth = DWORD(log.lopnWidth.x);
            p.elpBrushStyle = log.lopnStyle == PS_NULL ? BS_NULL : BS_SOLID;
            p.elpColor = log.lopnColor;
            p.elpNumEntries = DWORD(pen.m_userStyle.size());
            Append(a, record);
            break;
        }
        AppendFixed(a, EMR_CREATEPEN,
            EMRCREATEPEN { {}, index, LOGPEN32 { log.lopnStyle, log.lopnWidth, log.lopnColor } });
        break;
    }
    case OBJ_BRUSH: {
        const auto& brush = static_cast<const BrushObject&>(object);
        if (!brush.m_pattern) {
            AppendFixed(a, EMR_CREATEBRUSHINDIRECT,
                EMRCREATEBRUSHINDIRECT { {}, index,
                    LOGBRUSH32 { brush.m_log.lbStyle, brush.m_log.lbColor, ULONG(brush.m_log.lbHatch) } });
            break;
        }
        const Surface& pattern = *brush.m_pattern;
        // The whole pattern surface is stored as a DIB, its header part first and its bits after
        // it.
        DibBytes dib
            = SurfaceDib(pattern, RECT { 0, 0, pattern.Width(), pattern.Height() }, false, false, nullptr);
        bool mono = pattern.m_monochromeDevice;
        RecordBuilder record(
            mono ? EMR_CREATEMONOBRUSH : EMR_CREATEDIBPATTERNBRUSHPT, sizeof(EMRCREATEDIBPATTERNBRUSHPT));
        DWORD offBmi = record.Append(dib.info.data(), dib.info.size());
        DWORD offBits = record.Append(dib.bits.data(), dib.bits.size());
        auto& fixed = record.Fixed<EMRCREATEDIBPATTERNBRUSHPT>();
        fixed.ihBrush = index;
        fixed.iUsage = DIB_RGB_COLORS;
        fixed.offBmi = offBmi;
        fixed.cbBmi = DWORD(dib.info.size());
        fixed.offBits = offBits;
        fixed.cbBits = DWORD(dib.bits.size());
        Append(a, record);
        break;
    }
    case OBJ_FONT: {
        AppendFixed(a, EMR_EXTCREATEFONTINDIRECTW,
            EMREXTCREATEFONTINDIRECTW { {}, index, WideLog(static_cast<const FontObject&>(object).m_log) });
        break;
    }
    case OBJ_PAL: {
        const auto& entries = static_cast<const PaletteObject&>(object).m_entries;
        RecordBuilder record(EMR_CREATEPALETTE, sizeof(EMRCREATEPALETTE));
        record.Append(entries.data(), entries.size() * sizeof(PALETTEENTRY));
        auto& fixed = record.Fixed<EMRCREATEPALETTE>();
        fixed.ihPal = index;
        // 0x300 is the version number a LOGPALETTE carries.
        fixed.palVersion = 0x300;
        fixed.palNumEntries = WORD(entries.size());
        Append(a, record);
        break;
    }
    default:
        break;
    }
}

void MetafileRecorder::Include(const RECT& r)
{
    // Right and bottom are exclusive, so an empty rectangle adds nothing. (0,0,10,10) joined with
    // (20,5,30,8) gives (0,0,30,10).
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    if (!m_drawn) {
        m_bounds = r;
        m_drawn = true;
        return;
    }
    m_bounds = RECT { std::min(m_bounds.left, r.left), std::min(m_bounds.top, r.top),
        std::max(m_bounds.right, r.right), std::max(m_bounds.bottom, r.bottom) };
}

void MetafileRecorder::AddPalette(const std::vector<PALETTEENTRY>& entries)
{
    // Colours are compared without their flags and kept in order of first appearance; Finish
    // writes them into the end record.
    for (PALETTEENTRY e : entries) {
        e.peFlags = 0;
        bool known = std::any_of(m_palette.begin(), m_palette.end(), [&](const PALETTEENTRY& k) {
            return k.peRed == e.peRed && k.peGreen == e.peGreen && k.peBlue == e.peBlue;
        });
        if (!known)
            m_palette.push_back(e);
    }
}

std::vector<BYTE> MetafileRecorder::Finish()
{
    ENHMETAHEADER header {};
    header.iType = EMR_HEADER;
    header.nSize = sizeof(ENHMETAHEADER);
    // The header's bounds include their last pixel: a right edge of 100 is stored as 99. A picture
    // with no drawing gets an empty rectangle.
    header.rclBounds = m_drawn ? RECT { m_bounds.left, m_bounds.top, m_bounds.right - 1, m_bounds.bottom - 1 }
                               : RECT { 0, 0, -1, -1 };
    if (m_haveFrame) {
        header.rclFrame = m_frame;
    } else if (m_drawn) {
        // The frame is in hundredths of a millimetre: pixel 960 on a device 1920 pixels and 508 mm
        // wide gives 25400. The product is formed in 64 bits to avoid overflow, and the divisor is
        // at least 1.
        auto scale
            = [](LONG v, LONG mm, LONG px) { return LONG(int64_t(v) * mm * 100 / std::max<LONG>(1, px)); };
        header.rclFrame = RECT { scale(m_bounds.left, m_deviceMillimeters.cx, m_devicePixels.cx),
            scale(m_bounds.top, m_deviceMillimeters.cy, m_devicePixels.cy),
            scale(m_bounds.right, m_deviceMillimeters.cx, m_devicePixels.cx),
            scale(m_bounds.bottom, m_deviceMillimeters.cy, m_devicePixels.cy) };
    }
    header.dSignature = ENHMETA_SIGNATURE;
    header.nVersion = 0x10000;
    header.nHandles = WORD(std::min<size_t>(m_handles, 0xFFFF));
    header.nPalEntries = DWORD(m_palette.size());
    header.szlDevice = m_devicePixels;
    header.szlMillimeters = m_deviceMillimeters;
    header.szlMicrometers = SIZE { m_deviceMillimeters.cx * 1000, m_deviceMillimeters.cy * 1000 };

    RecordBuilder head(EMR_HEADER, sizeof(ENHMETAHEADER));
    if (!m_description.empty()) {
        header.nDescription = DWORD(m_description.size());
        header.offDescription = head.Append(m_description.data(), m_description.size() * sizeof(char16_t));
    }
    // Copied after the description was appended, since that may move the buffer. It overwrites the
    // type too, which is why iType was set in `header`.
    std::memcpy(&head.Fixed<ENHMETAHEADER>(), &header, sizeof(header));

    RecordBuilder end(EMR_EOF, sizeof(EMREOF));
    DWORD offPalette = end.Append(m_palette.data(), m_palette.size() * sizeof(PALETTEENTRY));
    DWORD sizeLast = 0;
    // The end record closes with its own size, known only when the record is complete, so a zero
    // holds the place and is patched below.
    DWORD lastAt = end.Append(&sizeLast, 4);
    auto& eof = end.Fixed<EMREOF>();
    eof.nPalEntries = DWORD(m_palette.size());
    eof.offPalEntries = offPalette;
    std::vector<BYTE> endBytes = end.Finish();
    sizeLast = DWORD(endBytes.size());
    std::memcpy(endBytes.data() + lastAt, &sizeLast, 4);

    std::vector<BYTE> headBytes = head.Finish();
    auto& fixedHead = *reinterpret_cast<ENHMETAHEADER*>(headBytes.data());
    fixedHead.nSize = DWORD(headBytes.size());
    // The two extra records are the header and the end record: 5 appended records give 7.
    fixedHead.nRecords = m_recordCount + 2;
    fixedHead.nBytes = DWORD(headBytes.size() + m_records.size() + endBytes.size());

    std::vector<BYTE> picture;
    picture.reserve(fixedHead.nBytes);
    picture.insert(picture.end(), headBytes.begin(), headBytes.end());
    picture.insert(picture.end(), m_records.begin(), m_records.end());
    picture.insert(picture.end(), endBytes.begin(), endBytes.end());
    return picture;
}

} // namespace platform
