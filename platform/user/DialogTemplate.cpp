/*
 * Decodes a dialog template, in its older or its extended form, from a block of bytes into a
 * DialogTemplate. ReadDialogTemplate takes the header, the menu, class and title, the optional
 * font and then the items through ReadItem, all by way of one TemplateReader that holds the
 * position. The fields carry no offsets, so the reads must keep the order of the format. The first
 * read that fails turns the whole template into nullopt; no partial result gets out.
 */
#include "platform/user/DialogTemplate.h"

#include <cstring>

#include "platform/kernel/AnsiText.h"

namespace platform {

namespace {

    constexpr DWORD SetFontStyle = 0x40;

    // Keeps m_at at or below m_size, so m_size - m_at cannot wrap around, and checks what is left
    // before moving. A read made of several words may have moved the position by the time it
    // fails, so the caller has to give up then.
    class TemplateReader {
    public:
        TemplateReader(const BYTE* data, size_t size)
            : m_data(data)
            , m_size(size)
        {
        }

        bool Word(WORD& value)
        {
            if (m_size - m_at < 2)
                return false;
            // Little-endian and put together byte by byte, so the block needs no alignment in
            // memory: 34 12 gives 0x1234.
            value = WORD(m_data[m_at] | (m_data[m_at + 1] << 8));
            m_at += 2;
            return true;
        }
        bool Short(short& value)
        {
            WORD w = 0;
            if (!Word(w))
                return false;
            value = short(w);
            return true;
        }
        bool Dword(DWORD& value)
        {
            WORD low = 0, high = 0;
            if (!Word(low) || !Word(high))
                return false;
            value = DWORD(low) | (DWORD(high) << 16);
            return true;
        }
        bool Byte(BYTE& value)
        {
            if (m_at >= m_size)
                return false;
            value = m_data[m_at++];
            return true;
        }
        bool Text(std::string& text)
        {
            std::u16string wide;
            for (WORD c = 0;;) {
                if (!Word(c))
                    return false;
                if (c == 0)
                    break;
                wide.push_back(char16_t(c));
            }
            text = AnsiFromWide(reinterpret_cast<const WCHAR*>(wide.data()), wide.size());
            return true;
        }
        bool Name(TemplateName& name)
        {
            WORD first = 0;
            if (!Word(first))
                return false;
            // A zero word is an absent name and leaves name at its empty defaults.
            if (first == 0)
                return true;
            if (first == 0xFFFF) {
                name.isOrdinal = true;
                return Word(name.ordinal);
            }
            // The word just read was already the first character, so step back and let Text read
            // the whole string.
            m_at -= 2;
            return Text(name.text);
        }
        bool Bytes(size_t count, std::vector<BYTE>& out)
        {
            if (count > m_size - m_at)
                return false;
            out.assign(m_data + m_at, m_data + m_at + count);
            m_at += count;
            return true;
        }
        bool AlignToDword()
        {
            // Rounds the offset up to a multiple of four, counted from the start of the block and
            // not from its address: 18 becomes 20, and 20 stays.
            size_t aligned = (m_at + 3) & ~size_t(3);
            if (aligned > m_size)
                return false;
            m_at = aligned;
            return true;
        }
        size_t Left() const { return m_size - m_at; }

    private:
        const BYTE* m_data;
        size_t m_size;
        size_t m_at = 0;
    };

    std::string PredefinedClass(WORD ordinal)
    {
        switch (ordinal) {
        case 0x80:
            return "Button";
        case 0x81:
            return "Edit";
        case 0x82:
            return "Static";
        case 0x83:
            return "ListBox";
        case 0x84:
            return "ScrollBar";
        case 0x85:
            return "ComboBox";
        }
        return {};
    }

    bool ReadItem(TemplateReader& in, bool extended, DialogItemTemplate& item)
    {
        if (!in.AlignToDword())
            return false;
        if (extended) {
            if (!in.Dword(item.helpId) || !in.Dword(item.exStyle) || !in.Dword(item.style))
                return false;
        } else if (!in.Dword(item.style) || !in.Dword(item.exStyle)) {
            return false;
        }
        if (!in.Short(item.x) || !in.Short(item.y) || !in.Short(item.cx) || !in.Short(item.cy))
            return false;
        if (extended) {
            if (!in.Dword(item.id))
                return false;
        } else {
            WORD id = 0;
            // The older form has a 16-bit id, widened without a sign: 0xFFFF becomes 65535.
            if (!in.Word(id))
                return false;
            item.id = id;
        }
        TemplateName className;
        if (!in.Name(className) || !in.Name(item.text))
            return false;
        if (className.isOrdinal) {
            // An ordinal outside 0x80 to 0x85 comes back as an empty name, which refuses the whole
            // template.
            item.className = PredefinedClass(className.ordinal);
            if (item.className.empty())
                return false;
        } else {
            item.className = className.text;
        }
        if (item.className.empty())
            return false;
        WORD extra = 0;
        if (!in.Word(extra))
            return false;
        // The count includes its own word in the older form.
        size_t count = extended ? extra : (extra >= 2 ? extra - 2u : 0u);
        // In the older form a stored 6 reads 4 bytes, while 0 and 1 both read none, so the
        // subtraction cannot wrap.
        return in.Bytes(count, item.creationData);
    }

} // namespace

std::optional<DialogTemplate> ReadDialogTemplate(const BYTE* data, size_t size)
{
    if (!data)
        return std::nullopt;
    TemplateReader in(data, size);
    DialogTemplate t;
    WORD version = 0, signature = 0;
    if (!in.Word(version) || !in.Word(signature))
        return std::nullopt;
    // The extended form opens with the words 1 and 0xFFFF. Otherwise the same two words are the
    // low and high halves of the older form's style.
    t.extended = version == 1 && signature == 0xFFFF;
    if (t.extended) {
        if (!in.Dword(t.helpId) || !in.Dword(t.exStyle) || !in.Dword(t.style))
            return std::nullopt;
    } else {
        t.style = DWORD(version) | (DWORD(signature) << 16);
        if (!in.Dword(t.exStyle))
            return std::nullopt;
    }
    WORD count = 0;
    if (!in.Word(count) || !in.Short(t.x) || !in.Short(t.y) || !in.Short(t.cx) || !in.Short(t.cy))
        return std::nullopt;
    if (!in.Name(t.menu) || !in.Name(t.className) || !in.Text(t.title))
        return std::nullopt;
    // The font fields are in the block only when this style bit is set. The older form has just
    // the size and the face; weight, italic and charset stand between them in the extended one.
    if (t.style & SetFontStyle) {
        t.hasFont = true;
        if (!in.Word(t.pointSize))
            return std::nullopt;
        if (t.extended && (!in.Word(t.weight) || !in.Byte(t.italic) || !in.Byte(t.charSet)))
            return std::nullopt;
        if (!in.Text(t.face))
            return std::nullopt;
    }
    // Each item takes at least 18 bytes: a count beyond what the block holds is refused early.
    if (size_t(count) * 18 > in.Left() + 3)
        return std::nullopt;
    // Allocates only after the check above: a count of 100 gets here only if at least 1797 bytes
    // are left.
    t.items.resize(count);
    for (auto& item : t.items)
        if (!ReadItem(in, t.extended, item))
            return std::nullopt;
    return t;
}

} // namespace platform
