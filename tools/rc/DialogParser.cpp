// DIALOG and DIALOGEX resources as DLGTEMPLATE and DLGTEMPLATEEX.
//
// DLGTEMPLATE: DWORD style, DWORD extended style, WORD item count, short x, y, cx, cy; menu, class
// (each 0x0000 for none, 0xFFFF and a WORD ordinal, or a zero-terminated UTF-16 name), the
// zero-terminated title; with DS_SETFONT, WORD point size and the face name. Each item starts on a
// DWORD boundary: DWORD style, DWORD extended style, short x, y, cx, cy, WORD id, class, text (as
// above; the predefined classes are ordinals 0x80 Button, 0x81 Edit, 0x82 Static, 0x83 ListBox,
// 0x84 ScrollBar, 0x85 ComboBox), WORD size of creation data (0).
//
// DLGTEMPLATEEX: WORD 1, WORD 0xFFFF, DWORD help id, DWORD extended style, DWORD style, WORD count,
// short x, y, cx, cy, menu, class, title; with DS_SETFONT, WORD point size, WORD weight, BYTE
// italic, BYTE character set and the face name. Items: DWORD help id, DWORD extended style, DWORD
// style, short x, y, cx, cy, DWORD id, class, text, WORD 0.
#include "tools/rc/Parser.h"

namespace rc {

namespace {

    const uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                   WS_CAPTION = 0x00C00000;
    const uint32_t WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000, WS_GROUP = 0x00020000,
                   WS_TABSTOP = 0x00010000;
    const uint32_t DS_SETFONT = 0x40;
    const uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kScrollBar = 0x84,
                   kComboBox = 0x85;

    // A control statement whose class is implied by its keyword. hasText tells whether a text
    // operand and its comma come before the id.
    struct ControlKind {
        const char* keyword;
        uint16_t classAtom;
        uint32_t style; // besides WS_CHILD | WS_VISIBLE
        bool hasText;
    };

    // The low style bits select the variant within a class, such as left, right or centred for the
    // static texts. The WS_ bits are defaults that go into the control's style before any style
    // operand is read.
    const ControlKind kControlKinds[] = {
        { "LTEXT", kStatic, 0x0000 | WS_GROUP, true },
        { "RTEXT", kStatic, 0x0002 | WS_GROUP, true },
        { "CTEXT", kStatic, 0x0001 | WS_GROUP, true },
        { "PUSHBUTTON", kButton, 0x0000 | WS_TABSTOP, true },
        { "DEFPUSHBUTTON", kButton, 0x0001 | WS_TABSTOP, true },
        { "PUSHBOX", kButton, 0x000A | WS_TABSTOP, true },
        { "GROUPBOX", kButton, 0x0007, true },
        { "CHECKBOX", kButton, 0x0002 | WS_TABSTOP, true },
        { "AUTOCHECKBOX", kButton, 0x0003 | WS_TABSTOP, true },
        { "RADIOBUTTON", kButton, 0x0004 | WS_TABSTOP, true },
        { "AUTORADIOBUTTON", kButton, 0x0009 | WS_TABSTOP, true },
        { "STATE3", kButton, 0x0005 | WS_TABSTOP, true },
        { "AUTO3STATE", kButton, 0x0006 | WS_TABSTOP, true },
        { "EDITTEXT", kEdit, 0x0000 | WS_BORDER | WS_TABSTOP, false },
        { "COMBOBOX", kComboBox, 0x0001 | WS_TABSTOP, false },
        { "LISTBOX", kListBox, 0x0001 | WS_BORDER, false },
        { "SCROLLBAR", kScrollBar, 0x0000, false },
    };

} // namespace

// Reads the whole statement into locals before writing a byte. The optional statements may come in
// any order while the template's order is fixed, and the item count stands ahead of the items. Any
// fault throws before Add, so no partial dialog is stored.
void ScriptParser::Dialog(const ResourceName& name, const Token& where, bool extended)
{
    struct Control {
        uint32_t helpId = 0, exStyle = 0, style = 0, id = 0;
        int16_t x = 0, y = 0, cx = 0, cy = 0;
        NameOrOrdinal className, text;
    };
    // Writes a menu, class or text field. An empty name comes out as its terminator alone, which
    // is the same word as the format's 0x0000 for none.
    auto writeName = [](ByteWriter& out, const NameOrOrdinal& n) {
        if (n.isOrdinal) {
            out.Word(0xFFFF);
            out.Word(n.ordinal);
        } else {
            out.Utf16z(n.text);
        }
    };

    SkipMemoryOptions();
    int16_t x = Coordinate("as the dialog's x");
    Comma("after the dialog's x");
    int16_t y = Coordinate("as the dialog's y");
    Comma("after the dialog's y");
    int16_t cx = Coordinate("as the dialog's width");
    Comma("after the dialog's width");
    int16_t cy = Coordinate("as the dialog's height");
    uint32_t helpId = 0;
    // Only DIALOGEX has a help id. For a plain DIALOG the comma is not taken and is left for the
    // check before the controls.
    if (extended && m_cursor.TakePunct(","))
        helpId = Dword("as the help id");

    // The style of a dialog without a STYLE statement. A STYLE statement assigns over it, so none
    // of these bits survive unless the script names them.
    uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU, exStyle = 0;
    bool styleGiven = false, hasCaption = false, hasFont = false;
    std::u16string caption, face;
    uint16_t pointSize = 0, weight = 0;
    // Character set 1 is the platform's DEFAULT_CHARSET and weight 0 leaves the weight open; both
    // stand when FONT does not give them.
    uint8_t italic = 0, charset = 1;
    NameOrOrdinal className, menu;
    // The statements may come in any order, and a second STYLE or CAPTION replaces the first. The
    // first token that starts none of them ends the loop.
    while (true) {
        if (m_cursor.TakeKeyword("STYLE")) {
            style = Style(0);
            styleGiven = true;
        } else if (m_cursor.TakeKeyword("EXSTYLE")) {
            exStyle = Style(0);
        } else if (m_cursor.TakeKeyword("CAPTION")) {
            caption = Text("as the caption");
            hasCaption = true;
        } else if (m_cursor.TakeKeyword("FONT")) {
            pointSize = Word("as the font size");
            Comma("after the font size");
            face = Text("as the font's face name");
            // Each further value is looked for only after the one before it, so a list that ends
            // at weight 700 keeps italic 0 and character set 1. A plain DIALOG has no room for
            // these values and takes none.
            if (extended && m_cursor.TakePunct(",")) {
                weight = Word("as the font weight");
                if (m_cursor.TakePunct(",")) {
                    italic = static_cast<uint8_t>(Word("as the italic flag"));
                    if (m_cursor.TakePunct(","))
                        charset = static_cast<uint8_t>(Word("as the character set"));
                }
            }
            hasFont = true;
        } else if (m_cursor.TakeKeyword("CLASS")) {
            className = TextOrOrdinal("as the dialog class");
        } else if (m_cursor.TakeKeyword("MENU")) {
            // A menu is named as a resource is, so its number or text is carried over into the
            // form that writeName takes.
            ResourceName menuName = Name("as the dialog's menu");
            menu = menuName.isNumber ? NameOrOrdinal { true, menuName.number, {} }
                                     : NameOrOrdinal { false, 0, menuName.text };
        } else if (m_cursor.PeekKeyword("LANGUAGE") || m_cursor.PeekKeyword("VERSION")
            || m_cursor.PeekKeyword("CHARACTERISTICS")) {
            // The keyword has only been peeked at, so it is still there for this call to read.
            SkipCommonStatements();
        } else {
            break;
        }
    }
    // Without a STYLE statement a caption brings its title bar; FONT always sets DS_SETFONT.
    if (hasCaption && !styleGiven)
        style |= WS_CAPTION;
    // The bit and the font block must agree, since a reader of the template knows only from the
    // bit that a size and face follow the title. With a caption, a font and no STYLE the result is
    // 0x80C80040.
    if (hasFont)
        style |= DS_SETFONT;
    else if (style & DS_SETFONT)
        throw ScriptError::At(where, "DS_SETFONT without a FONT statement");

    m_cursor.ExpectBegin("before the dialog's controls");
    std::vector<Control> controls;
    while (!m_cursor.TakeEnd()) {
        const Token& keyword = m_cursor.Peek();
        // Tested ahead of the token kind, so that a script which stops early is reported as a
        // missing END and not as a bad control.
        if (m_cursor.AtEnd())
            throw m_cursor.Error("DIALOG without END");
        if (keyword.kind != TokenKind::Identifier)
            throw m_cursor.Error("expected a control");
        Control control;
        const uint32_t base = WS_CHILD | WS_VISIBLE;
        auto readId = [&]() {
            const Token& at = m_cursor.Peek();
            uint32_t id = static_cast<uint32_t>(Expression().value);
            if (!extended) {
                if (id > 0xFFFF && static_cast<int32_t>(id) < -32768)
                    throw ScriptError::At(at, "control id out of range");
                // The plain template stores the id as a WORD: -1, common for static texts, becomes
                // 0xFFFF. DIALOGEX keeps all 32 bits, 0xFFFFFFFF.
                id &= 0xFFFF;
            }
            control.id = id;
        };
        // x, y and, unless sizeOptional finds no comma after y, cx and cy.
        auto readRect = [&](bool sizeOptional) {
            control.x = Coordinate("as the control's x");
            Comma("after the control's x");
            control.y = Coordinate("as the control's y");
            // Stopping here leaves cx and cy at 0. The false result tells the caller that no comma
            // follows, so there can be no style operands either.
            if (sizeOptional && !m_cursor.Peek().Is(","))
                return false;
            Comma("after the control's y");
            control.cx = Coordinate("as the control's width");
            Comma("after the control's width");
            control.cy = Coordinate("as the control's height");
            return true;
        };
        // [, style [, extended style [, help id]]]
        auto readTail = [&]() {
            // Operands can be left off only from the end. The style operand is read with the
            // keyword's default style as its starting value, the extended style with 0.
            if (!m_cursor.TakePunct(","))
                return;
            control.style = Style(control.style);
            if (!m_cursor.TakePunct(","))
                return;
            control.exStyle = Style(0);
            if (extended && m_cursor.TakePunct(","))
                control.helpId = Dword("as the control's help id");
        };
        // Steps past the keyword before its operands are read; keyword itself is still needed for
        // the table search and the error below.
        m_cursor.Next();
        const ControlKind* kind = nullptr;
        for (const ControlKind& k : kControlKinds)
            if (EqualsNoCase(keyword.text, k.keyword))
                kind = &k;
        if (kind) {
            control.className = { true, kind->classAtom, {} };
            // For PUSHBUTTON this makes 0x50010000: child, visible and tab stop. For LTEXT it is
            // 0x50020000, with the group bit instead.
            control.style = base | kind->style;
            if (kind->hasText) {
                control.text = TextOrOrdinal("as the control's text");
                Comma("after the control's text");
            }
            readId();
            Comma("after the control's id");
            // The result can be ignored, as without the optional size it is always true.
            readRect(false);
            readTail();
        } else if (EqualsNoCase(keyword.text, "ICON")) {
            control.className = { true, kStatic, {} };
            // 0x0003 is SS_ICON, with which a static control takes its text as the name or ordinal
            // of an icon resource.
            control.style = base | 0x0003;
            control.text = TextOrOrdinal("as the icon");
            Comma("after the icon");
            readId();
            Comma("after the control's id");
            // The size of an icon may be left out, but a style can follow only when the size is
            // given.
            if (readRect(true))
                readTail();
        } else if (EqualsNoCase(keyword.text, "CONTROL")) {
            control.text = TextOrOrdinal("as the control's text");
            Comma("after the control's text");
            readId();
            Comma("after the control's id");
            // CONTROL names its class and style ahead of the rectangle, so readTail does not fit:
            // after the height only the extended style and the help id remain.
            control.className = ClassName();
            Comma("after the control's class");
            control.style = Style(base);
            Comma("after the control's style");
            readRect(false);
            if (m_cursor.TakePunct(",")) {
                control.exStyle = Style(0);
                if (extended && m_cursor.TakePunct(","))
                    control.helpId = Dword("as the control's help id");
            }
        } else {
            throw ScriptError::At(keyword, "unknown control " + keyword.text);
        }
        controls.push_back(std::move(control));
        // The template's count is a WORD, so the 65536th control is refused before the count could
        // wrap to 0.
        if (controls.size() > 0xFFFF)
            throw ScriptError::At(keyword, "too many controls");
    }

    ByteWriter out;
    if (extended) {
        // The 0xFFFF in the second word tells a reader that this is the extended form. The two
        // style words also swap places between the forms, here and in each item.
        out.Word(1);
        out.Word(0xFFFF);
        out.Dword(helpId);
        out.Dword(exStyle);
        out.Dword(style);
    } else {
        out.Dword(style);
        out.Dword(exStyle);
    }
    out.Word(static_cast<uint16_t>(controls.size()));
    for (int16_t v : { x, y, cx, cy })
        out.Word(static_cast<uint16_t>(v));
    writeName(out, menu);
    writeName(out, className);
    out.Utf16z(caption);
    // Written exactly when DS_SETFONT was set above. Weight, italic and character set exist only
    // in the extended form.
    if (hasFont) {
        out.Word(pointSize);
        if (extended) {
            out.Word(weight);
            out.Byte(italic);
            out.Byte(charset);
        }
        out.Utf16z(face);
    }
    for (const Control& control : controls) {
        // Padding goes before an item, not after it, because the texts ahead of it have any
        // length: if they end at offset 46, the item starts at 48. Nothing is padded after the
        // last item.
        out.Align(4);
        if (extended) {
            out.Dword(control.helpId);
            out.Dword(control.exStyle);
            out.Dword(control.style);
        } else {
            out.Dword(control.style);
            out.Dword(control.exStyle);
        }
        for (int16_t v : { control.x, control.y, control.cx, control.cy })
            out.Word(static_cast<uint16_t>(v));
        // The id's width differs between the forms, and a wrong one would shift all fields behind
        // it.
        if (extended)
            out.Dword(control.id);
        else
            out.Word(static_cast<uint16_t>(control.id));
        writeName(out, control.className);
        writeName(out, control.text);
        out.Word(0);
    }
    Add(ResourceName::Number(RT_DIALOG), name, std::move(out.Data()), where);
}

} // namespace rc
