/*
 * Converts text between code page 1252, UTF-16 and UTF-8, with UTF-16 as the step in between for
 * host names. One table covers bytes 0x80 to 0x9F, where the code page differs from Unicode; it is
 * indexed in one direction and searched in the other. HostTextFromAnsi and AnsiFromHostText build
 * on the two UTF-16 functions, so the table's mapping holds for all four.
 */
#include "platform/kernel/AnsiText.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

    // Bytes 0x80-0x9F of code page 1252; the five unassigned bytes map to the same code points.
    const char16_t kHigh1252[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
        0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D,
        0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

} // namespace

std::string AnsiFromWide(const WCHAR* text, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char16_t c = text[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        // The low half of a surrogate pair is skipped, while c keeps the high half. That is not in
        // the table, so the pair ends as one '?', as does a lone half.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            ++i; // one character, one '?'
        const char16_t* found = std::find(std::begin(kHigh1252), std::end(kHigh1252), c);
        // The position gives the byte: 0x2026 stands at index 5 and becomes 0x85.
        out += found == std::end(kHigh1252) ? '?' : static_cast<char>(0x80 + (found - kHigh1252));
    }
    return out;
}

std::u16string WideFromAnsi(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char ch : text) {
        // char may be signed, and a byte from 0x80 up would then be negative and miss the range
        // test.
        unsigned char c = static_cast<unsigned char>(ch);
        out += c >= 0x80 && c < 0xA0 ? kHigh1252[c - 0x80] : static_cast<char16_t>(c);
    }
    return out;
}

std::string HostTextFromAnsi(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : WideFromAnsi(text)) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else {
            // Three bytes are enough, since the code page yields no value beyond 16 bits: 0x20AC
            // becomes E2 82 AC.
            out += char(0xE0 | c >> 12);
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string AnsiFromHostText(std::string_view text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The number of bytes that must follow the lead byte; -1 marks bytes that cannot start a
        // character.
        const int extra = lead < 0x80     ? 0
            : lead >= 0xC2 && lead < 0xE0 ? 1
            : lead >= 0xE0 && lead < 0xF0 ? 2
            : lead >= 0xF0 && lead < 0xF5 ? 3
                                          : -1;
        bool valid = extra >= 0 && i + size_t(extra) < text.size();
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes.
        uint32_t c = valid ? (extra == 0 ? lead : lead & (0x3F >> extra)) : 0;
        for (int k = 1; valid && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        if (!valid) {
            wide += u'?';
            // Moves on by one byte only, so a valid character right after a broken sequence is
            // still read.
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        // Characters beyond 16 bits are outside the code page.
        wide += c < 0x10000 ? char16_t(c) : u'?';
    }
    return AnsiFromWide(reinterpret_cast<const WCHAR*>(wide.data()), wide.size());
}

} // namespace platform
