// Runs a verified program one statement at a time, with a call stack of procedure frames.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "suite/scriptengine/Builtins.h"
#include "suite/scriptengine/OperandStack.h"
#include "suite/scriptengine/Program.h"

namespace qvb {

enum class StepResult {
    Finished, // the script ended
    Failed, // a runtime error ended it: ErrorMessage and CurrentLine tell which
    Step, // a statement was reached
    Breakpoint, // a statement on a breakpoint line was reached; it runs at the next step
    Busy, // no statement was reached within the instruction budget; step again
};

struct StepOutcome {
    StepResult result;
    int depthChange; // -1, 0 or 1: calls entered minus calls left
};

class Machine {
public:
    // A program that VerifyProgram passed; Print writes to out, message boxes belong to owner.
    Machine(Program program, FILE* out, HWND owner);

    // Runs the statement reached (none at the start) up to the next one. A statement on a line
    // listed among the breakpoints (1-based, ascending, ended by 0; may be null) gives Breakpoint
    // when it is reached from another line or another call.
    StepOutcome Step(const uint16_t* breakpoints);
    int CurrentLine() const { return m_line; }
    // Finished or failed: further steps do nothing.
    bool Ended() const { return m_state != State::Running; }
    const std::string& ErrorMessage() const { return m_error; }

    // The text of a variable of the innermost running call of the procedure (empty: the top
    // level); a procedure's own names come before the top level's. False when there is none.
    bool VariableText(const std::string& procedure, const std::string& variable, std::string& out) const;

private:
    struct Frame {
        const Procedure* proc = nullptr;
        size_t pc = 0;
        std::vector<Cell> cells;
        int line = 0;
    };

    enum class State { Running, Finished, Failed };

    StepOutcome Run(const uint16_t* breakpoints);
    Cell& CellAt(Frame& frame, int32_t slot, bool global);
    void Assign(Cell& cell, Value&& v);
    // Assign, with the common case inline: a scalar of the variable's own kind, or any for a Variant.
    void Store(Cell& cell, Value&& v)
    {
        if (!cell.isArray && v.kind != ValueKind::Ref && v.kind != ValueKind::Array
            && (cell.type == VarType::Variant || static_cast<int>(v.kind) == static_cast<int>(cell.type)))
            cell.value = std::move(v);
        else
            Assign(cell, std::move(v));
    }
    bool WholeForNext(const Instr& in, Frame& frame, bool& goesOn);
    Value Pop();
    void Call(const Instr& in);
    // Runs a Builtin instruction on the arguments at the stack's top.
    void CallBuiltin(const Instr& in);
    void Return();
    void ForNext(const Instr& in, Frame& frame);
    Cell& Element(Cell& array, int dimensions);
    void DimArray(const Instr& in, Frame& frame);
    void Write(const std::string& text);

    ArrayBudget m_budget; // before everything holding arrays
    Program m_program;
    std::vector<Frame> m_frames;
    OperandStack m_stack;
    size_t m_liveCells = 0;
    State m_state = State::Running;
    int m_line = 0;
    std::string m_error;
    BuiltinContext m_builtins;
    FILE* m_out;
    size_t m_column = 0;
    bool m_unflushed = false;
};

} // namespace qvb
