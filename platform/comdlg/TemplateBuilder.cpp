/*
 * Serializes a dialog and its controls into the byte layout of a DLGTEMPLATE followed by its item
 * records. Add queues items, and Build writes the header and then the items in queue order to a
 * byte vector, which it copies into a movable global block. The order of writes in Build is the
 * format itself, so a swapped or missing write shifts what follows.
 */
#include "platform/comdlg/TemplateBuilder.h"

#include <cstring>

#include "platform/kernel/AnsiText.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/user/Dialogs.h"
#include "platform/user/WindowStyles.h"

namespace platform {

namespace {

    void Word(std::vector<BYTE>& out, WORD value)
    {
        out.push_back(BYTE(value));
        out.push_back(BYTE(value >> 8));
    }

    void Dword(std::vector<BYTE>& out, DWORD value)
    {
        Word(out, WORD(value));
        Word(out, WORD(value >> 16));
    }

    void Text(std::vector<BYTE>& out, const std::string& text)
    {
        for (char16_t c : WideFromAnsi(text))
            Word(out, WORD(c));
        Word(out, 0);
    }

    void AlignDword(std::vector<BYTE>& out)
    {
        // The offset counts from the start of the template: 30 bytes become 32, while 32 stay as
        // they are.
        while (out.size() % 4)
            out.push_back(0);
    }

    // The match is case-sensitive. Zero means the class has no atom here, and Build then writes
    // its name as text.
    WORD ClassAtom(const char* name)
    {
        static const struct {
            const char* name;
            WORD atom;
        } atoms[] = { { "Button", 0x80 }, { "Edit", 0x81 }, { "Static", 0x82 }, { "ListBox", 0x83 },
            { "ScrollBar", 0x84 }, { "ComboBox", 0x85 } };
        for (const auto& a : atoms)
            if (std::strcmp(a.name, name) == 0)
                return a.atom;
        return 0;
    }

} // namespace

TemplateBuilder::TemplateBuilder(
    DWORD style, short cx, short cy, std::string title, WORD pointSize, std::string face)
    : m_style(style)
    , m_cx(cx)
    , m_cy(cy)
    , m_title(std::move(title))
    , m_pointSize(pointSize)
    , m_face(std::move(face))
{
}

TemplateBuilder& TemplateBuilder::Add(const TemplateItem& item)
{
    m_items.push_back(item);
    return *this;
}

HGLOBAL TemplateBuilder::Build() const
{
    std::vector<BYTE> out;
    // The flag is forced because the point size and face are written below; without it a reader
    // would take them for the first item.
    Dword(out, m_style | DS_SETFONT);
    Dword(out, 0);
    Word(out, WORD(m_items.size()));
    for (short v : { short(0), short(0), m_cx, m_cy })
        Word(out, WORD(v));
    Word(out, 0); // no menu
    Word(out, 0); // the dialog class
    Text(out, m_title);
    Word(out, m_pointSize);
    Text(out, m_face);
    for (const TemplateItem& item : m_items) {
        AlignDword(out);
        Dword(out, item.style | WS_CHILD | WS_VISIBLE);
        Dword(out, 0);
        for (short v : { item.x, item.y, item.cx, item.cy })
            Word(out, WORD(v));
        Word(out, WORD(item.id));
        if (WORD atom = ClassAtom(item.className)) {
            // 0xFFFF tells the reader that an atom follows instead of a string.
            Word(out, 0xFFFF);
            Word(out, atom);
        } else {
            Text(out, item.className);
        }
        Text(out, item.text);
        Word(out, 0); // no creation data
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, out.size());
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), out.data(), out.size());
    GlobalUnlock(block);
    return block;
}

} // namespace platform
