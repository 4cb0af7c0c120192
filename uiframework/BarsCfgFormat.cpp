/*
 * Turns a list of toolbar records into one byte string and back. EncodeBarsCfg appends the header
 * and then each bar's fields in a fixed order, and ReadBar consumes them in that same order, so a
 * field changed on one side has to change on the other. DecodeBarsCfg runs a single Reader over
 * the bytes: header first, then the count, then each record. No state outlives a call.
 */
#include "uiframework/BarsCfgFormat.h"

#include <cstring>
#include <optional>

namespace {

void AppendU16(std::string& out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

// Shifts rather than copying memory, so the bytes come out low first on any machine: 0x1CC95556 is
// written as 56 55 C9 1C.
void AppendU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

void AppendI32(std::string& out, int32_t v)
{
    AppendU32(out, uint32_t(v));
}

// A bounded little-endian reader; every read fails once the bytes run out.
class Reader {
public:
    // Keeps a view and not a copy, so the bytes must outlive the reader.
    explicit Reader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    size_t Left() const { return m_bytes.size() - m_at; }
    bool U8(uint8_t& v)
    {
        if (Left() < 1)
            return false;
        v = uint8_t(m_bytes[m_at++]);
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (Left() < 2)
            return false;
        // The casts to uint8_t stop a byte of 0x80 or more from being sign-extended where char is
        // signed.
        v = uint16_t(uint8_t(m_bytes[m_at]) | (uint8_t(m_bytes[m_at + 1]) << 8));
        m_at += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        // A short read fails before v or the position changes.
        if (Left() < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(m_bytes[m_at + size_t(i)])) << (8 * i);
        m_at += 4;
        return true;
    }
    bool I32(int32_t& v)
    {
        uint32_t u;
        if (!U32(u))
            return false;
        v = int32_t(u);
        return true;
    }
    // Undoes AppendArchiveString. A failure may leave the position behind the prefix, so the
    // caller has to give up the whole read.
    bool String(std::string& text)
    {
        uint8_t b;
        if (!U8(b))
            return false;
        uint32_t length = b;
        if (b == 0xFF) {
            uint16_t w;
            // The writer uses the 32-bit form from 0xFFFE upward, so 0xFFFE is never a 16-bit
            // length and is refused.
            if (!U16(w) || w == 0xFFFE)
                return false;
            length = w;
            if (w == 0xFFFF && !U32(length))
                return false;
        }
        // Compared with what is left, not by adding to the position, so a huge length cannot
        // overflow; it also fails before text is touched.
        if (length > Left())
            return false;
        text.assign(m_bytes.substr(m_at, length));
        m_at += length;
        return true;
    }

private:
    std::string_view m_bytes;
    size_t m_at = 0;
};

// The fixed part of a bar record besides the title (prefix byte included): fields 1-4 and 6-15.
constexpr size_t BarRecordMinimum = 88 + 1;

// Fills one bar in EncodeBarsCfg's field order. On false the bar is half filled and must be
// dropped.
bool ReadBar(Reader& in, BarsCfgBar& bar)
{
    int32_t reserved;
    int32_t count;
    if (!in.I32(bar.visible) || !in.I32(bar.barId) || !in.I32(bar.wrapWidth) || !in.I32(bar.buttonSize)
        || !in.String(bar.title) || !in.I32(bar.previousPosition) || !in.I32(bar.position))
        return false;
    int32_t r[4];
    for (int32_t& v : r)
        if (!in.I32(v))
            return false;
    bar.rect = { r[0], r[1], r[2], r[3] };
    int32_t px, py;
    if (!in.I32(px) || !in.I32(py))
        return false;
    bar.point = { px, py };
    if (!in.I32(bar.builtIn) || !in.I32(bar.locked) || !in.I32(bar.pressTracking)
        || !in.I32(bar.listedWhenVisible))
        return false;
    // Five spare fields hold their place in the record; the writer puts zeros there, and their
    // values are ignored here.
    for (int i = 0; i < 5; ++i)
        if (!in.I32(reserved))
            return false;
    // Each command takes four bytes, so this bounds the resize below by the real input: with 40
    // bytes left, a count of 11 is refused before memory is reserved.
    if (!in.I32(count) || count < 0 || size_t(count) > in.Left() / 4)
        return false;
    bar.commands.resize(size_t(count));
    for (uint32_t& id : bar.commands)
        if (!in.U32(id))
            return false;
    return true;
}

} // namespace

bool BarsCfgBar::operator==(const BarsCfgBar& o) const
{
    // Compares every field the file stores, so bars that are encoded and decoded again compare
    // equal. The memcmp works because RECT is four integers without padding.
    return visible == o.visible && barId == o.barId && wrapWidth == o.wrapWidth && buttonSize == o.buttonSize
        && title == o.title && previousPosition == o.previousPosition && position == o.position
        && std::memcmp(&rect, &o.rect, sizeof rect) == 0 && point.x == o.point.x && point.y == o.point.y
        && builtIn == o.builtIn && locked == o.locked && pressTracking == o.pressTracking
        && listedWhenVisible == o.listedWhenVisible && commands == o.commands;
}

void AppendArchiveString(std::string& out, std::string_view text)
{
    // 254 bytes take the prefix FE, 255 take FF FF 00, and 65534 take FF FF FF FE FF 00 00.
    size_t n = text.size();
    if (n < 255) {
        out.push_back(char(n));
    } else if (n < 0xFFFE) {
        out.push_back(char(0xFF));
        AppendU16(out, uint16_t(n));
    } else {
        out.push_back(char(0xFF));
        AppendU16(out, 0xFFFF);
        AppendU32(out, uint32_t(n));
    }
    out.append(text);
}

std::string EncodeBarsCfg(
    std::string_view product, std::string_view version, const std::vector<BarsCfgBar>& bars)
{
    std::string out;
    AppendArchiveString(out, product);
    AppendArchiveString(out, version);
    AppendArchiveString(out, BarsCfgTitle);
    AppendU32(out, BarsCfgMagic);
    AppendU16(out, BarsCfgVersion);
    AppendI32(out, int32_t(bars.size()));
    for (const BarsCfgBar& bar : bars) {
        AppendI32(out, bar.visible);
        AppendI32(out, bar.barId);
        AppendI32(out, bar.wrapWidth);
        AppendI32(out, bar.buttonSize);
        AppendArchiveString(out, bar.title);
        AppendI32(out, bar.previousPosition);
        AppendI32(out, bar.position);
        AppendI32(out, bar.rect.left);
        AppendI32(out, bar.rect.top);
        AppendI32(out, bar.rect.right);
        AppendI32(out, bar.rect.bottom);
        AppendI32(out, bar.point.x);
        AppendI32(out, bar.point.y);
        AppendI32(out, bar.builtIn);
        AppendI32(out, bar.locked);
        AppendI32(out, bar.pressTracking);
        AppendI32(out, bar.listedWhenVisible);
        for (int i = 0; i < 5; ++i)
            AppendI32(out, 0);
        AppendI32(out, int32_t(bar.commands.size()));
        for (uint32_t id : bar.commands)
            AppendU32(out, id);
    }
    return out;
}

BarsCfgContents DecodeBarsCfg(std::string_view bytes, std::string_view product, std::string_view version)
{
    BarsCfgContents result;
    Reader in(bytes);
    std::string fileProduct, fileVersion, title;
    uint32_t magic;
    uint16_t formatVersion;
    if (!in.String(fileProduct) || !in.String(fileVersion) || !in.String(title) || !in.U32(magic)
        || !in.U16(formatVersion)) {
        result.status = BarsCfgStatus::NotValid;
        return result;
    }
    // Tested before the names, so a file of another format version gives OtherVersion even when
    // its product differs too.
    if (formatVersion != BarsCfgVersion) {
        result.status = BarsCfgStatus::OtherVersion;
        return result;
    }
    if (fileProduct != product || fileVersion != version || title != BarsCfgTitle || magic != BarsCfgMagic) {
        result.status = BarsCfgStatus::NotValid;
        return result;
    }
    // Set in advance, so each early return below reports damage.
    result.status = BarsCfgStatus::Damaged;
    int32_t count;
    // A record takes at least 89 bytes, so with 200 left a count of 3 is refused before the vector
    // is allocated.
    if (!in.I32(count) || count < 0 || size_t(count) > in.Left() / BarRecordMinimum)
        return result;
    // Read into a local vector and moved out only on success; a failed result has no bars.
    std::vector<BarsCfgBar> bars(static_cast<size_t>(count));
    for (BarsCfgBar& bar : bars)
        if (!ReadBar(in, bar))
            return result;
    // Bytes after the last record also make the file damaged.
    if (in.Left() != 0)
        return result;
    result.status = BarsCfgStatus::Ok;
    result.bars = std::move(bars);
    return result;
}
