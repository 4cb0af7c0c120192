// What the compiler knows about the whole script while it compiles one procedure: the procedures'
// signatures, the module's variables and constants, and the program being built.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "suite/scriptengine/Lexer.h"
#include "suite/scriptengine/Program.h"
#include "suite/scriptengine/TokenCursor.h"

namespace qvb {

struct ParamInfo {
    std::string name;
    VarType type = VarType::Variant;
    bool byRef = true;
    bool isArray = false;
};

struct ProcedureInfo {
    std::string name;
    ProcKind kind = ProcKind::TopLevel;
    std::vector<ParamInfo> params;
    VarType returnType = VarType::Variant;
    size_t headerIndex = 0; // logical lines of the header and of its End line
    size_t endIndex = 0;
    bool closed = false; // its End line was found
};

struct Symbol {
    enum class Kind { Variable, Constant };
    Kind kind = Kind::Variable;
    int slot = 0;
    VarType type = VarType::Variant;
    bool isArray = false;
    Value constant;
};

struct ModuleContext {
    Program program;
    std::vector<ProcedureInfo> procedures; // parallel to program.procedures
    std::map<std::string, int> procedureIndex;
    std::map<std::string, Symbol> moduleSymbols; // the top level's variables and constants
    std::set<std::string> dialogNames;
    bool optionExplicit = false;
    std::vector<CompileError> errors;

    // The index of an equal constant or of the one added; -1 when the table is full.
    int AddConstant(const Value& v);
    int FindProcedure(const std::string& upperName) const;
};

// The language's own constants (vbCrLf, vbYesNo, vbYes ...); false for other names.
bool FindIntrinsicConstant(const std::string& upperName, Value& out);

// The type a type character declares, or Variant for none.
VarType TypeOfSuffix(char suffix);
// An optional "As type" after a name written with the type character suffix (0 for none).
VarType ParseAsClause(TokenCursor& c, char suffix, const std::set<std::string>& dialogNames);

} // namespace qvb
