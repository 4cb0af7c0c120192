/*
 * Marks common instruction sequences by giving their first instruction a combined opcode. The
 * others stay in place unchanged, so the code keeps its length, jump targets stay valid and a jump
 * into the middle still finds the plain instruction. The scan then moves past the whole sequence,
 * so no instruction belongs to two.
 */
#include "suite/scriptengine/InstructionFusion.h"

namespace qvb {

namespace {

    bool IsLoad(Op op)
    {
        return op == Op::LoadLocal || op == Op::LoadGlobal;
    }
    bool IsStore(Op op)
    {
        return op == Op::StoreLocal || op == Op::StoreGlobal;
    }

} // namespace

void FuseInstructions(std::vector<Instr>& code)
{
    auto fits = [&](size_t at, size_t count) { return at + count <= code.size(); };
    for (size_t at = 0; at < code.size();) {
        Instr& in = code[at];
        if (IsLoad(in.op) && fits(at, 3) && code[at + 1].op == Op::PushConst
            && code[at + 2].op == Op::Binary) {
            // Keeps whether the load was global (1) or local (0); this must come before op is
            // overwritten, which loses the difference.
            in.b = in.op == Op::LoadGlobal ? 1 : 0;
            in.op = Op::LoadConstBinary;
            at += 3;
        } else if (in.op == Op::PushConst && fits(at, 2) && code[at + 1].op == Op::Binary) {
            in.op = Op::ConstBinary;
            at += 2;
        } else if (in.op == Op::Binary && fits(at, 2) && IsStore(code[at + 1].op)) {
            in.op = Op::BinaryStore;
            at += 2;
        } else if (in.op == Op::PushConst && fits(at, 2) && code[at + 1].op == Op::Builtin) {
            in.op = Op::ConstBuiltin;
            at += 2;
        } else if (in.op == Op::ForNext && fits(at, 2) && code[at + 1].op == Op::JumpIfTrue) {
            in.op = Op::ForNextJump;
            at += 2;
        } else {
            ++at;
        }
    }
}

} // namespace qvb
