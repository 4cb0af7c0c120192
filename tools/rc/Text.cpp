/*
 * Converts the raw content of string tokens into the forms that resources need. DecodeString
 * resolves escapes and UTF-8 into UTF-16, and AnsiFromUtf16 turns such text back into code page
 * 1252 bytes for narrow data; both use the same table for 0x80-0x9F, one by index and the other by
 * search. FileName works on the raw token instead, because a backslash in a path is a separator
 * and not an escape. Faults are thrown as ScriptError at the token.
 */
#include "tools/rc/Text.h"

#include <algorithm>

namespace rc {

namespace {

    // Code page 1252 bytes 0x80-0x9F; the five unassigned bytes map to the same code points.
    const char16_t kHigh1252[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
        0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D,
        0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

    // Outside 0x80-0x9F the code page agrees with Unicode, so the byte is its own code point.
    char16_t FromAnsiByte(unsigned char c)
    {
        return c >= 0x80 && c < 0xA0 ? kHigh1252[c - 0x80] : c;
    }

    // Returns -1 for a character that is no digit in the base, so '8' fails in base 8 and ends an
    // octal escape.
    int Digit(char c, int base)
    {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        return d >= 0 && d < base ? d : -1;
    }

    void AppendCodePoint(std::u16string& out, uint32_t cp)
    {
        // Above the 16-bit range a surrogate pair is needed: U+1F600 leaves 0xF600, which gives
        // 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }

    // Decodes one UTF-8 sequence at text[i]; advances i.
    uint32_t DecodeUtf8(const std::string& text, size_t& i, const Token& token)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = -1;
        // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 only values past
        // U+10FFFF, so extra stays -1 for them.
        if (c >= 0xC2 && c < 0xE0)
            extra = 1;
        else if (c >= 0xE0 && c < 0xF0)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size())
            throw ScriptError::At(token, "invalid UTF-8 text in a string");
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 continuation bytes.
        uint32_t cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80)
                throw ScriptError::At(token, "invalid UTF-8 text in a string");
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest value that needs each length; anything lower is an overlong form.
        static const uint32_t minimum[] = { 0, 0x80, 0x800, 0x10000 };
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            throw ScriptError::At(token, "invalid UTF-8 text in a string");
        i += static_cast<size_t>(extra) + 1;
        return cp;
    }

} // namespace

std::u16string DecodeString(const Token& token)
{
    const std::string& raw = token.text;
    std::u16string out;
    for (size_t i = 0; i < raw.size();) {
        char c = raw[i];
        // The scanner keeps a doubled quote as two characters, so both are consumed for one.
        if (c == '"' && i + 1 < raw.size() && raw[i + 1] == '"') {
            out += u'"';
            i += 2;
        } else if (c == '\\' && i + 1 < raw.size()) {
            char e = raw[i + 1];
            i += 2;
            switch (e) {
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            case 't':
                out += u'\t';
                break;
            case 'a':
                out += u'\x08';
                break;
            case '\\':
                out += u'\\';
                break;
            case '"':
                out += u'"';
                break;
            case '\'':
                out += u'\'';
                break;
            case 'x':
            case 'X': {
                uint32_t value = 0;
                // The digit limit keeps the value within one unit. "\x414" gives 'A' and then '4'
                // in a narrow string, but the single unit 0x414 in a wide one.
                int digits = 0, maxDigits = token.wide ? 4 : 2;
                while (digits < maxDigits && i < raw.size() && Digit(raw[i], 16) >= 0) {
                    value = value * 16 + static_cast<uint32_t>(Digit(raw[i++], 16));
                    ++digits;
                }
                if (!digits)
                    throw ScriptError::At(token, "\\x without hexadecimal digits");
                out += token.wide ? static_cast<char16_t>(value)
                                  : FromAnsiByte(static_cast<unsigned char>(value));
                break;
            }
            default:
                // Up to three octal digits, the first being e itself. "\101" is 65, and a narrow
                // "\777" is 511, cut to 0xFF.
                if (Digit(e, 8) >= 0) {
                    uint32_t value = static_cast<uint32_t>(Digit(e, 8));
                    for (int digits = 1; digits < 3 && i < raw.size() && Digit(raw[i], 8) >= 0; ++digits)
                        value = value * 8 + static_cast<uint32_t>(Digit(raw[i++], 8));
                    out += token.wide ? static_cast<char16_t>(value)
                                      : FromAnsiByte(static_cast<unsigned char>(value & 0xFF));
                } else {
                    out += u'\\';
                    // An unknown escape keeps its backslash, and stepping back lets the next round
                    // decode e normally, even as the start of a UTF-8 sequence.
                    --i;
                }
            }
        } else if (static_cast<unsigned char>(c) < 0x80) {
            out += static_cast<char16_t>(c);
            ++i;
        } else {
            AppendCodePoint(out, DecodeUtf8(raw, i, token));
        }
    }
    return out;
}

std::string AnsiFromUtf16(const std::u16string& text, const Token& token)
{
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        // The position in the table gives the byte: U+20AC is at index 0 and becomes 0x80.
        const char16_t* found = std::find(std::begin(kHigh1252), std::end(kHigh1252), c);
        if (found == std::end(kHigh1252))
            throw ScriptError::At(token, "character outside code page 1252 in a narrow string");
        out += static_cast<char>(0x80 + (found - kHigh1252));
    }
    return out;
}

std::string FileName(const Token& token)
{
    std::string name;
    const std::string& raw = token.text;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
            // A doubled backslash makes one separator, so "a\\b" and "a\b" both become "a/b".
            if (i + 1 < raw.size() && raw[i + 1] == '\\')
                ++i;
            name += '/';
        } else {
            name += raw[i];
        }
    }
    return name;
}

std::u16string UpperCase(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return text;
}

} // namespace rc
