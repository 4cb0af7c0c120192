/*
 * Supplies the lookups the compiler shares across a script: a constant pool that reuses recent
 * entries, procedure indexes by name, the built-in constants, and the types that type characters
 * and As clauses stand for. Names are matched exactly against upper-case tables, so callers must
 * pass them in upper case. A lookup that finds nothing reports it through its return value, while
 * a bad As clause ends in the cursor's Fail.
 */
#include "suite/scriptengine/ModuleContext.h"

#include <cstring>

namespace qvb {

namespace {

    constexpr size_t MaxConstants = 1u << 20;

} // namespace

int ModuleContext::AddConstant(const Value& v)
{
    std::vector<Value>& constants = program.constants;
    // Only the 64 newest constants are searched, so adding stays cheap in a large pool; an equal
    // one further back is simply stored again. With 100 entries, k runs from 99 down to 36.
    for (size_t k = constants.size(); k-- > 0 && constants.size() - k <= 64;) {
        const Value& c = constants[k];
        // The kind must match too, so Integer 1 and Long 1 get separate entries. Comparing bits
        // instead of numbers keeps 0.0 and -0.0 apart.
        if (c.kind == v.kind && c.Text() == v.Text() && std::memcmp(&c.i, &v.i, sizeof v.i) == 0)
            return static_cast<int>(k);
    }
    // Checked after the search, so a full pool still hands out a recent constant that matches.
    if (constants.size() >= MaxConstants)
        return -1;
    constants.push_back(v);
    return static_cast<int>(constants.size() - 1);
}

int ModuleContext::FindProcedure(const std::string& upperName) const
{
    auto found = procedureIndex.find(upperName);
    return found == procedureIndex.end() ? -1 : found->second;
}

bool FindIntrinsicConstant(const std::string& upperName, Value& out)
{
    static const struct {
        const char* name;
        const char* text; // null for a number
        int number;
    } Constants[] = {
        { "VBCRLF", "\r\n", 0 },
        { "VBNEWLINE", "\r\n", 0 },
        { "VBCR", "\r", 0 },
        { "VBLF", "\n", 0 },
        { "VBTAB", "\t", 0 },
        { "VBOKONLY", nullptr, 0 },
        { "VBOKCANCEL", nullptr, 1 },
        { "VBABORTRETRYIGNORE", nullptr, 2 },
        { "VBYESNOCANCEL", nullptr, 3 },
        { "VBYESNO", nullptr, 4 },
        { "VBRETRYCANCEL", nullptr, 5 },
        { "VBCRITICAL", nullptr, 16 },
        { "VBQUESTION", nullptr, 32 },
        { "VBEXCLAMATION", nullptr, 48 },
        { "VBINFORMATION", nullptr, 64 },
        { "VBOK", nullptr, 1 },
        { "VBCANCEL", nullptr, 2 },
        { "VBABORT", nullptr, 3 },
        { "VBRETRY", nullptr, 4 },
        { "VBIGNORE", nullptr, 5 },
        { "VBYES", nullptr, 6 },
        { "VBNO", nullptr, 7 },
    };
    for (const auto& c : Constants)
        if (upperName == c.name) {
            out = c.text ? Value::String(c.text) : Value::Integer(c.number);
            return true;
        }
    return false;
}

VarType TypeOfSuffix(char suffix)
{
    switch (suffix) {
    case '%':
        return VarType::Integer;
    case '&':
        return VarType::Long;
    case '!':
        return VarType::Single;
    case '#':
        return VarType::Double;
    case '@':
        return VarType::Currency;
    case '$':
        return VarType::String;
    default:
        return VarType::Variant;
    }
}

VarType ParseAsClause(TokenCursor& c, char suffix, const std::set<std::string>& dialogNames)
{
    if (!c.AcceptKeyword("AS"))
        return TypeOfSuffix(suffix);
    // Rejected even when both agree, as in a name ending in % followed by As Integer.
    if (suffix)
        c.Fail("Type character and As clause given together");
    static const struct {
        const char* name;
        VarType type;
    } Types[] = { { "INTEGER", VarType::Integer }, { "LONG", VarType::Long }, { "SINGLE", VarType::Single },
        { "DOUBLE", VarType::Double }, { "CURRENCY", VarType::Currency }, { "STRING", VarType::String },
        { "BOOLEAN", VarType::Boolean }, { "VARIANT", VarType::Variant } };
    const Token& t = c.Peek();
    // A type name that itself carries a type character is not accepted and falls through to the
    // general error.
    if (t.kind == TokenKind::Name && t.suffix == 0) {
        for (const auto& type : Types)
            if (t.upper == type.name) {
                c.Next();
                return type.type;
            }
        // Dialog types get their own message, because the name is known but cannot be used.
        if (dialogNames.count(t.upper))
            c.Fail("Dialog boxes cannot be shown: " + t.upper);
    }
    // No return follows, so this relies on Fail not coming back.
    c.Fail("Expected type name");
}

} // namespace qvb
