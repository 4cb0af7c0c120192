/*
 * Compiles a preprocessed token list into resources in a single forward pass. Run reads one
 * statement at a time: Resource reads a name and a type and hands over to the method for that
 * type, which builds the data bytes and passes them to Add. Strings are the exception: every
 * STRINGTABLE fills the shared map m_strings, and FinishStringTables turns it into resources only
 * after the last statement, because one block can mix strings from several tables. The small
 * readers such as Word, Name and Style consume tokens from the shared cursor, so the order of
 * calls is the grammar.
 */
#include "tools/rc/Parser.h"

#include "tools/rc/Constants.h"
#include "tools/rc/ImageFiles.h"
#include "tools/rc/Text.h"

namespace rc {

namespace {

    // Handed to ParseExpression to look up names. An empty result means the name is no built-in
    // constant. The 32-bit value is widened without a sign, so a constant of 0x80000000 stays
    // 2147483648 and does not turn negative.
    std::optional<int64_t> ConstantValue(const Token& token)
    {
        std::optional<uint32_t> value = BuiltinConstant(token.text);
        if (!value)
            return std::nullopt;
        return static_cast<int64_t>(*value);
    }

    // Copies char by char with no code page conversion, so it suits only ASCII text such as
    // identifiers and the class names below.
    std::u16string Widen(const std::string& ascii)
    {
        return std::u16string(ascii.begin(), ascii.end());
    }

    const char* const kMemoryOptions[] = { "PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE",
        "PURE", "IMPURE", "SHARED", "NONSHARED" };

} // namespace

ScriptParser::ScriptParser(const std::vector<Token>& tokens, Preprocessor& preprocessor, ResourceSet& out)
    : m_cursor(tokens)
    , m_preprocessor(preprocessor)
    , m_out(out)
{
}

// LANGUAGE and STRINGTABLE are tested before Resource, so neither bare word can serve as a
// resource name. The language values are parsed and dropped; nothing passed to Add carries a
// language.
void ScriptParser::Run()
{
    while (!m_cursor.AtEnd()) {
        const Token& where = m_cursor.Peek();
        if (m_cursor.TakeKeyword("LANGUAGE")) {
            Word("as the language");
            Comma("after the language");
            Word("as the sublanguage");
        } else if (m_cursor.PeekKeyword("STRINGTABLE")) {
            StringTable();
        } else {
            Resource(where);
        }
    }
    FinishStringTables();
}

// ---- shared pieces

Value ScriptParser::Expression(bool stopAtOr)
{
    return ParseExpression(m_cursor, ConstantValue, stopAtOr);
}

// The token is remembered before the expression is read, so that an error points at the start of
// the value and not at whatever follows it. Coordinate does the same.
uint16_t ScriptParser::Word(const char* what)
{
    const Token& where = m_cursor.Peek();
    uint32_t value = static_cast<uint32_t>(Expression().value);
    if (value > 0xFFFF && static_cast<int32_t>(value) < -32768)
        throw ScriptError::At(where, std::string("value out of range ") + what);
    return static_cast<uint16_t>(value);
}

// Keeps the low 32 bits, so -1 becomes 0xFFFFFFFF.
uint32_t ScriptParser::Dword(const char*)
{
    return static_cast<uint32_t>(Expression().value);
}

int16_t ScriptParser::Coordinate(const char* what)
{
    const Token& where = m_cursor.Peek();
    // Going through 32 bits first makes both spellings of a negative number equal: -1 and
    // 0xFFFFFFFF each give -1 here and pass the range check, while 40000 stays 40000 and is
    // refused.
    int64_t value = static_cast<int32_t>(static_cast<uint32_t>(Expression().value));
    if (value < -32768 || value > 32767)
        throw ScriptError::At(where, std::string("value out of range ") + what);
    return static_cast<int16_t>(value);
}

// Terms apply from left to right. With initial 0x50000000, "NOT 0x10000000 | 0x1" first clears a
// bit to give 0x40000000, then sets one to give 0x40000001.
uint32_t ScriptParser::Style(uint32_t initial)
{
    uint32_t style = initial;
    do {
        bool clear = m_cursor.TakeKeyword("NOT");
        // The expression has to stop at '|'; otherwise it would swallow the following terms and a
        // NOT would clear the bits of all of them.
        uint32_t bits = static_cast<uint32_t>(Expression(true).value);
        style = clear ? style & ~bits : style | bits;
    } while (m_cursor.TakePunct("|"));
    return style;
}

void ScriptParser::Comma(const char* what)
{
    m_cursor.ExpectPunct(",", what);
}

// Reads a resource name or type in one of three forms: a string, a bare word, or a numeric
// expression. Text is upper-cased, so names that differ only in case become the same name.
ResourceName ScriptParser::Name(const char* what)
{
    const Token& token = m_cursor.Peek();
    if (token.kind == TokenKind::String) {
        const Token& nameToken = m_cursor.Next();
        std::u16string name = UpperCase(DecodeString(nameToken));
        AnsiFromUtf16(name, nameToken); // names are stored in code page 1252
        if (name.empty())
            throw ScriptError::At(token, std::string("empty name ") + what);
        // A string such as "#101" means the number 101. The size limit allows five digits, so
        // number is at most 99999 and cannot overflow when all are digits. "#0", "#70000" and
        // "#12A" fail the test below and remain text names.
        if (name[0] == u'#' && name.size() > 1 && name.size() <= 6) {
            uint32_t number = 0;
            bool digits = true;
            for (size_t i = 1; i < name.size(); ++i) {
                digits = digits && name[i] >= u'0' && name[i] <= u'9';
                number = number * 10 + static_cast<uint32_t>(name[i] - u'0');
            }
            if (digits && number >= 1 && number <= 0xFFFF)
                return ResourceName::Number(static_cast<uint16_t>(number));
        }
        return ResourceName::Text(name);
    }
    // Macros are already replaced at this point, so an id defined as 101 arrives as a number. A
    // word that is still here is a text name, unless it is a built-in constant, which goes on to
    // be evaluated as an expression.
    if (token.kind == TokenKind::Identifier && !BuiltinConstant(token.text)) {
        return ResourceName::Text(UpperCase(Widen(m_cursor.Next().text)));
    }
    if (!StartsExpression(token))
        throw m_cursor.Error(std::string("expected a name ") + what);
    // Zero is refused here, although a string id in StringTable may be 0.
    int64_t value = Expression().value;
    if (value < 1 || value > 0xFFFF)
        throw ScriptError::At(token, std::string("id out of range (1 to 65535) ") + what);
    return ResourceName::Number(static_cast<uint16_t>(value));
}

// Takes every string literal that follows, so "ab" "cd" gives abcd. Two strings meant as separate
// values need another token, such as a comma, between them.
std::u16string ScriptParser::Text(const char* what)
{
    if (m_cursor.Peek().kind != TokenKind::String)
        throw m_cursor.Error(std::string("expected a string ") + what);
    std::u16string text;
    while (m_cursor.Peek().kind == TokenKind::String)
        text += DecodeString(m_cursor.Next());
    return text;
}

// Whatever is not a string is read as a number, so a wrong token is reported by the expression
// parser.
ScriptParser::NameOrOrdinal ScriptParser::TextOrOrdinal(const char* what)
{
    NameOrOrdinal result;
    if (m_cursor.Peek().kind == TokenKind::String) {
        result.text = Text(what);
    } else {
        result.isOrdinal = true;
        result.ordinal = Word(what);
    }
    return result;
}

// Accepts a class as a bare word, a string or a number. A predefined class gives its ordinal
// whether it is quoted or not, and in any case. Other strings are kept as written, while an
// unknown bare word is an error.
ScriptParser::NameOrOrdinal ScriptParser::ClassName()
{
    static const char* const kPredefined[]
        = { "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX" };
    const Token& token = m_cursor.Peek();
    std::u16string name;
    if (token.kind == TokenKind::Identifier && !BuiltinConstant(token.text)) {
        m_cursor.Next();
        name = Widen(token.text);
    } else if (token.kind == TokenKind::String) {
        name = Text("as the class");
    } else {
        return TextOrOrdinal("as the class");
    }
    std::u16string upper = UpperCase(name);
    for (uint16_t i = 0; i < 6; ++i)
        if (upper == Widen(kPredefined[i]))
            return { true, static_cast<uint16_t>(0x80 + i), {} };
    if (token.kind == TokenKind::Identifier)
        throw ScriptError::At(token, "unknown control class " + token.text);
    return { false, 0, name };
}

// The options may come in any order and be repeated. Passes over the table go on until one takes
// nothing, since an option may be followed by one listed earlier. They have no effect on the
// output.
void ScriptParser::SkipMemoryOptions()
{
    for (bool again = true; again;) {
        again = false;
        for (const char* option : kMemoryOptions)
            if (m_cursor.TakeKeyword(option))
                again = true;
    }
}

// Consumes these statements in any number and order, and discards their values.
void ScriptParser::SkipCommonStatements()
{
    while (true) {
        if (m_cursor.TakeKeyword("LANGUAGE")) {
            Word("as the language");
            Comma("after the language");
            Word("as the sublanguage");
        } else if (m_cursor.TakeKeyword("VERSION") || m_cursor.TakeKeyword("CHARACTERISTICS")) {
            Dword("as the value");
        } else {
            return;
        }
    }
}

// The search starts beside the file that names the resource, which is why the token's own file is
// passed on. Reading through the preprocessor also records the file as a dependency. A name that
// cannot be resolved and a file that cannot be read give the same error.
std::vector<uint8_t> ScriptParser::ReadResourceFile(const Token& nameToken)
{
    std::string name = FileName(nameToken);
    if (name.empty())
        throw ScriptError::At(nameToken, "empty file name");
    std::optional<std::string> path = m_preprocessor.Resolve(name, *nameToken.file);
    std::optional<std::string> bytes = path ? m_preprocessor.ReadFile(*path) : std::nullopt;
    if (!bytes)
        throw ScriptError::At(nameToken, "cannot find file \"" + name + "\"");
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

void ScriptParser::Add(
    const ResourceName& type, const ResourceName& name, std::vector<uint8_t> data, const Token& where)
{
    m_out.Add(rc::Resource { type, name, std::move(data) }, where);
}

// ---- statements

void ScriptParser::Resource(const Token& where)
{
    ResourceName name = Name("of the resource");
    const Token& typeToken = m_cursor.Peek();
    if (m_cursor.AtEnd())
        throw m_cursor.Error("expected a resource type");
    // A word that is a built-in constant is not a keyword: it falls through to the end and is read
    // as a numeric type.
    if (typeToken.kind == TokenKind::Identifier && !BuiltinConstant(typeToken.text)) {
        const std::string keyword = m_cursor.Next().text;
        auto is = [&](const char* k) { return EqualsNoCase(keyword, k); };
        if (is("ACCELERATORS"))
            Accelerators(name, where);
        else if (is("BITMAP"))
            Bitmap(name, where);
        else if (is("ICON"))
            IconOrCursor(name, where, false);
        else if (is("CURSOR"))
            IconOrCursor(name, where, true);
        else if (is("MENU"))
            Menu(name, where);
        else if (is("DIALOG"))
            Dialog(name, where, false);
        else if (is("DIALOGEX"))
            Dialog(name, where, true);
        else if (is("VERSIONINFO"))
            VersionInfo(name, where);
        else if (is("RCDATA"))
            Custom(ResourceName::Number(RT_RCDATA), name, where);
        else if (is("MENUEX") || is("STRINGTABLE"))
            throw ScriptError::At(typeToken, keyword + " cannot be used here");
        else
            Custom(ResourceName::Text(UpperCase(Widen(keyword))), name, where);
        return;
    }
    // Name applies its usual rules to the type, so a quoted "#10" is the numeric type 10.
    if (typeToken.kind == TokenKind::String) {
        Custom(Name("as the type"), name, where);
        return;
    }
    if (!StartsExpression(typeToken))
        throw m_cursor.Error("expected a resource type");
    Custom(Name("as the type"), name, where);
}

// Only collects strings; nothing is added to the output until FinishStringTables runs.
void ScriptParser::StringTable()
{
    m_cursor.Next();
    if (!m_firstStringTable)
        m_firstStringTable = m_cursor.Peek();
    SkipMemoryOptions();
    SkipCommonStatements();
    m_cursor.ExpectBegin("after STRINGTABLE");
    while (!m_cursor.TakeEnd()) {
        const Token& where = m_cursor.Peek();
        // Tested on each round so that a table cut short by the end of the script is reported as
        // such, and not as a bad expression.
        if (m_cursor.AtEnd())
            throw m_cursor.Error("STRINGTABLE without END");
        int64_t id = Expression().value;
        if (id < 0 || id > 0xFFFF)
            throw ScriptError::At(where, "string id out of range (0 to 65535)");
        m_cursor.TakePunct(",");
        std::u16string text = Text("after the string id");
        // The length is later written as a WORD, so a longer string could not be represented.
        if (text.size() > 0xFFFF)
            throw ScriptError::At(where, "string too long");
        // The map is shared by all tables of the script, so an id repeated in a different
        // STRINGTABLE is a duplicate too.
        if (!m_strings.emplace(static_cast<uint16_t>(id), std::move(text)).second)
            throw ScriptError::At(where, "duplicate string id " + std::to_string(id));
    }
}

// Strings go in blocks of 16: block id / 16 + 1 holds ids (block - 1) * 16 ... + 15, each a WORD
// length and that many UTF-16 characters, no terminator.
void ScriptParser::FinishStringTables()
{
    auto it = m_strings.begin();
    while (it != m_strings.end()) {
        uint32_t block = it->first / 16;
        ByteWriter out;
        // The counter is wider than the ids on purpose: the last block ends at 65536, which a
        // 16-bit counter would never reach.
        for (uint32_t id = block * 16; id < block * 16 + 16; ++id) {
            auto found = m_strings.find(static_cast<uint16_t>(id));
            // Every block needs all 16 entries, because a string is found by counting lengths from
            // the start. A missing id therefore becomes a zero length, the same as an empty
            // string.
            if (found == m_strings.end()) {
                out.Word(0);
            } else {
                out.Word(static_cast<uint16_t>(found->second.size()));
                out.Utf16(found->second);
            }
        }
        Add(ResourceName::Number(RT_STRING), ResourceName::Number(static_cast<uint16_t>(block + 1)),
            std::move(out.Data()), *m_firstStringTable);
        // Moves past the ids just written, to the first string of a later block.
        while (it != m_strings.end() && it->first / 16 == block)
            ++it;
    }
}

// ACCELTABLEENTRY: WORD flags, WORD key, WORD command, WORD 0; the last entry's flags carry 0x80.
void ScriptParser::Accelerators(const ResourceName& name, const Token& where)
{
    enum : uint16_t {
        FVIRTKEY = 0x01,
        FNOINVERT = 0x02,
        FSHIFT = 0x04,
        FCONTROL = 0x08,
        FALT = 0x10,
        LAST = 0x80
    };
    SkipMemoryOptions();
    SkipCommonStatements();
    m_cursor.ExpectBegin("after ACCELERATORS");
    ByteWriter out;
    size_t lastFlags = 0;
    bool any = false;
    while (!m_cursor.TakeEnd()) {
        const Token& event = m_cursor.Peek();
        if (m_cursor.AtEnd())
            throw m_cursor.Error("ACCELERATORS without END");
        std::u16string keyText;
        uint16_t key = 0;
        bool isText = event.kind == TokenKind::String;
        if (isText)
            keyText = Text("as the key");
        else
            key = Word("as the key");
        Comma("after the key");
        uint16_t command = Word("as the command");
        uint16_t flags = 0;
        bool ascii = false;
        while (true) {
            // Commas between options are optional, but one that is present must be followed by an
            // option, so a trailing comma is an error.
            bool comma = m_cursor.TakePunct(",");
            const Token& option = m_cursor.Peek();
            if (m_cursor.TakeKeyword("VIRTKEY"))
                flags |= FVIRTKEY;
            else if (m_cursor.TakeKeyword("ASCII"))
                ascii = true;
            else if (m_cursor.TakeKeyword("NOINVERT"))
                flags |= FNOINVERT;
            else if (m_cursor.TakeKeyword("SHIFT"))
                flags |= FSHIFT;
            else if (m_cursor.TakeKeyword("CONTROL"))
                flags |= FCONTROL;
            else if (m_cursor.TakeKeyword("ALT"))
                flags |= FALT;
            else if (comma)
                throw ScriptError::At(option, "expected an accelerator option");
            else
                break;
        }
        // ASCII sets no flag of its own; it is remembered only to detect this conflict.
        if (ascii && (flags & FVIRTKEY))
            throw ScriptError::At(event, "accelerator both ASCII and VIRTKEY");
        if (isText) {
            // "^c" is a control character: c is upper-cased to 0x43, and subtracting 0x40 gives 3.
            // The options have to be read before this point, since VIRTKEY decides how the text is
            // taken.
            if (keyText.size() == 2 && keyText[0] == u'^') {
                char16_t c = keyText[1];
                if (c >= u'a' && c <= u'z')
                    c = static_cast<char16_t>(c - u'a' + u'A');
                if ((flags & FVIRTKEY) || c < u'A' || c > u'Z')
                    throw ScriptError::At(event, "a control key \"^x\" needs a letter and ASCII");
                key = static_cast<uint16_t>(c - 0x40);
            } else if (keyText.size() == 1) {
                char16_t c = keyText[0];
                // Virtual key codes for letters equal the capital letters, so "a" with VIRTKEY
                // gives 0x41. Without it the case counts and the key is 0x61.
                if ((flags & FVIRTKEY) && c >= u'a' && c <= u'z')
                    c = static_cast<char16_t>(c - u'a' + u'A');
                // The cast to an unsigned byte keeps characters above 0x7F from being
                // sign-extended: 0xE9 must not become 0xFFE9.
                key = static_cast<uint8_t>(AnsiFromUtf16(std::u16string(1, c), event)[0]);
            } else {
                throw ScriptError::At(event, "an accelerator key is one character");
            }
        }
        lastFlags = out.Size();
        out.Word(flags);
        out.Word(key);
        out.Word(command);
        out.Word(0);
        any = true;
    }
    // Which entry is last is known only after END, so its flags are patched afterwards. All flags
    // fit in the low byte, so reading that one byte loses nothing. An empty table has no entry to
    // patch.
    if (any)
        out.PatchWord(lastFlags, static_cast<uint16_t>(out.Data()[lastFlags] | LAST));
    Add(ResourceName::Number(RT_ACCELERATOR), name, std::move(out.Data()), where);
}

// Raw data: a file's bytes, or a block of numbers (WORD, or DWORD with an L suffix) and strings
// (narrow ones as code page 1252 bytes, L"..." as UTF-16), without terminators.
void ScriptParser::Custom(const ResourceName& type, const ResourceName& name, const Token& where)
{
    SkipMemoryOptions();
    SkipCommonStatements();
    // A narrow string here is a file name. A wide one is not, and fails at ExpectBegin. Strings
    // meant as data must stand inside the block.
    if (m_cursor.Peek().kind == TokenKind::String && !m_cursor.Peek().wide) {
        Add(type, name, ReadResourceFile(m_cursor.Next()), where);
        return;
    }
    m_cursor.ExpectBegin("or a file name for the resource data");
    ByteWriter out;
    while (!m_cursor.TakeEnd()) {
        const Token& item = m_cursor.Peek();
        if (m_cursor.AtEnd())
            throw m_cursor.Error("data block without END");
        // Strings are converted one at a time and not joined with Text, because narrow and wide
        // ones may stand side by side and are stored differently.
        if (item.kind == TokenKind::String) {
            m_cursor.Next();
            std::u16string text = DecodeString(item);
            if (item.wide) {
                out.Utf16(text);
            } else {
                std::string bytes = AnsiFromUtf16(text, item);
                out.Bytes(bytes.data(), bytes.size());
            }
        } else {
            Value value = Expression();
            if (value.isLong)
                out.Dword(static_cast<uint32_t>(value.value));
            else
                out.Word(static_cast<uint16_t>(value.value));
        }
        // Commas between items are optional.
        m_cursor.TakePunct(",");
    }
    Add(type, name, std::move(out.Data()), where);
}

// A bitmap resource holds the DIB without the file header, so the file's bytes are converted and
// not stored as they are.
void ScriptParser::Bitmap(const ResourceName& name, const Token& where)
{
    SkipMemoryOptions();
    if (m_cursor.Peek().kind != TokenKind::String)
        throw m_cursor.Error("expected the bitmap's file name");
    const Token& file = m_cursor.Next();
    std::vector<uint8_t> bytes = ReadResourceFile(file);
    Add(ResourceName::Number(RT_BITMAP), name,
        PackedDibFromBitmapFile(std::string(bytes.begin(), bytes.end()), file), where);
}

// One file gives several resources: each image under a number of its own, and a group under the
// script's name that ties them together.
void ScriptParser::IconOrCursor(const ResourceName& name, const Token& where, bool cursor)
{
    SkipMemoryOptions();
    if (m_cursor.Peek().kind != TokenKind::String)
        throw m_cursor.Error(cursor ? "expected the cursor's file name" : "expected the icon's file name");
    const Token& file = m_cursor.Next();
    std::vector<uint8_t> bytes = ReadResourceFile(file);
    // A reference, so the loop below advances the member itself and the next file continues after
    // the ids used here. Icons and cursors are different resource types and count separately.
    uint16_t& nextId = cursor ? m_nextCursorId : m_nextIconId;
    IconResources icon = IconResourcesFromFile(std::string(bytes.begin(), bytes.end()), cursor, nextId, file);
    for (auto& image : icon.images)
        Add(ResourceName::Number(cursor ? RT_CURSOR : RT_ICON), ResourceName::Number(nextId++),
            std::move(image), where);
    Add(ResourceName::Number(cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON), name, std::move(icon.group), where);
}

} // namespace rc
