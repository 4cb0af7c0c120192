// Compiles the statements of one procedure (or of the top level) into its instructions.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "suite/scriptengine/Expression.h"
#include "suite/scriptengine/ModuleContext.h"

namespace qvb {

class ProcedureCompiler {
public:
    // Declares the procedure's parameters and, for a Function, its result variable.
    ProcedureCompiler(ModuleContext& module, int procedureIndex);

    // Reports its errors to the module and goes on.
    void CompileLine(const LogicalLine& line);
    // Closes the procedure at its End line (the top level: after the last line).
    void Finish(int endLine);

private:
    struct Block {
        enum class Kind { If, Select, For, Do, While };
        Block(Kind k, int l)
            : kind(k)
            , line(l)
        {
        }
        Kind kind;
        int line;
        int64_t pendingJump = -1; // If, Select: the jump to the next branch
        std::vector<size_t> endJumps; // jumps to the end, Exit included
        bool sawElse = false;
        bool sawCase = false;
        int selector = 0; // Select: temporary holding the value
        size_t top = 0; // loops: where the next round starts
        std::string counter; // For
        int limit = 0, step = 0; // For: consecutive temporaries
        bool conditionAtTop = false; // Do
        bool broken = false; // its opening statement had an error: only closed, no code
    };

    struct Variable {
        const Symbol* symbol = nullptr;
        bool global = false; // a module variable seen from a procedure
    };

    // Statements
    void Statement(TokenCursor& c);
    void StatementList(TokenCursor& c);
    void Assignment(TokenCursor& c, const Token& name);
    void CallStatement(TokenCursor& c, const Token& name, bool explicitCall);
    void Dim(TokenCursor& c);
    void ReDim(TokenCursor& c);
    void Const(TokenCursor& c);
    void If(TokenCursor& c);
    void ElseIf(TokenCursor& c);
    void Else(TokenCursor& c);
    void End(TokenCursor& c);
    void SelectCase(TokenCursor& c);
    void Case(TokenCursor& c);
    void CaseTest(TokenCursor& c, int selector);
    void For(TokenCursor& c);
    void Next(TokenCursor& c);
    void Do(TokenCursor& c);
    void Loop(TokenCursor& c);
    void While(TokenCursor& c);
    void Wend(TokenCursor& c);
    void Exit(TokenCursor& c);
    void Print(TokenCursor& c);
    void GoTo(TokenCursor& c);
    struct Bound {
        ExprPtr lower; // null: 0
        ExprPtr upper;
    };
    std::vector<Bound> ParseBounds(TokenCursor& c);
    void EmitBounds(const std::vector<Bound>& bounds);
    void DefineLabel(const std::string& name);
    VarType AsClause(TokenCursor& c, char suffix);
    Block& TopBlock(Block::Kind kind, const char* message, TokenCursor& c);
    Block* InnermostLoop(Block::Kind kind);

    // Expressions and names
    void EmitExpr(const Expr& e);
    void EmitName(const Expr& e);
    void EmitCallExpr(const Expr& e);
    void EmitArguments(int procedure, const std::vector<ExprPtr>& args);
    void EmitCall(int procedure, const std::vector<ExprPtr>& args, bool keepResult);
    void EmitLoad(const Variable& v);
    void EmitStore(const Variable& v);
    bool FindVariable(const std::string& name, char suffix, Variable& out);
    Variable VariableFor(const std::string& name, char suffix, bool forArray);
    int Declare(const std::string& name, VarType type, bool isArray);
    Value Fold(const Expr& e);
    void CheckArity(const std::string& name, size_t given, size_t minArgs, size_t maxArgs);

    // Code
    Procedure& Proc() { return m_module.program.procedures[m_index]; }
    const ProcedureInfo& Info() const { return m_module.procedures[m_index]; }
    size_t Emit(Op op, int32_t a = 0, int32_t b = 0);
    void BeginStatement();
    void PatchToHere(size_t at);
    void PatchToHere(const std::vector<size_t>& at);
    int NewTemporary();
    int Constant(const Value& v);
    [[noreturn]] void Fail(const std::string& message) const;

    ModuleContext& m_module;
    int m_index;
    bool m_topLevel;
    std::map<std::string, Symbol> m_ownSymbols;
    std::map<std::string, Symbol>& m_symbols; // the top level's are the module's
    std::vector<Block> m_blocks;
    std::map<std::string, size_t> m_labels;
    struct PendingGoTo {
        size_t at;
        std::string label;
        int line;
    };
    std::vector<PendingGoTo> m_gotos;
    int m_line = 0;
    int m_oneLineIfDepth = 0;
};

} // namespace qvb
