/*
 * Checks a loaded program before it runs and works out how much operand stack each procedure
 * needs. VerifyProgram tests the constants, then gives every procedure its own ProcedureVerifier,
 * which checks the header, then each instruction's operands, then the stack depth along every path
 * of control. The order matters: the depth walk follows jump targets and looks up called
 * procedures without testing them again. The first failure stores a short reason in the caller's
 * string and ends the whole check.
 */
#include "suite/scriptengine/Verifier.h"

#include <algorithm>

#include "suite/scriptengine/Builtins.h"
#include "suite/scriptengine/Operators.h"

namespace qvb {

namespace {

    // Largest depth accepted for one procedure: 4096 values pass, 4097 fail.
    constexpr int MaxStackDepth = 4096;

    // Pops and pushes are kept apart instead of as a net change, because an instruction needs its
    // operands present before it yields a result.
    struct Effect {
        int pops;
        int pushes;
        bool ends; // no fall-through to the next instruction
    };

    // Holds references to the program and to the caller's reason string, so both must outlive it.
    class ProcedureVerifier {
    public:
        ProcedureVerifier(const Program& program, size_t index, std::string& reason)
            : m_program(program)
            , m_proc(program.procedures[index])
            , m_top(index == 0)
            , m_reason(reason)
        {
        }

        // Meaningful only after Verify has returned true; a failed walk leaves the maximum of the
        // part it reached.
        uint32_t MaxDepth() const { return m_maxDepth; }

        bool Verify()
        {
            if (!Header())
                return false;
            for (const Instr& in : m_proc.code)
                if (!Operands(in))
                    return false;
            return StackDepths();
        }

    private:
        // Returns false so that a check can be written as "condition || Fail(...)".
        bool Fail(const char* reason)
        {
            m_reason = reason;
            return false;
        }

        bool Header()
        {
            // The top level sits at index 0 and nowhere else; SlotOk and the Call check rely on
            // that.
            if (m_top != (m_proc.kind == ProcKind::TopLevel))
                return Fail("procedure kind");
            if (m_proc.paramCount > m_proc.slots.size() || (m_top && m_proc.paramCount))
                return Fail("parameter count");
            // A function needs a slot beyond its parameters for the result: with 2 parameters, 2
            // slots fail and 3 pass.
            if (m_proc.kind == ProcKind::Function && m_proc.slots.size() <= m_proc.paramCount)
                return Fail("function result");
            // StackDepths starts by writing depth[0], which needs at least one instruction.
            if (m_proc.code.empty())
                return Fail("empty procedure");
            return true;
        }

        // Global slots are those of procedure 0, so within the top level both kinds name the same
        // slots.
        bool SlotOk(int32_t slot, bool global) const
        {
            const Procedure& owner = global ? m_program.procedures[0] : m_proc;
            return slot >= 0 && static_cast<size_t>(slot) < owner.slots.size();
        }

        // The low part of b counts dimensions and the rest holds flags. A flag the instruction
        // does not allow is refused, so DimPreserve passes for DimArray but not for an element
        // access.
        bool DimensionsOk(int32_t b, int32_t allowed) const
        {
            int dimensions = b & DimensionMask;
            return (b & ~(DimensionMask | allowed)) == 0 && dimensions >= 1 && dimensions <= MaxDimensions;
        }

        bool Operands(const Instr& in)
        {
            size_t size = m_proc.code.size();
            switch (in.op) {
            case Op::Stmt:
                return in.a > 0 || Fail("line");
            case Op::PushConst:
            case Op::CallUnknown:
                if (in.a < 0 || static_cast<size_t>(in.a) >= m_program.constants.size())
                    return Fail("constant");
                // CallUnknown has no declared parameter count to match. Its upper limit comes from
                // StackDepths, where more arguments than values on the stack is an underflow.
                return in.op == Op::PushConst || in.b >= 0 || Fail("argument count");
            case Op::LoadLocal:
            case Op::StoreLocal:
            case Op::RefLocal:
                return SlotOk(in.a, false) || Fail("slot");
            case Op::LoadGlobal:
            case Op::StoreGlobal:
            case Op::RefGlobal:
                return SlotOk(in.a, true) || Fail("slot");
            case Op::LoadElement:
            case Op::StoreElement:
                return (DimensionsOk(in.b, ElementGlobal) && SlotOk(in.a, in.b & ElementGlobal))
                    || Fail("element");
            case Op::DimArray:
                return (DimensionsOk(in.b, ElementGlobal | DimPreserve) && SlotOk(in.a, in.b & ElementGlobal))
                    || Fail("dimensions");
            case Op::Binary:
                return (in.a >= 0 && in.a < BinaryOpCount) || Fail("operator");
            case Op::Jump:
            case Op::JumpIfFalse:
            case Op::JumpIfTrue:
                return (in.a >= 0 && static_cast<size_t>(in.a) < size) || Fail("jump");
            case Op::Call:
                // Index 0 is the top level, which cannot be called.
                if (in.a < 1 || static_cast<size_t>(in.a) >= m_program.procedures.size())
                    return Fail("procedure");
                return in.b == m_program.procedures[in.a].paramCount || Fail("argument count");
            case Op::Builtin: {
                if (in.a < 0 || in.a >= BuiltinCount)
                    return Fail("built-in");
                const BuiltinInfo& info = InfoOf(static_cast<BuiltinId>(in.a));
                return (in.b >= info.minArgs && in.b <= info.maxArgs) || Fail("argument count");
            }
            case Op::ForNext:
                // The counter may be local or global, as a flag in a tells, but b names two
                // adjacent local slots. With 6 slots, b = 4 passes and b = 5 fails on its second
                // slot.
                if ((in.a & ~(SlotMask | CounterGlobal)) || !SlotOk(in.a & SlotMask, in.a & CounterGlobal))
                    return Fail("slot");
                return (SlotOk(in.b, false) && SlotOk(in.b + 1, false)) || Fail("slot");
            case Op::Return:
                return !m_top || Fail("return from the top level");
            default:
                return true;
            }
        }

        // Requires operands that passed Operands: Call indexes the procedures with a, and the
        // array cases take their pop count from b.
        Effect EffectOf(const Instr& in) const
        {
            switch (in.op) {
            case Op::PushConst:
            case Op::LoadLocal:
            case Op::LoadGlobal:
            case Op::RefLocal:
            case Op::RefGlobal:
            case Op::ForNext:
                return { 0, 1, false };
            case Op::StoreLocal:
            case Op::StoreGlobal:
            case Op::JumpIfFalse:
            case Op::JumpIfTrue:
            case Op::Pop:
            case Op::PrintValue:
                return { 1, 0, false };
            case Op::LoadElement:
                return { in.b & DimensionMask, 1, false };
            case Op::StoreElement:
                return { (in.b & DimensionMask) + 1, 0, false };
            case Op::DimArray:
                // Two values for each dimension, so an array of 2 dimensions takes 4.
                return { 2 * (in.b & DimensionMask), 0, false };
            case Op::Binary:
                return { 2, 1, false };
            case Op::Negate:
            case Op::Not:
                return { 1, 1, false };
            case Op::ForTest:
                return { 3, 1, false };
            case Op::Jump:
                return { 0, 0, true };
            case Op::Call:
                // Only the callee's kind matters here, not its code, so recursion needs no special
                // handling.
                return { in.b, m_program.procedures[in.a].kind == ProcKind::Function ? 1 : 0, false };
            case Op::CallUnknown:
            case Op::Builtin:
                return { in.b, 1, false };
            case Op::Return:
            case Op::Halt:
                return { 0, 0, true };
            default:
                return { 0, 0, false };
            }
        }

        // Follows control from instruction 0 with a work list. A depth of -1 marks an instruction
        // not reached yet; the first path to arrive fixes its depth and queues it, and later paths
        // must agree. Each instruction is therefore queued at most once, and loops end the walk
        // instead of repeating it. Unreachable code gets no depth check.
        bool StackDepths()
        {
            const std::vector<Instr>& code = m_proc.code;
            std::vector<int> depth(code.size(), -1);
            std::vector<size_t> work { 0 };
            depth[0] = 0;
            while (!work.empty()) {
                size_t pc = work.back();
                work.pop_back();
                const Instr& in = code[pc];
                int d = depth[pc];
                // No value may be left over from one statement to the next, or when a procedure or
                // the program ends.
                bool needsEmpty = in.op == Op::Stmt || in.op == Op::Return || in.op == Op::Halt;
                if (needsEmpty && d != 0)
                    return Fail("stack not empty");
                Effect e = EffectOf(in);
                // Tested before the pushes are added: Binary at depth 1 would come out at 0, yet
                // it lacks an operand.
                if (d < e.pops)
                    return Fail("stack underflow");
                int after = d - e.pops + e.pushes;
                if (after > MaxStackDepth)
                    return Fail("stack too deep");
                // Measuring after each instruction is enough, since pops come first. Three pushes
                // followed by two Binary give 1, 2, 3, 2, 1, so the maximum is 3.
                m_maxDepth = std::max(m_maxDepth, static_cast<uint32_t>(after));
                size_t next[2];
                int count = 0;
                if (!e.ends)
                    next[count++] = pc + 1;
                // A conditional jump has two successors, the next instruction and its target; Jump
                // has only the target.
                if (in.op == Op::Jump || in.op == Op::JumpIfFalse || in.op == Op::JumpIfTrue)
                    next[count++] = static_cast<size_t>(in.a);
                for (int k = 0; k < count; ++k) {
                    // Jump targets are already in range, so this catches a last instruction that
                    // falls through.
                    if (next[k] >= code.size())
                        return Fail("code runs off its end");
                    if (depth[next[k]] < 0) {
                        depth[next[k]] = after;
                        // Queued only on first arrival; a loop's jump back merely compares depths.
                        work.push_back(next[k]);
                    } else if (depth[next[k]] != after)
                        return Fail("stack depths disagree");
                }
            }
            return true;
        }

        const Program& m_program;
        const Procedure& m_proc;
        bool m_top;
        std::string& m_reason;
        uint32_t m_maxDepth = 0;
    };

} // namespace

// Procedures that passed before a failure keep their new maxStack, so the program must not be used
// after a false result.
bool VerifyProgram(Program& program, std::string& reason)
{
    // Global slots are looked up in procedure 0, so it has to exist before any procedure is
    // checked.
    if (program.procedures.empty()) {
        reason = "no top level";
        return false;
    }
    for (const Value& c : program.constants)
        if (c.kind == ValueKind::Array || c.kind == ValueKind::Ref) {
            reason = "constant";
            return false;
        }
    for (size_t k = 0; k < program.procedures.size(); ++k) {
        ProcedureVerifier verifier(program, k, reason);
        if (!verifier.Verify())
            return false;
        program.procedures[k].maxStack = verifier.MaxDepth();
    }
    return true;
}

} // namespace qvb
