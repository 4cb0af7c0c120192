/*
 * Compiles a procedure's statements, line by line, into one flat instruction list with jumps.
 * CompileLine splits a line into statements, Statement picks a handler by its first word, and the
 * handlers parse with the token cursor and emit code. Open blocks sit on the m_blocks stack, which
 * holds the jumps whose targets are not yet known until a closing statement patches them. Finish
 * must run after the last line, because it resolves GoTo labels, reports blocks left open and adds
 * the closing instruction. A compile error ends only its own line and is collected in the module's
 * error list.
 */
#include "suite/scriptengine/ProcedureCompiler.h"

#include "suite/scriptengine/Builtins.h"

namespace qvb {

namespace {

    constexpr size_t MaxCode = 1u << 24;
    // Slot numbers from Declare and NewTemporary stay at or below 65534. Next merges a slot with
    // CounterGlobal by OR, so raising this limit means checking that the flag's bit stays clear of
    // slot numbers.
    constexpr size_t MaxSlots = 65535;
    // Nested one-line Ifs recurse through StatementList, so this also bounds that recursion.
    // Sixteen levels pass and the seventeenth fails.
    constexpr int MaxOneLineIfDepth = 16;

    const char* OpenBlockMessage(int kind)
    {
        // Indexed by the numeric value of Block::Kind, so the order of the messages must follow
        // that enumeration.
        static const char* const Messages[] = { "Block If without End If", "Select Case without End Select",
            "For without Next", "Do without Loop", "While without Wend" };
        return Messages[kind];
    }

} // namespace

// Procedure 0 is the module's top level. Its symbol table is the module's table itself, which is
// how its variables become visible to the other procedures. Parameters take their slots first, in
// declaration order, before any other variable is added.
ProcedureCompiler::ProcedureCompiler(ModuleContext& module, int procedureIndex)
    : m_module(module)
    , m_index(procedureIndex)
    , m_topLevel(procedureIndex == 0)
    , m_symbols(procedureIndex == 0 ? module.moduleSymbols : m_ownSymbols)
{
    const ProcedureInfo& info = Info();
    Procedure& proc = Proc();
    proc.name = info.name;
    proc.kind = info.kind;
    proc.paramCount = static_cast<uint16_t>(info.params.size());
    for (const ParamInfo& p : info.params) {
        uint8_t flags = SlotParam | (p.byRef ? SlotByRef : 0) | (p.isArray ? SlotArray : 0);
        m_symbols[p.name]
            = Symbol { Symbol::Kind::Variable, static_cast<int>(proc.slots.size()), p.type, p.isArray, {} };
        proc.slots.push_back(Slot { p.name, p.type, flags });
    }
    // The result is an ordinary variable named after the Function, placed right after the
    // parameters. An assignment to that name therefore needs no special handling.
    if (info.kind == ProcKind::Function) {
        m_symbols[info.name] = Symbol { Symbol::Kind::Variable, static_cast<int>(proc.slots.size()),
            info.returnType, false, {} };
        proc.slots.push_back(Slot { info.name, info.returnType, 0 });
    }
}

void ProcedureCompiler::CompileLine(const LogicalLine& line)
{
    TokenCursor c(line);
    m_line = line.line;
    // An error inside a one-line If leaves without lowering the counter, so each line starts it
    // again from zero.
    m_oneLineIfDepth = 0;
    try {
        // A plain name directly followed by a colon at the start of a line is a label, even where
        // the same name could be a call without arguments.
        if (c.Peek().kind == TokenKind::Name && c.Peek().suffix == 0 && c.IsSymbol(":", 1)
            && !IsReservedWord(c.Peek().upper)) {
            DefineLabel(c.Next().upper);
            c.Next();
        }
        while (!c.AtEnd()) {
            Statement(c);
            if (!c.AtEnd() && !c.AcceptSymbol(":"))
                c.Fail("Expected end of statement");
        }
    } catch (const CompileError& e) {
        m_module.errors.push_back(e);
    }
}

void ProcedureCompiler::Finish(int endLine)
{
    // Walking backwards reports the innermost open block first.
    for (auto b = m_blocks.rbegin(); b != m_blocks.rend(); ++b)
        m_module.errors.push_back(CompileError { b->line, OpenBlockMessage(static_cast<int>(b->kind)) });
    m_blocks.clear();
    // Jumps are resolved only now because a GoTo may come before its label.
    for (const PendingGoTo& g : m_gotos) {
        auto label = m_labels.find(g.label);
        if (label == m_labels.end())
            m_module.errors.push_back(CompileError { g.line, "Label not defined: " + g.label });
        else
            Proc().code[g.at].a = static_cast<int32_t>(label->second);
    }
    m_line = endLine;
    try {
        if (m_topLevel) {
            // Index 0 is the top level itself, so only a higher index counts as a procedure named
            // Main. It is called after the top-level code, and only if it takes no parameters.
            int main = m_module.FindProcedure("MAIN");
            if (main > 0 && m_module.procedures[main].params.empty())
                EmitCall(main, {}, false);
            Emit(Op::Halt);
        } else {
            BeginStatement();
            Emit(Op::Return);
        }
    } catch (const CompileError& e) {
        m_module.errors.push_back(e);
    }
}

void ProcedureCompiler::Statement(TokenCursor& c)
{
    const Token& t = c.Peek();
    if (t.kind != TokenKind::Name)
        c.Fail("Syntax error");
    bool keyword = t.suffix == 0;
    const std::string& w = t.upper;
    // Code placed before the first Case would run whatever the selector is, so only Case or End
    // Select may follow Select Case.
    if (!m_blocks.empty() && m_blocks.back().kind == Block::Kind::Select && !m_blocks.back().sawCase
        && !(keyword && (w == "CASE" || (w == "END" && c.IsKeyword("SELECT", 1)))))
        c.Fail("Statements cannot appear between Select Case and Case");
    if (keyword) {
        using Handler = void (ProcedureCompiler::*)(TokenCursor&);
        constexpr int NoBlock = -1;
        static const struct {
            const char* word;
            Handler handler;
            int opens; // the block a failed statement still opens, so that its end is not reported too
        } Keywords[] = {
            { "DIM", &ProcedureCompiler::Dim, NoBlock },
            { "REDIM", &ProcedureCompiler::ReDim, NoBlock },
            { "CONST", &ProcedureCompiler::Const, NoBlock },
            { "IF", &ProcedureCompiler::If, static_cast<int>(Block::Kind::If) },
            { "ELSEIF", &ProcedureCompiler::ElseIf, NoBlock },
            { "ELSE", &ProcedureCompiler::Else, NoBlock },
            { "END", &ProcedureCompiler::End, NoBlock },
            { "SELECT", &ProcedureCompiler::SelectCase, static_cast<int>(Block::Kind::Select) },
            { "CASE", &ProcedureCompiler::Case, NoBlock },
            { "FOR", &ProcedureCompiler::For, static_cast<int>(Block::Kind::For) },
            { "NEXT", &ProcedureCompiler::Next, NoBlock },
            { "DO", &ProcedureCompiler::Do, static_cast<int>(Block::Kind::Do) },
            { "LOOP", &ProcedureCompiler::Loop, NoBlock },
            { "WHILE", &ProcedureCompiler::While, static_cast<int>(Block::Kind::While) },
            { "WEND", &ProcedureCompiler::Wend, NoBlock },
            { "EXIT", &ProcedureCompiler::Exit, NoBlock },
            { "PRINT", &ProcedureCompiler::Print, NoBlock },
            { "GOTO", &ProcedureCompiler::GoTo, NoBlock },
        };
        for (const auto& k : Keywords)
            if (w == k.word) {
                c.Next();
                size_t depth = m_blocks.size();
                try {
                    (this->*k.handler)(c);
                } catch (const CompileError&) {
                    bool oneLineIf
                        = k.opens == static_cast<int>(Block::Kind::If) && c.LineContinuesAfter("THEN");
                    if (k.opens != NoBlock && m_blocks.size() == depth && !oneLineIf) {
                        Block b(static_cast<Block::Kind>(k.opens), m_line);
                        b.broken = true;
                        m_blocks.push_back(std::move(b));
                    }
                    throw;
                }
                return;
            }
        if (w == "LET") {
            c.Next();
            Assignment(c, c.ExpectName());
            return;
        }
        if (w == "CALL") {
            c.Next();
            CallStatement(c, c.ExpectName(), true);
            return;
        }
        if (w == "OPTION") {
            c.Next();
            // Only the wording and the position are checked; the statement emits no code.
            c.ExpectKeyword("EXPLICIT");
            if (!m_topLevel)
                c.Fail("Invalid inside procedure");
            return;
        }
        if (IsReservedWord(w))
            c.Fail("Syntax error");
    }
    const Token& name = c.Next();
    size_t afterName = c.Position();
    // A name followed by parentheses may be an array element or a call, and only the token after
    // the closing parenthesis tells: a(2) = 7 is an assignment, while p (2), 7 is a call. The
    // arguments are parsed on trial and the cursor goes back in either case. An error in the trial
    // is dropped because the real parse meets it again.
    if (c.IsSymbol("(")) {
        bool element = false;
        try {
            ParseArguments(c);
            element = c.IsSymbol("=");
        } catch (const CompileError&) {
        }
        c.Rewind(afterName);
        if (element) {
            Assignment(c, name);
            return;
        }
    }
    if (c.IsSymbol("="))
        Assignment(c, name);
    else
        CallStatement(c, name, false);
}

void ProcedureCompiler::StatementList(TokenCursor& c)
{
    for (;;) {
        Statement(c);
        if (!c.IsSymbol(":"))
            return;
        // A colon may end the list, directly before Else or the end of the line.
        c.Next();
        if (c.AtStatementEnd())
            return;
    }
}

void ProcedureCompiler::Assignment(TokenCursor& c, const Token& name)
{
    // Parsing is finished before the target is looked up, so a syntax error neither declares a
    // variable nor emits code. The code pushes the indices from left to right, then the value,
    // then stores.
    if (c.IsSymbol("(")) {
        std::vector<ExprPtr> indices = ParseArguments(c);
        c.ExpectSymbol("=");
        ExprPtr value = ParseExpression(c);
        if (indices.empty() || indices.size() > MaxDimensions)
            c.Fail("Wrong number of dimensions");
        Variable v = VariableFor(name.upper, name.suffix, true);
        BeginStatement();
        for (const ExprPtr& index : indices)
            EmitExpr(*index);
        EmitExpr(*value);
        Emit(Op::StoreElement, v.symbol->slot,
            static_cast<int32_t>(indices.size()) | (v.global ? ElementGlobal : 0));
        return;
    }
    c.ExpectSymbol("=");
    ExprPtr value = ParseExpression(c);
    Variable v = VariableFor(name.upper, name.suffix, false);
    BeginStatement();
    EmitExpr(*value);
    EmitStore(v);
}

// Without Call, p (x) passes x as a parenthesized list, but in p (x), y the parentheses belong to
// the first argument, so the cursor rewinds and reads a plain list. With Call, arguments must be
// in parentheses; otherwise the check for the statement's end fails.
void ProcedureCompiler::CallStatement(TokenCursor& c, const Token& name, bool explicitCall)
{
    std::vector<ExprPtr> args;
    size_t afterName = c.Position();
    bool parenthesized = false;
    if (c.IsSymbol("(")) {
        try {
            args = ParseArguments(c);
            parenthesized = explicitCall || c.AtStatementEnd();
        } catch (const CompileError&) {
            if (explicitCall)
                throw;
        }
        if (!parenthesized) {
            args.clear();
            c.Rewind(afterName);
        }
    }
    if (!parenthesized && !explicitCall && !c.AtStatementEnd()) {
        do
            args.push_back(ParseExpression(c));
        while (c.AcceptSymbol(","));
    }
    c.ExpectStatementEnd();
    int procedure = m_module.FindProcedure(name.upper);
    Variable v;
    BuiltinId builtin;
    bool isVariable = FindVariable(name.upper, name.suffix, v);
    bool isBuiltin = !isVariable && FindBuiltin(name.upper, builtin);
    // Procedures are tried before variables, unlike in expressions. A Function's own name is also
    // a variable in its table, and this order lets a statement inside it make a recursive call.
    if (procedure >= 0) {
        BeginStatement();
        EmitCall(procedure, args, false);
    } else if (isBuiltin && InfoOf(builtin).statement) {
        CheckArity(name.upper, args.size(), InfoOf(builtin).minArgs, InfoOf(builtin).maxArgs);
        BeginStatement();
        for (const ExprPtr& a : args)
            EmitExpr(*a);
        Emit(Op::Builtin, static_cast<int32_t>(builtin), static_cast<int32_t>(args.size()));
        // The call leaves a value even when used as a statement, and nothing reads it here.
        Emit(Op::Pop);
    } else if (isVariable || isBuiltin)
        c.Fail("Expected Sub: " + name.upper);
    else {
        BeginStatement();
        for (const ExprPtr& a : args)
            EmitExpr(*a);
        Emit(Op::CallUnknown, Constant(Value::String(name.upper)), static_cast<int32_t>(args.size()));
        Emit(Op::Pop);
    }
}

std::vector<ProcedureCompiler::Bound> ProcedureCompiler::ParseBounds(TokenCursor& c)
{
    std::vector<Bound> bounds;
    do {
        Bound b;
        b.upper = ParseExpression(c);
        // The first expression is taken as the upper bound until To shows that it was the lower
        // one. A missing lower bound stays null and EmitBounds replaces it with 0.
        if (c.AcceptKeyword("TO")) {
            b.lower = std::move(b.upper);
            b.upper = ParseExpression(c);
        }
        bounds.push_back(std::move(b));
    } while (c.AcceptSymbol(","));
    if (bounds.size() > MaxDimensions)
        c.Fail("Too many dimensions");
    return bounds;
}

// Each dimension becomes a pair on the stack, lower bound first. For (5, 1 To 3) the values are 0,
// 5, 1, 3, and the DimArray that follows gets a count of 2.
void ProcedureCompiler::EmitBounds(const std::vector<Bound>& bounds)
{
    for (const Bound& b : bounds) {
        if (b.lower)
            EmitExpr(*b.lower);
        else
            Emit(Op::PushConst, Constant(Value::Integer(0)));
        EmitExpr(*b.upper);
    }
}

void ProcedureCompiler::Dim(TokenCursor& c)
{
    bool began = false;
    do {
        const Token& name = c.ExpectName();
        bool isArray = false;
        std::vector<Bound> bounds;
        if (c.AcceptSymbol("(")) {
            isArray = true;
            if (!c.AcceptSymbol(")")) {
                bounds = ParseBounds(c);
                c.ExpectSymbol(")");
            }
        }
        VarType type = AsClause(c, name.suffix);
        int slot = Declare(name.upper, type, isArray);
        // Scalars and arrays with empty parentheses need no code, only their slot. The line marker
        // is therefore emitted at most once, before the first array with bounds.
        if (!bounds.empty()) {
            if (!began)
                BeginStatement();
            began = true;
            EmitBounds(bounds);
            // Declare adds to the current procedure's own slots, so no global flag is needed here,
            // unlike in ReDim.
            Emit(Op::DimArray, slot, static_cast<int32_t>(bounds.size()));
        }
    } while (c.AcceptSymbol(","));
}

void ProcedureCompiler::ReDim(TokenCursor& c)
{
    int32_t preserve = c.AcceptKeyword("PRESERVE") ? DimPreserve : 0;
    BeginStatement();
    do {
        const Token& name = c.ExpectName();
        c.ExpectSymbol("(");
        std::vector<Bound> bounds = ParseBounds(c);
        c.ExpectSymbol(")");
        // This has to be read before AsClause consumes the As. A ReDim that names no type keeps
        // the element type of an existing array.
        bool typed = c.IsKeyword("AS") || name.suffix;
        VarType type = AsClause(c, name.suffix);
        Variable v;
        // An unknown name is declared as a new array even under Option Explicit, because Declare
        // does not test that option. An array found at module level is resized in place of
        // creating a local one.
        if (!FindVariable(name.upper, name.suffix, v)) {
            Declare(name.upper, type, true);
            FindVariable(name.upper, name.suffix, v);
        } else if (v.symbol->kind != Symbol::Kind::Variable || !v.symbol->isArray)
            c.Fail("Expected array: " + name.upper);
        else if (typed && type != v.symbol->type)
            c.Fail("Can't change data types of array elements");
        EmitBounds(bounds);
        Emit(Op::DimArray, v.symbol->slot,
            static_cast<int32_t>(bounds.size()) | preserve | (v.global ? ElementGlobal : 0));
    } while (c.AcceptSymbol(","));
}

void ProcedureCompiler::Const(TokenCursor& c)
{
    do {
        const Token& name = c.ExpectName();
        VarType type = AsClause(c, name.suffix);
        c.ExpectSymbol("=");
        ExprPtr e = ParseExpression(c);
        // The value is computed now and no code is emitted; EmitName later pushes it wherever the
        // name is used.
        Value value = Fold(*e);
        try {
            if (type != VarType::Variant)
                value = ConvertTo(value, type);
        } catch (const RunError& error) {
            c.Fail(error.Message());
        }
        Value intrinsic;
        // Only the current table is checked, so a constant in a procedure may hide a module-level
        // name.
        if (m_symbols.count(name.upper) || m_module.FindProcedure(name.upper) >= 0
            || FindIntrinsicConstant(name.upper, intrinsic))
            c.Fail("Duplicate definition: " + name.upper);
        // Constants occupy no slot, and the 0 is never used as one. Storing the symbol before the
        // loop continues lets Const A = 1, B = A work.
        m_symbols[name.upper] = Symbol { Symbol::Kind::Constant, 0, type, false, value };
    } while (c.AcceptSymbol(","));
}

VarType ProcedureCompiler::AsClause(TokenCursor& c, char suffix)
{
    return ParseAsClause(c, suffix, m_module.dialogNames);
}

// Only the innermost block may be continued or closed, which enforces proper nesting. The
// reference points into the m_blocks vector and becomes invalid when a block is pushed, so finish
// with it before compiling a nested statement.
ProcedureCompiler::Block& ProcedureCompiler::TopBlock(Block::Kind kind, const char* message, TokenCursor& c)
{
    if (m_blocks.empty() || m_blocks.back().kind != kind)
        c.Fail(message);
    return m_blocks.back();
}

// Blocks of other kinds are skipped, so Exit For works from inside a Do or an If within the loop.
ProcedureCompiler::Block* ProcedureCompiler::InnermostLoop(Block::Kind kind)
{
    for (auto b = m_blocks.rbegin(); b != m_blocks.rend(); ++b)
        if (b->kind == kind)
            return &*b;
    return nullptr;
}

void ProcedureCompiler::If(TokenCursor& c)
{
    ExprPtr condition = ParseExpression(c);
    c.ExpectKeyword("THEN");
    BeginStatement();
    EmitExpr(*condition);
    size_t toElse = Emit(Op::JumpIfFalse);
    // Nothing after Then means a block If. Its false jump stays pending until ElseIf, Else or End
    // If supplies the target.
    if (c.AtEnd()) {
        Block b { Block::Kind::If, m_line };
        b.pendingJump = static_cast<int64_t>(toElse);
        m_blocks.push_back(std::move(b));
        return;
    }
    if (++m_oneLineIfDepth > MaxOneLineIfDepth)
        c.Fail("Too many nested If statements");
    // While this is set the cursor treats Else as the end of a statement. The old value is
    // restored afterwards because one-line Ifs can nest.
    bool previous = c.SetElseEndsStatement(true);
    size_t depth = m_blocks.size();
    StatementList(c);
    // For If a Then x = 1 Else x = 2, counted from 0, the false jump is at 2 and the jump over the
    // Else part at 6. The first is patched to 7, where the Else part starts, and the second to 10,
    // just past it.
    if (c.AcceptKeyword("ELSE")) {
        size_t toEnd = Emit(Op::Jump);
        PatchToHere(toElse);
        StatementList(c);
        PatchToHere(toEnd);
    } else
        PatchToHere(toElse);
    // A loop or block If started here must also end on this line, since the jumps above are
    // already patched.
    if (m_blocks.size() != depth)
        c.Fail("Block statement not closed inside one-line If");
    c.SetElseEndsStatement(previous);
    --m_oneLineIfDepth;
}

void ProcedureCompiler::ElseIf(TokenCursor& c)
{
    Block& b = TopBlock(Block::Kind::If, "ElseIf without If", c);
    if (b.sawElse)
        c.Fail("ElseIf after Else");
    ExprPtr condition = ParseExpression(c);
    c.ExpectKeyword("THEN");
    // The jump that ends the previous branch must come before the patch. In the reverse order a
    // false condition would land on that jump and leave the whole If.
    b.endJumps.push_back(Emit(Op::Jump));
    if (b.pendingJump >= 0)
        PatchToHere(static_cast<size_t>(b.pendingJump));
    BeginStatement();
    EmitExpr(*condition);
    b.pendingJump = static_cast<int64_t>(Emit(Op::JumpIfFalse));
    // Statement would accept these words and start another branch of the same block, so they are
    // refused on this line.
    if (c.IsKeyword("ELSEIF") || c.IsKeyword("ELSE"))
        c.Fail("Expected end of statement");
    if (!c.AtStatementEnd())
        Statement(c);
}

void ProcedureCompiler::Else(TokenCursor& c)
{
    Block& b = TopBlock(Block::Kind::If, "Else without If", c);
    if (b.sawElse)
        c.Fail("Else without If");
    b.endJumps.push_back(Emit(Op::Jump));
    if (b.pendingJump >= 0)
        PatchToHere(static_cast<size_t>(b.pendingJump));
    // After Else no condition is left to fail, so End If has only the end jumps to patch.
    b.pendingJump = -1;
    b.sawElse = true;
    if (!c.AtStatementEnd())
        Statement(c);
}

void ProcedureCompiler::End(TokenCursor& c)
{
    bool endIf = c.AcceptKeyword("IF");
    if (endIf || c.AcceptKeyword("SELECT")) {
        Block& b = endIf ? TopBlock(Block::Kind::If, "End If without block If", c)
                         : TopBlock(Block::Kind::Select, "End Select without Select Case", c);
        // A condition still pending here belongs to the last branch. When it is false, control
        // goes to the code after the block, where the end jumps also lead.
        if (b.pendingJump >= 0)
            PatchToHere(static_cast<size_t>(b.pendingJump));
        PatchToHere(b.endJumps);
        m_blocks.pop_back();
        return;
    }
    if (c.AcceptKeyword("SUB"))
        c.Fail("End Sub without Sub");
    if (c.AcceptKeyword("FUNCTION"))
        c.Fail("End Function without Function");
    if (c.Peek().kind == TokenKind::Name && c.Peek().upper == "DIALOG")
        c.Fail("End Dialog without Begin Dialog");
    // End with none of the words above stops the script from wherever it stands, in a procedure
    // too.
    BeginStatement();
    Emit(Op::Halt);
}

void ProcedureCompiler::SelectCase(TokenCursor& c)
{
    c.ExpectKeyword("CASE");
    ExprPtr selector = ParseExpression(c);
    BeginStatement();
    EmitExpr(*selector);
    Block b { Block::Kind::Select, m_line };
    // The selector is evaluated once and kept in an unnamed slot, so side effects don't repeat for
    // each Case and no script variable can clash with it.
    b.selector = NewTemporary();
    Emit(Op::StoreLocal, b.selector);
    m_blocks.push_back(std::move(b));
}

void ProcedureCompiler::Case(TokenCursor& c)
{
    Block& b = TopBlock(Block::Kind::Select, "Case without Select Case", c);
    if (b.sawElse)
        c.Fail("Case after Case Else");
    // A body that has run must skip the later Cases. The first Case has no body before it and
    // needs no jump.
    if (b.sawCase)
        b.endJumps.push_back(Emit(Op::Jump));
    if (b.pendingJump >= 0)
        PatchToHere(static_cast<size_t>(b.pendingJump));
    b.pendingJump = -1;
    b.sawCase = true;
    if (c.AcceptKeyword("ELSE")) {
        b.sawElse = true;
        return;
    }
    BeginStatement();
    std::vector<size_t> toBody;
    // For Case 1, 3 To 5 a match on 1 jumps straight to the body and otherwise the range is
    // tested. Only the last test uses a false jump, which leads to the next Case.
    for (;;) {
        CaseTest(c, b.selector);
        if (!c.AcceptSymbol(","))
            break;
        toBody.push_back(Emit(Op::JumpIfTrue));
    }
    b.pendingJump = static_cast<int64_t>(Emit(Op::JumpIfFalse));
    PatchToHere(toBody);
}

// Each form loads the selector afresh and leaves exactly one truth value, which Case then consumes
// with a conditional jump.
void ProcedureCompiler::CaseTest(TokenCursor& c, int selector)
{
    if (c.AcceptKeyword("IS")) {
        static const struct {
            const char* symbol;
            BinaryOp op;
        } Ops[] = { { "=", BinaryOp::Equal }, { "<>", BinaryOp::NotEqual }, { "<", BinaryOp::Less },
            { "<=", BinaryOp::LessEqual }, { ">", BinaryOp::Greater }, { ">=", BinaryOp::GreaterEqual } };
        for (const auto& o : Ops)
            if (c.AcceptSymbol(o.symbol)) {
                ExprPtr e = ParseExpression(c);
                Emit(Op::LoadLocal, selector);
                EmitExpr(*e);
                Emit(Op::Binary, static_cast<int32_t>(o.op));
                return;
            }
        c.Fail("Expected comparison operator");
    }
    ExprPtr first = ParseExpression(c);
    if (c.AcceptKeyword("TO")) {
        // Both ends are included and both comparisons run. Selector 4 with 3 To 5 gives True And
        // True, while 9 gives True And False.
        ExprPtr last = ParseExpression(c);
        Emit(Op::LoadLocal, selector);
        EmitExpr(*first);
        Emit(Op::Binary, static_cast<int32_t>(BinaryOp::GreaterEqual));
        Emit(Op::LoadLocal, selector);
        EmitExpr(*last);
        Emit(Op::Binary, static_cast<int32_t>(BinaryOp::LessEqual));
        Emit(Op::Binary, static_cast<int32_t>(BinaryOp::And));
        return;
    }
    Emit(Op::LoadLocal, selector);
    EmitExpr(*first);
    Emit(Op::Binary, static_cast<int32_t>(BinaryOp::Equal));
}

void ProcedureCompiler::For(TokenCursor& c)
{
    const Token& name = c.ExpectName();
    c.ExpectSymbol("=");
    ExprPtr start = ParseExpression(c);
    c.ExpectKeyword("TO");
    ExprPtr limit = ParseExpression(c);
    ExprPtr step = c.AcceptKeyword("STEP") ? ParseExpression(c) : nullptr;
    Variable counter = VariableFor(name.upper, name.suffix, false);
    BeginStatement();
    Block b { Block::Kind::For, m_line };
    b.counter = name.upper;
    // ForNext is handed only the limit's slot, while the step lies in the slot after it. Keep
    // these two allocations together, with nothing in between that could add a slot.
    b.limit = NewTemporary();
    b.step = NewTemporary();
    // Start, limit and step are all on the stack before the counter changes, so a limit that
    // mentions the counter sees its old value. The stores below run in reverse because the last
    // value pushed comes off first.
    EmitExpr(*start);
    EmitExpr(*limit);
    if (step)
        EmitExpr(*step);
    else
        Emit(Op::PushConst, Constant(Value::Integer(1)));
    Emit(Op::StoreLocal, b.step);
    Emit(Op::StoreLocal, b.limit);
    EmitStore(counter);
    EmitLoad(counter);
    Emit(Op::LoadLocal, b.limit);
    Emit(Op::LoadLocal, b.step);
    Emit(Op::ForTest);
    b.endJumps.push_back(Emit(Op::JumpIfFalse));
    // The loop returns to the body and not to the test above, since ForNext supplies the truth
    // value for the jump back.
    b.top = Proc().code.size();
    m_blocks.push_back(std::move(b));
}

void ProcedureCompiler::Next(TokenCursor& c)
{
    bool first = true;
    // Next j, i closes several loops with one statement, the innermost first. The line marker is
    // emitted once for all of them.
    do {
        Block b = TopBlock(Block::Kind::For, "Next without For", c);
        if (!c.AtStatementEnd() && c.ExpectName().upper != b.counter)
            c.Fail("Invalid Next variable reference");
        if (b.broken) {
            m_blocks.pop_back();
            continue;
        }
        if (first)
            BeginStatement();
        first = false;
        Variable counter = VariableFor(b.counter, 0, false);
        Emit(Op::ForNext, counter.symbol->slot | (counter.global ? CounterGlobal : 0), b.limit);
        Emit(Op::JumpIfTrue, static_cast<int32_t>(b.top));
        // This releases both the jump of the initial test and those of Exit For, to the point
        // after the loop.
        PatchToHere(b.endJumps);
        m_blocks.pop_back();
    } while (c.AcceptSymbol(","));
}

void ProcedureCompiler::Do(TokenCursor& c)
{
    Block b { Block::Kind::Do, m_line };
    // Taken before the line marker, so a repeated pass runs the marker and the test again.
    b.top = Proc().code.size();
    BeginStatement();
    bool whileTest = c.AcceptKeyword("WHILE");
    if (whileTest || c.AcceptKeyword("UNTIL")) {
        ExprPtr condition = ParseExpression(c);
        EmitExpr(*condition);
        b.endJumps.push_back(Emit(whileTest ? Op::JumpIfFalse : Op::JumpIfTrue));
        b.conditionAtTop = true;
    }
    m_blocks.push_back(std::move(b));
}

void ProcedureCompiler::Loop(TokenCursor& c)
{
    Block b = TopBlock(Block::Kind::Do, "Loop without Do", c);
    BeginStatement();
    bool whileTest = c.AcceptKeyword("WHILE");
    if (whileTest || c.AcceptKeyword("UNTIL")) {
        if (b.conditionAtTop)
            c.Fail("Loop condition given at both Do and Loop");
        ExprPtr condition = ParseExpression(c);
        EmitExpr(*condition);
        // The sense is the reverse of the test at Do: here the jump continues the loop, there it
        // leaves. Loop While therefore jumps back on true and Loop Until on false.
        Emit(whileTest ? Op::JumpIfTrue : Op::JumpIfFalse, static_cast<int32_t>(b.top));
    } else
        Emit(Op::Jump, static_cast<int32_t>(b.top));
    PatchToHere(b.endJumps);
    m_blocks.pop_back();
}

void ProcedureCompiler::While(TokenCursor& c)
{
    Block b { Block::Kind::While, m_line };
    b.top = Proc().code.size();
    ExprPtr condition = ParseExpression(c);
    BeginStatement();
    EmitExpr(*condition);
    b.endJumps.push_back(Emit(Op::JumpIfFalse));
    m_blocks.push_back(std::move(b));
}

// The condition is tested only at the top, so the jump back is unconditional and the false jump
// from While lands just after it.
void ProcedureCompiler::Wend(TokenCursor& c)
{
    Block b = TopBlock(Block::Kind::While, "Wend without While", c);
    BeginStatement();
    Emit(Op::Jump, static_cast<int32_t>(b.top));
    PatchToHere(b.endJumps);
    m_blocks.pop_back();
}

void ProcedureCompiler::Exit(TokenCursor& c)
{
    bool exitFor = c.AcceptKeyword("FOR");
    if (exitFor || c.AcceptKeyword("DO")) {
        Block* loop = InnermostLoop(exitFor ? Block::Kind::For : Block::Kind::Do);
        if (!loop)
            c.Fail(exitFor ? "Exit For not within For...Next" : "Exit Do not within Do...Loop");
        BeginStatement();
        // The target is unknown until the loop closes, so the jump joins the loop's own list,
        // which Next or Loop patches.
        loop->endJumps.push_back(Emit(Op::Jump));
        return;
    }
    bool exitSub = c.AcceptKeyword("SUB");
    if (!exitSub && !c.AcceptKeyword("FUNCTION"))
        c.Fail("Expected For, Do, Sub or Function");
    if (Info().kind != (exitSub ? ProcKind::Sub : ProcKind::Function))
        c.Fail(exitSub ? "Exit Sub not within Sub" : "Exit Function not within Function");
    BeginStatement();
    Emit(Op::Return);
}

void ProcedureCompiler::Print(TokenCursor& c)
{
    BeginStatement();
    // Only the last item decides the line end: Print a; b ends the line, Print a; does not, and
    // Print alone emits just the line end.
    bool newline = true;
    while (!c.AtStatementEnd()) {
        if (c.AcceptSymbol(";")) {
            newline = false;
            continue;
        }
        if (c.AcceptSymbol(",")) {
            Emit(Op::PrintZone);
            newline = false;
            continue;
        }
        ExprPtr e = ParseExpression(c);
        EmitExpr(*e);
        Emit(Op::PrintValue);
        newline = true;
        if (!c.AtStatementEnd() && !c.IsSymbol(";") && !c.IsSymbol(","))
            c.Fail("Expected end of statement");
    }
    if (newline)
        Emit(Op::PrintNewline);
}

void ProcedureCompiler::GoTo(TokenCursor& c)
{
    const Token& label = c.ExpectName();
    BeginStatement();
    // The jump has no target yet; the line is stored so that Finish can report a missing label
    // where the GoTo stands.
    m_gotos.push_back(PendingGoTo { Emit(Op::Jump), label.upper, m_line });
}

// A label marks the next instruction to be emitted. One on the last line is still a valid target,
// because Finish adds code after it. On a duplicate the first definition stays.
void ProcedureCompiler::DefineLabel(const std::string& name)
{
    if (!m_labels.emplace(name, Proc().code.size()).second)
        Fail("Duplicate label: " + name);
}

// The returned index is what callers keep for patching a jump later. Instructions are only
// appended, so these indices stay valid.
size_t ProcedureCompiler::Emit(Op op, int32_t a, int32_t b)
{
    std::vector<Instr>& code = Proc().code;
    if (code.size() >= MaxCode)
        Fail("Procedure too large");
    code.push_back(Instr { op, a, b });
    return code.size() - 1;
}

// Carries the current source line into the code, ahead of the instructions that belong to it.
void ProcedureCompiler::BeginStatement()
{
    Emit(Op::Stmt, m_line);
}

// The target is the position the next instruction will take, which may not exist yet when this is
// called.
void ProcedureCompiler::PatchToHere(size_t at)
{
    Proc().code[at].a = static_cast<int32_t>(Proc().code.size());
}

void ProcedureCompiler::PatchToHere(const std::vector<size_t>& at)
{
    for (size_t k : at)
        PatchToHere(k);
}

// The slot gets no name and no symbol, so it can be reached only through the returned number.
int ProcedureCompiler::NewTemporary()
{
    std::vector<Slot>& slots = Proc().slots;
    if (slots.size() >= MaxSlots)
        Fail("Too many variables");
    slots.push_back(Slot {});
    return static_cast<int>(slots.size() - 1);
}

int ProcedureCompiler::Constant(const Value& v)
{
    int index = m_module.AddConstant(v);
    if (index < 0)
        Fail("Too many constants");
    return index;
}

// A local may reuse a module-level variable's name, since only the current table is checked, but
// not the name of a procedure or an intrinsic constant. Names of built-ins are allowed, and the
// variable then takes precedence in expressions.
int ProcedureCompiler::Declare(const std::string& name, VarType type, bool isArray)
{
    Value intrinsic;
    if (m_symbols.count(name) || m_module.FindProcedure(name) >= 0 || FindIntrinsicConstant(name, intrinsic))
        Fail("Duplicate definition: " + name);
    std::vector<Slot>& slots = Proc().slots;
    if (slots.size() >= MaxSlots)
        Fail("Too many variables");
    int slot = static_cast<int>(slots.size());
    slots.push_back(Slot { name, type, static_cast<uint8_t>(isArray ? SlotArray : 0) });
    m_symbols[name] = Symbol { Symbol::Kind::Variable, slot, type, isArray, {} };
    return slot;
}

// CompileLine and Finish catch this. Instructions already emitted for the failed statement stay in
// the code.
void ProcedureCompiler::Fail(const std::string& message) const
{
    throw CompileError { m_line, message };
}

} // namespace qvb
