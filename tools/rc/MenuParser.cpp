// MENU resources in the MENUITEMTEMPLATE layout: a header of WORD 0 (version), WORD 0 (offset),
// then the items. A popup is WORD flags (MF_POPUP set), its text, then its own items; a command
// item is WORD flags, WORD id, its text; a separator is WORD 0, WORD 0 and an empty text. Texts are
// zero-terminated UTF-16. The last item of each level carries MF_END.
#include "tools/rc/Parser.h"

namespace rc {

namespace {

    enum : uint16_t {
        MF_GRAYED = 0x0001,
        MF_DISABLED = 0x0002,
        MF_CHECKED = 0x0008,
        MF_POPUP = 0x0010,
        MF_MENUBARBREAK = 0x0020,
        MF_MENUBREAK = 0x0040,
        MF_END = 0x0080,
        MF_HELP = 0x4000,
    };

    // The outermost items are at depth 0, so depth 32 is still accepted. The limit bounds the
    // recursion of MenuItems.
    const int kMaxMenuDepth = 32;

} // namespace

void ScriptParser::Menu(const ResourceName& name, const Token& where)
{
    SkipMemoryOptions();
    SkipCommonStatements();
    m_cursor.ExpectBegin("after MENU");
    ByteWriter out;
    out.Word(0);
    out.Word(0);
    MenuItems(out, 0);
    Add(ResourceName::Number(RT_MENU), name, std::move(out.Data()), where);
}

// Appends the items of one level up to and including its END; the caller has already taken the
// BEGIN. Popups recurse with their own lastFlags, so inner items do not disturb the outer level.
void ScriptParser::MenuItems(ByteWriter& out, int depth)
{
    if (depth > kMaxMenuDepth)
        throw m_cursor.Error("menus nested too deeply");
    // Commas between options are optional, but one that is present must be followed by an option.
    // ', GRAYED, CHECKED' gives 0x0009.
    auto options = [this]() {
        uint16_t flags = 0;
        while (true) {
            bool comma = m_cursor.TakePunct(",");
            const Token& option = m_cursor.Peek();
            if (m_cursor.TakeKeyword("GRAYED"))
                flags |= MF_GRAYED;
            else if (m_cursor.TakeKeyword("INACTIVE"))
                flags |= MF_DISABLED;
            else if (m_cursor.TakeKeyword("CHECKED"))
                flags |= MF_CHECKED;
            else if (m_cursor.TakeKeyword("MENUBARBREAK"))
                flags |= MF_MENUBARBREAK;
            else if (m_cursor.TakeKeyword("MENUBREAK"))
                flags |= MF_MENUBREAK;
            else if (m_cursor.TakeKeyword("HELP"))
                flags |= MF_HELP;
            else if (comma)
                throw ScriptError::At(option, "expected a menu item option");
            else
                return flags;
        }
    };
    // Offset of the latest item's flags word in this level, or SIZE_MAX while there is none. An
    // offset stays usable as the buffer grows.
    size_t lastFlags = SIZE_MAX;
    while (!m_cursor.TakeEnd()) {
        if (m_cursor.AtEnd())
            throw m_cursor.Error("MENU without END");
        if (m_cursor.TakeKeyword("MENUITEM")) {
            lastFlags = out.Size();
            if (m_cursor.TakeKeyword("SEPARATOR")) {
                out.Word(0);
                out.Word(0);
                out.Word(0);
                continue;
            }
            std::u16string text = Text("as the menu item's text");
            Comma("after the menu item's text");
            // The script gives text, id and options, while the template wants flags, id and text,
            // so text and id are read before anything is written.
            uint16_t id = Word("as the menu item's id");
            out.Word(options());
            out.Word(id);
            out.Utf16z(text);
        } else if (m_cursor.TakeKeyword("POPUP")) {
            const Token& where = m_cursor.Peek();
            std::u16string text = Text("as the popup's text");
            lastFlags = out.Size();
            out.Word(static_cast<uint16_t>(options() | MF_POPUP));
            out.Utf16z(text);
            m_cursor.ExpectBegin("after POPUP");
            size_t before = out.Size();
            MenuItems(out, depth + 1);
            // A level without items would have no flags word to carry MF_END.
            if (out.Size() == before)
                throw ScriptError::At(where, "POPUP without items");
        } else {
            throw m_cursor.Error("expected MENUITEM or POPUP");
        }
    }
    // Which item is last is known only at END, so its flags are patched afterwards, low byte
    // first: a grayed popup goes from 0x0011 to 0x0091. If the last item is a popup, the mark goes
    // on the popup's own flags, apart from the one already set among its children.
    if (lastFlags != SIZE_MAX)
        out.PatchWord(lastFlags,
            static_cast<uint16_t>((out.Data()[lastFlags] | (out.Data()[lastFlags + 1] << 8)) | MF_END));
}

} // namespace rc
