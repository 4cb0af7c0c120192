/*
 * Turns parsed expressions into stack-machine instructions and decides what each name in them
 * stands for. EmitExpr walks a tree, emitting operands before their operator, and hands names and
 * calls to EmitName and EmitCallExpr, which try variables first, then procedures, then built-ins
 * and the remaining fallbacks. Calls to the module's own procedures pass through EmitCall, which
 * checks the argument count before EmitArguments indexes the parameter list. Fold walks the same
 * trees but computes a value at compile time and emits nothing.
 */
#include "suite/scriptengine/Builtins.h"
#include "suite/scriptengine/ProcedureCompiler.h"

namespace qvb {

// The procedure's own table is searched before the module's, so a local name hides a module one.
// At top level the two are the same table and the result counts as local. Callers keep the symbol
// pointer while later calls may declare more names, so an insertion must not move existing table
// elements.
bool ProcedureCompiler::FindVariable(const std::string& name, char suffix, Variable& out)
{
    auto found = m_symbols.find(name);
    if (found != m_symbols.end())
        out = Variable { &found->second, false };
    else if (!m_topLevel && (found = m_module.moduleSymbols.find(name)) != m_module.moduleSymbols.end())
        out = Variable { &found->second, true };
    else
        return false;
    if (suffix && TypeOfSuffix(suffix) != out.symbol->type)
        Fail("Type-declaration character does not match declared data type");
    return true;
}

ProcedureCompiler::Variable ProcedureCompiler::VariableFor(
    const std::string& name, char suffix, bool forArray)
{
    Variable v;
    if (FindVariable(name, suffix, v)) {
        if (v.symbol->kind == Symbol::Kind::Constant)
            Fail("Assignment to constant not permitted: " + name);
        if (v.symbol->isArray != forArray)
            Fail((forArray ? "Expected array: " : "Expected variable: ") + name);
        return v;
    }
    Value intrinsic;
    if (FindIntrinsicConstant(name, intrinsic))
        Fail("Assignment to constant not permitted: " + name);
    // Mere use can't create an array, nor a variable that shares a procedure's name.
    if (forArray || m_module.FindProcedure(name) >= 0)
        Fail((forArray ? "Expected array: " : "Expected variable: ") + name);
    if (m_module.optionExplicit)
        Fail("Variable not defined: " + name);
    // Without Option Explicit the first use declares the name as a scalar typed by its suffix. The
    // second lookup then succeeds and fills in the new slot.
    Declare(name, TypeOfSuffix(suffix), false);
    FindVariable(name, suffix, v);
    return v;
}

void ProcedureCompiler::EmitLoad(const Variable& v)
{
    Emit(v.global ? Op::LoadGlobal : Op::LoadLocal, v.symbol->slot);
}

void ProcedureCompiler::EmitStore(const Variable& v)
{
    Emit(v.global ? Op::StoreGlobal : Op::StoreLocal, v.symbol->slot);
}

void ProcedureCompiler::EmitExpr(const Expr& e)
{
    switch (e.kind) {
    case Expr::Kind::Literal:
        Emit(Op::PushConst, Constant(e.value));
        break;
    case Expr::Kind::Name:
        EmitName(e);
        break;
    case Expr::Kind::Call:
        EmitCallExpr(e);
        break;
    case Expr::Kind::Negate:
    case Expr::Kind::Not:
        EmitExpr(*e.left);
        Emit(e.kind == Expr::Kind::Negate ? Op::Negate : Op::Not);
        break;
    case Expr::Kind::Binary:
        // Left goes first: for a - b the code pushes a, then b, then runs Binary, so the right
        // operand is on top of the stack.
        EmitExpr(*e.left);
        EmitExpr(*e.right);
        Emit(Op::Binary, static_cast<int32_t>(e.op));
        break;
    }
}

// A Function's own name is in its symbol table as the result variable, so the bare name inside
// that Function reads the result so far instead of calling it again.
void ProcedureCompiler::EmitName(const Expr& e)
{
    Variable v;
    if (FindVariable(e.name, e.suffix, v)) {
        if (v.symbol->kind == Symbol::Kind::Constant)
            Emit(Op::PushConst, Constant(v.symbol->constant));
        else
            EmitLoad(v);
        return;
    }
    int procedure = m_module.FindProcedure(e.name);
    if (procedure >= 0) {
        if (m_module.procedures[procedure].kind != ProcKind::Function)
            Fail("Expected Function or variable: " + e.name);
        EmitCall(procedure, {}, true);
        return;
    }
    BuiltinId builtin;
    // A built-in that needs arguments is passed over here, so its bare name can still end up as a
    // variable.
    if (FindBuiltin(e.name, builtin) && InfoOf(builtin).minArgs == 0
        && (!e.suffix || InfoOf(builtin).returnsText)) {
        Emit(Op::Builtin, static_cast<int32_t>(builtin), 0);
        return;
    }
    Value intrinsic;
    if (!e.suffix && FindIntrinsicConstant(e.name, intrinsic)) {
        Emit(Op::PushConst, Constant(intrinsic));
        return;
    }
    EmitLoad(VariableFor(e.name, e.suffix, false));
}

void ProcedureCompiler::EmitCallExpr(const Expr& e)
{
    // Inside Function F the table holds F as a plain variable, so F(3) would fail with "Expected
    // array". Skipping the lookup lets it become a recursive call.
    bool ownName = Info().kind == ProcKind::Function && e.name == Info().name;
    Variable v;
    if (!ownName && FindVariable(e.name, e.suffix, v)) {
        if (v.symbol->kind == Symbol::Kind::Constant || !v.symbol->isArray)
            Fail("Expected array: " + e.name);
        if (e.args.empty() || e.args.size() > MaxDimensions)
            Fail("Wrong number of dimensions");
        for (const ExprPtr& index : e.args)
            EmitExpr(*index);
        // The second operand packs the number of indices together with the flag for a module-level
        // array.
        Emit(Op::LoadElement, v.symbol->slot,
            static_cast<int32_t>(e.args.size()) | (v.global ? ElementGlobal : 0));
        return;
    }
    int procedure = m_module.FindProcedure(e.name);
    if (procedure >= 0) {
        if (m_module.procedures[procedure].kind != ProcKind::Function)
            Fail("Expected Function: " + e.name);
        EmitCall(procedure, e.args, true);
        return;
    }
    BuiltinId builtin;
    if (FindBuiltin(e.name, builtin) && (!e.suffix || InfoOf(builtin).returnsText)) {
        CheckArity(e.name, e.args.size(), InfoOf(builtin).minArgs, InfoOf(builtin).maxArgs);
        for (const ExprPtr& a : e.args)
            EmitExpr(*a);
        Emit(Op::Builtin, static_cast<int32_t>(builtin), static_cast<int32_t>(e.args.size()));
        return;
    }
    // The name goes into the code as a text constant, so an unknown call is not a compile error
    // here.
    for (const ExprPtr& a : e.args)
        EmitExpr(*a);
    Emit(Op::CallUnknown, Constant(Value::String(e.name)), static_cast<int32_t>(e.args.size()));
}

void ProcedureCompiler::EmitCall(int procedure, const std::vector<ExprPtr>& args, bool keepResult)
{
    const ProcedureInfo& callee = m_module.procedures[procedure];
    CheckArity(callee.name, args.size(), callee.params.size(), callee.params.size());
    EmitArguments(procedure, args);
    Emit(Op::Call, procedure, static_cast<int32_t>(args.size()));
    // A Function leaves its result on the stack. A caller that doesn't want it must drop it, or
    // the stack would grow with each such call.
    if (callee.kind == ProcKind::Function && !keepResult)
        Emit(Op::Pop);
}

// A variable named alone goes by reference to a ByRef parameter; anything else goes as a value.
void ProcedureCompiler::EmitArguments(int procedure, const std::vector<ExprPtr>& args)
{
    const ProcedureInfo& callee = m_module.procedures[procedure];
    for (size_t k = 0; k < args.size(); ++k) {
        const ParamInfo& param = callee.params[k];
        const Expr& arg = *args[k];
        // For an array parameter, a name with empty parentheses, as in a(), counts as the bare
        // array name.
        bool bareName = arg.kind == Expr::Kind::Name
            || (arg.kind == Expr::Kind::Call && arg.args.empty() && param.isArray);
        if (param.byRef && bareName) {
            Variable v;
            bool found = FindVariable(arg.name, arg.suffix, v);
            BuiltinId builtin;
            Value intrinsic;
            // An undeclared name that can mean nothing else is declared now, so the callee gets a
            // reference to a real variable. VariableFor still rejects it under Option Explicit.
            if (!found && arg.kind == Expr::Kind::Name && !param.isArray
                && m_module.FindProcedure(arg.name) < 0 && !FindBuiltin(arg.name, builtin)
                && !FindIntrinsicConstant(arg.name, intrinsic)) {
                v = VariableFor(arg.name, arg.suffix, false);
                found = true;
            }
            if (found && v.symbol->kind == Symbol::Kind::Variable) {
                // A reference shares the caller's slot, so no conversion is possible: the types
                // must be equal unless the parameter is Variant.
                if (v.symbol->isArray != param.isArray
                    || (param.type != VarType::Variant && param.type != v.symbol->type))
                    Fail("ByRef argument type mismatch: " + arg.name);
                Emit(v.global ? Op::RefGlobal : Op::RefLocal, v.symbol->slot);
                continue;
            }
        }
        // Arrays have no by-value form, so whatever did not go out as a reference above is an
        // error.
        if (param.isArray)
            Fail("ByRef argument type mismatch: " + param.name);
        EmitExpr(arg);
    }
}

void ProcedureCompiler::CheckArity(const std::string& name, size_t given, size_t minArgs, size_t maxArgs)
{
    if (given < minArgs || given > maxArgs)
        Fail("Wrong number of arguments: " + name);
}

// With Const A = 2 already stored, folding -A looks up A, gets 2 and returns -2. Variables, calls
// and unknown names end at the final Fail.
Value ProcedureCompiler::Fold(const Expr& e)
{
    try {
        switch (e.kind) {
        case Expr::Kind::Literal:
            return e.value;
        case Expr::Kind::Name: {
            Variable v;
            Value intrinsic;
            if (FindVariable(e.name, e.suffix, v)) {
                if (v.symbol->kind == Symbol::Kind::Constant)
                    return v.symbol->constant;
            } else if (!e.suffix && FindIntrinsicConstant(e.name, intrinsic))
                return intrinsic;
            break;
        }
        case Expr::Kind::Negate:
            return Negate(Fold(*e.left));
        case Expr::Kind::Not:
            return LogicalNot(Fold(*e.left));
        case Expr::Kind::Binary: {
            // Folding left in its own statement fixes the order, since C++ doesn't specify the
            // order in which call arguments are evaluated. If both sides fail, the left error is
            // reported.
            Value left = Fold(*e.left);
            return ApplyBinary(e.op, left, Fold(*e.right));
        }
        case Expr::Kind::Call:
            break;
        }
    } catch (const RunError& error) {
        Fail(error.Message());
    }
    Fail("Constant expression required");
}

} // namespace qvb
