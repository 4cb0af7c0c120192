// VERSIONINFO as VS_VERSIONINFO. Every node is WORD total length, WORD value length, WORD type
// (1 text, 0 binary), the zero-terminated UTF-16 key, padding to a DWORD boundary, the value,
// padding, then the child nodes, each on a DWORD boundary. The root's key is "VS_VERSION_INFO"
// and its value the 52-byte VS_FIXEDFILEINFO (signature 0xFEEF04BD, structure version 0x10000,
// file version MS/LS, product version MS/LS, flags mask, flags, OS, type, subtype, date MS/LS).
// A text value's length counts its characters with the terminator; a binary one's its bytes.
#include "tools/rc/Parser.h"

#include "tools/rc/Text.h"

namespace rc {

namespace {

    // Bounds the recursion of VersionBlockChildren, whose depth the script controls. The root's
    // children are at depth 0, so 16 nested blocks pass and a 17th fails.
    const int kMaxVersionDepth = 16;

} // namespace

void ScriptParser::VersionInfo(const ResourceName& name, const Token& where)
{
    uint32_t fixed[13] = { 0xFEEF04BD, 0x00010000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    auto version = [this](uint32_t& ms, uint32_t& ls) {
        uint16_t parts[4] = { 0, 0, 0, 0 };
        // Parts left out stay zero: "5,6" gives ms 0x00050006 and ls 0.
        parts[0] = Word("in the version");
        for (int i = 1; i < 4 && m_cursor.TakePunct(","); ++i)
            parts[i] = Word("in the version");
        ms = (static_cast<uint32_t>(parts[0]) << 16) | parts[1];
        ls = (static_cast<uint32_t>(parts[2]) << 16) | parts[3];
    };
    // The statements may come in any order, and a repeated one overwrites the earlier value. The
    // first token that is none of them ends the loop and must open the block.
    while (true) {
        if (m_cursor.TakeKeyword("FILEVERSION"))
            version(fixed[2], fixed[3]);
        else if (m_cursor.TakeKeyword("PRODUCTVERSION"))
            version(fixed[4], fixed[5]);
        else if (m_cursor.TakeKeyword("FILEFLAGSMASK"))
            fixed[6] = Dword("as the flags mask");
        else if (m_cursor.TakeKeyword("FILEFLAGS"))
            fixed[7] = Dword("as the flags");
        else if (m_cursor.TakeKeyword("FILEOS"))
            fixed[8] = Dword("as the OS");
        else if (m_cursor.TakeKeyword("FILETYPE"))
            fixed[9] = Dword("as the file type");
        else if (m_cursor.TakeKeyword("FILESUBTYPE"))
            fixed[10] = Dword("as the file subtype");
        else
            break;
    }
    m_cursor.ExpectBegin("after VERSIONINFO");
    ByteWriter out;
    // Placeholder for the total length, patched once the children are written.
    out.Word(0);
    out.Word(sizeof fixed);
    out.Word(0);
    out.Utf16z(u"VS_VERSION_INFO");
    out.Align(4);
    for (uint32_t d : fixed)
        out.Dword(d);
    VersionBlockChildren(out, 0);
    // The cast may cut the length, but the check that follows then throws before the bytes are
    // used.
    out.PatchWord(0, static_cast<uint16_t>(out.Size()));
    if (out.Size() > 0xFFFF)
        throw ScriptError::At(where, "version information too large");
    Add(ResourceName::Number(RT_VERSION), name, std::move(out.Data()), where);
}

// Appends child nodes to out up to and including the closing END. Each BLOCK recurses into the
// same buffer, so alignment is counted from the start of the whole resource.
void ScriptParser::VersionBlockChildren(ByteWriter& out, int depth)
{
    if (depth > kMaxVersionDepth)
        throw m_cursor.Error("version blocks nested too deeply");
    while (!m_cursor.TakeEnd()) {
        // Tells a missing END apart from a wrong keyword, which would otherwise be the message.
        if (m_cursor.AtEnd())
            throw m_cursor.Error("VERSIONINFO block without END");
        const Token& where = m_cursor.Peek();
        bool block = m_cursor.TakeKeyword("BLOCK");
        if (!block && !m_cursor.TakeKeyword("VALUE"))
            throw m_cursor.Error("expected BLOCK or VALUE");
        std::u16string key = Text(block ? "as the block's name" : "as the value's name");
        ByteWriter value;
        // Stays true for a BLOCK, which therefore has type 1 and value length 0.
        bool text = true;
        size_t valueLength = 0;
        if (!block) {
            std::u16string textValue;
            bool anyNumber = false, anyText = false;
            // Numbers go straight into value as 2 or 4 bytes, while strings are joined and get a
            // single terminator after the loop. A VALUE with nothing after its name counts as
            // empty text of length 1.
            while (m_cursor.TakePunct(",")) {
                if (m_cursor.Peek().kind == TokenKind::String) {
                    textValue += Text("as the value");
                    anyText = true;
                } else {
                    Value v = Expression();
                    if (v.isLong)
                        value.Dword(static_cast<uint32_t>(v.value));
                    else
                        value.Word(static_cast<uint16_t>(v.value));
                    anyNumber = true;
                }
            }
            if (anyNumber && anyText)
                throw ScriptError::At(where, "a version value is either text or numbers");
            text = !anyNumber;
            if (text) {
                value.Utf16z(textValue);
                valueLength = textValue.size() + 1;
            } else {
                valueLength = value.Size();
            }
        }
        // This padding comes after the previous sibling's length was patched, so it counts towards
        // the parent only.
        out.Align(4);
        size_t start = out.Size();
        out.Word(0);
        // A length cut by this cast cannot get through: the value's bytes are at least as many, so
        // the size check below throws.
        out.Word(static_cast<uint16_t>(valueLength));
        out.Word(text ? 1 : 0);
        out.Utf16z(key);
        out.Align(4);
        if (block) {
            m_cursor.ExpectBegin("after BLOCK");
            VersionBlockChildren(out, depth + 1);
        } else {
            out.Bytes(value.Data().data(), value.Size());
        }
        if (out.Size() - start > 0xFFFF)
            throw ScriptError::At(where, "version block too large");
        // Runs after the recursion, so a block's length covers all its descendants.
        out.PatchWord(start, static_cast<uint16_t>(out.Size() - start));
    }
}

} // namespace rc
