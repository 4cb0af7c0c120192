// A compiled qvb program: constants and procedures of stack-machine instructions. Procedure 0 is
// the script's top level; its variables are the module's, visible to every procedure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suite/scriptengine/Value.h"

namespace qvb {

// Instructions, with the numbers stored in code files.
enum class Op : uint8_t {
    Stmt = 0, // a: line. A statement begins here: the interpreter returns to its caller.
    PushConst = 1, // a: constant
    LoadLocal = 2, // a: slot of the running procedure
    StoreLocal = 3, // a: slot; pops the value
    LoadGlobal = 4, // a: slot of the top level
    StoreGlobal = 5, // a: slot
    RefLocal = 6, // a: slot; pushes a reference, consumed only by Call
    RefGlobal = 7, // a: slot
    LoadElement = 8, // a: slot, b: dimensions | ElementGlobal; pops the indices
    StoreElement = 9, // a: slot, b: dimensions | ElementGlobal; pops the value, then the indices
    DimArray = 10, // a: slot, b: dimensions | ElementGlobal | DimPreserve; pops lower, upper pairs
    Binary = 11, // a: BinaryOp
    Negate = 12,
    Not = 13,
    ForTest = 14, // pops step, limit, counter; pushes whether the loop goes on
    ForNext = 15, // a: counter slot | CounterGlobal, b: limit slot (the step's follows); steps the counter,
                  // pushes whether the loop goes on
    Jump = 16, // a: instruction index
    JumpIfFalse = 17, // a: instruction index; pops the condition
    JumpIfTrue = 18,
    Pop = 19,
    Call = 20, // a: procedure, b: arguments; a Function pushes its result
    CallUnknown = 21, // a: constant holding the name, b: arguments; raises "not defined"
    Builtin = 22, // a: BuiltinId, b: arguments; pushes the result
    PrintValue = 23,
    PrintZone = 24,
    PrintNewline = 25,
    Return = 26,
    Halt = 27,
    // Made by the machine from the ones above (FuseInstructions), never in code files: the first
    // instruction of a run takes the fused op, the others stay in place and give their operands.
    LoadConstBinary = 64, // LoadLocal or LoadGlobal (b: 1 for global); PushConst; Binary
    ConstBinary = 65, // PushConst; Binary
    BinaryStore = 66, // Binary; StoreLocal or StoreGlobal
    ForNextJump = 67, // ForNext; JumpIfTrue
    ConstBuiltin = 68, // PushConst; Builtin
};
constexpr int OpCount = 28;

constexpr int32_t CounterGlobal = 0x10000;
constexpr int32_t SlotMask = 0xFFFF;
constexpr int32_t ElementGlobal = 0x100;
constexpr int32_t DimPreserve = 0x200;
constexpr int32_t DimensionMask = 0xFF;
constexpr int MaxDimensions = 8;

struct Instr {
    Op op;
    int32_t a;
    int32_t b;
};

enum SlotFlags : uint8_t { SlotArray = 1, SlotParam = 2, SlotByRef = 4 };

struct Slot {
    std::string name; // upper-case; empty for the compiler's own temporaries
    VarType type = VarType::Variant;
    uint8_t flags = 0;
};

enum class ProcKind : uint8_t { TopLevel, Sub, Function };

struct Procedure {
    std::string name; // upper-case; empty for the top level
    ProcKind kind = ProcKind::TopLevel;
    uint16_t paramCount = 0; // the first slots; a Function's result follows them
    std::vector<Slot> slots;
    std::vector<Instr> code;
    uint32_t maxStack = 0; // the operand stack's deepest point, found by VerifyProgram
};

struct Program {
    std::vector<Value> constants; // scalars only
    std::vector<Procedure> procedures;
};

} // namespace qvb
