// The statements of a resource script, after preprocessing, compiled into resources.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/rc/Expression.h"
#include "tools/rc/Preprocessor.h"
#include "tools/rc/Resource.h"
#include "tools/rc/TokenCursor.h"

namespace rc {

class ScriptParser {
public:
    ScriptParser(const std::vector<Token>& tokens, Preprocessor& preprocessor, ResourceSet& out);
    void Run();

private:
    // A control's or dialog's text, class or menu: a string or an ordinal.
    struct NameOrOrdinal {
        bool isOrdinal = false;
        uint16_t ordinal = 0;
        std::u16string text;
    };

    // Shared pieces (Parser.cpp).
    Value Expression(bool stopAtOr = false);
    // A 16-bit value; negative values down to -32768 are kept as their 16-bit form.
    uint16_t Word(const char* what);
    uint32_t Dword(const char* what);
    int16_t Coordinate(const char* what);
    // [NOT] value { '|' [NOT] value }, applied to initial: NOT clears the value's bits.
    uint32_t Style(uint32_t initial);
    void Comma(const char* what);
    ResourceName Name(const char* what);
    // One or more adjacent string literals.
    std::u16string Text(const char* what);
    NameOrOrdinal TextOrOrdinal(const char* what);
    NameOrOrdinal ClassName();
    void SkipMemoryOptions();
    void SkipCommonStatements();
    std::vector<uint8_t> ReadResourceFile(const Token& nameToken);
    void Add(
        const ResourceName& type, const ResourceName& name, std::vector<uint8_t> data, const Token& where);

    void Resource(const Token& where);
    void StringTable();
    void FinishStringTables();
    void Accelerators(const ResourceName& name, const Token& where);
    void Custom(const ResourceName& type, const ResourceName& name, const Token& where);
    void Bitmap(const ResourceName& name, const Token& where);
    void IconOrCursor(const ResourceName& name, const Token& where, bool cursor);

    // Menus (MenuParser.cpp).
    void Menu(const ResourceName& name, const Token& where);
    void MenuItems(ByteWriter& out, int depth);

    // Dialogs (DialogParser.cpp).
    void Dialog(const ResourceName& name, const Token& where, bool extended);

    // Version information (VersionParser.cpp).
    void VersionInfo(const ResourceName& name, const Token& where);
    void VersionBlockChildren(ByteWriter& out, int depth);

    TokenCursor m_cursor;
    Preprocessor& m_preprocessor;
    ResourceSet& m_out;
    std::map<uint16_t, std::u16string> m_strings;
    std::optional<Token> m_firstStringTable;
    uint16_t m_nextIconId = 1;
    uint16_t m_nextCursorId = 1;
};

} // namespace rc
