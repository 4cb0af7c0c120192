#include "suite/scriptengine/ModuleContext.h"

#include <cstring>

namespace qvb {

namespace {

    constexpr size_t MaxConstants = 1u << 20;

} // namespace

int ModuleContext::AddConstant(const Value& v)
{
    std::vector<Value>& constants = program.constants;
    for (size_t k = constants.size(); k-- > 0 && constants.size() - k <= 64;) {
        const Value& c = constants[k];
        if (c.kind == v.kind && c.Text() == v.Text() && std::memcmp(&c.i, &v.i, sizeof v.i) == 0)
            return static_cast<int>(k);
    }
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
    if (suffix)
        c.Fail("Type character and As clause given together");
    static const struct {
        const char* name;
        VarType type;
    } Types[] = { { "INTEGER", VarType::Integer }, { "LONG", VarType::Long }, { "SINGLE", VarType::Single },
        { "DOUBLE", VarType::Double }, { "CURRENCY", VarType::Currency }, { "STRING", VarType::String },
        { "BOOLEAN", VarType::Boolean }, { "VARIANT", VarType::Variant } };
    const Token& t = c.Peek();
    if (t.kind == TokenKind::Name && t.suffix == 0) {
        for (const auto& type : Types)
            if (t.upper == type.name) {
                c.Next();
                return type.type;
            }
        if (dialogNames.count(t.upper))
            c.Fail("Dialog boxes cannot be shown: " + t.upper);
    }
    c.Fail("Expected type name");
}

} // namespace qvb
