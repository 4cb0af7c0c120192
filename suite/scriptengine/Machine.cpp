/*
 * Interprets procedures with one operand stack shared by the calls and a vector of frames, whose
 * first entry is the top level and holds the globals. Step wraps Run, whose loop goes on until it
 * meets a statement mark, the end of the script, an error or the limit on instructions. Calls and
 * returns change the vector, so the loop reloads its frame pointer, code and position after them.
 * Errors raised in the helpers reach a single catch in Run as RunError, and the machine then stays
 * failed.
 */
#include "suite/scriptengine/Machine.h"

#include "suite/scriptengine/InstructionFusion.h"
#include "suite/scriptengine/Operators.h"

namespace qvb {

namespace {

    constexpr size_t MaxFrames = 2000;
    constexpr size_t MaxLiveCells = 1u << 20;
    constexpr size_t InstructionBudget = 1u << 20;
    constexpr size_t PrintZoneWidth = 14;
    constexpr size_t MaxVariableText = 255;

    bool IsListed(const uint16_t* lines, int line)
    {
        if (!lines)
            return false;
        for (; *lines; ++lines)
            if (*lines == line)
                return true;
        return false;
    }

    std::string PrintForm(const Value& v)
    {
        switch (v.kind) {
        case ValueKind::String:
        case ValueKind::Empty:
        case ValueKind::Boolean:
            return ToText(v);
        default:
            return NumberWithSign(v) + " ";
        }
    }

    std::string WithoutTypeCharacter(const std::string& name)
    {
        if (!name.empty() && std::string("%&!#@$").find(name.back()) != std::string::npos)
            return name.substr(0, name.size() - 1);
        return name;
    }

    void InitCells(std::vector<Cell>& cells, const Procedure& proc)
    {
        cells.resize(proc.slots.size());
        for (size_t k = 0; k < cells.size(); ++k) {
            const Slot& slot = proc.slots[k];
            cells[k].type = slot.type;
            cells[k].isArray = (slot.flags & SlotArray) != 0;
            if (!cells[k].isArray)
                cells[k].value = DefaultValue(slot.type);
        }
    }

} // namespace

Machine::Machine(Program program, FILE* out, HWND owner)
    : m_program(std::move(program))
    , m_out(out)
{
    m_builtins.owner = owner;
    // Frames keep pointers into m_program.procedures, and Run reads instructions straight from
    // there, so the procedures must not change once the first frame exists.
    for (Procedure& proc : m_program.procedures)
        FuseInstructions(proc.code);
    Frame top;
    top.proc = &m_program.procedures[0];
    InitCells(top.cells, *top.proc);
    m_stack.Reserve(top.proc->maxStack);
    m_liveCells = top.cells.size();
    m_frames.push_back(std::move(top));
}

StepOutcome Machine::Step(const uint16_t* breakpoints)
{
    StepOutcome outcome = Run(breakpoints);
    // Flushing here rather than in Write costs at most one flush per step, whatever result Run
    // gave.
    if (m_unflushed)
        std::fflush(m_out);
    m_unflushed = false;
    return outcome;
}

StepOutcome Machine::Run(const uint16_t* breakpoints)
{
    if (m_state != State::Running)
        return { m_state == State::Finished ? StepResult::Finished : StepResult::Failed, 0 };
    int depth = 0;
    int lineBefore = m_line;
    try {
        // The running frame's code and position stay in locals; f.pc is brought up to date
        // when the frame is left for a call or the step ends.
        Frame* frame = &m_frames.back();
        const Instr* code = frame->proc->code.data();
        size_t pc = frame->pc;
        for (size_t budget = InstructionBudget; budget; --budget) {
            Frame& f = *frame;
            const Instr& in = code[pc++];
            switch (in.op) {
            case Op::Stmt:
                // The saved position is already past this mark, so the next step starts with the
                // statement's own instructions. The line goes into the frame as well, for errors
                // raised after a call has returned.
                f.pc = pc;
                f.line = in.a;
                m_line = in.a;
                {
                    // Several statements on one line stop at its breakpoint once: going from the
                    // first to the second leaves line and depth as they were. A procedure that
                    // calls itself from that line stops there again, as the depth has changed by
                    // 1.
                    bool arrived = in.a != lineBefore || depth != 0;
                    return { arrived && IsListed(breakpoints, in.a) ? StepResult::Breakpoint
                                                                    : StepResult::Step,
                        depth };
                }
            case Op::PushConst:
                m_stack.Push(m_program.constants[in.a]);
                break;
            case Op::LoadLocal:
            case Op::LoadGlobal:
                m_stack.Push(CellAt(f, in.a, in.op == Op::LoadGlobal).Target().value);
                break;
            case Op::StoreLocal:
            case Op::StoreGlobal:
                Store(CellAt(f, in.a, in.op == Op::StoreGlobal).Target(), Pop());
                break;
            case Op::RefLocal:
            case Op::RefGlobal: {
                Value r;
                r.kind = ValueKind::Ref;
                r.ref = &CellAt(f, in.a, in.op == Op::RefGlobal).Target();
                m_stack.Push(std::move(r));
                break;
            }
            case Op::LoadElement: {
                int dimensions = in.b & DimensionMask;
                Value v = Element(CellAt(f, in.a, in.b & ElementGlobal).Target(), dimensions).value;
                m_stack.Drop(dimensions);
                m_stack.Push(std::move(v));
                break;
            }
            case Op::StoreElement: {
                int dimensions = in.b & DimensionMask;
                // The value lies above the indices, so it has to be popped first; Element expects
                // the last index on top.
                Value v = Pop();
                Assign(Element(CellAt(f, in.a, in.b & ElementGlobal).Target(), dimensions), std::move(v));
                m_stack.Drop(dimensions);
                break;
            }
            case Op::DimArray:
                DimArray(in, f);
                break;
            case Op::Binary: {
                Value& a = m_stack.FromTop(1);
                const Value& b = m_stack.Top();
                BinaryOp op = static_cast<BinaryOp>(in.a);
                // The quick path works on a itself and returns false for operands it doesn't
                // handle. It must then leave a unchanged, because ApplyBinary reads it again.
                if (!TryBinaryInPlace(op, a, b))
                    a = ApplyBinary(op, a, b);
                m_stack.Drop(1);
                break;
            }
            case Op::Negate:
                m_stack.Top() = Negate(m_stack.Top());
                break;
            case Op::Not:
                m_stack.Top() = LogicalNot(m_stack.Top());
                break;
            case Op::ForTest: {
                // The stack holds counter, limit and step, with step on top, and the outcome takes
                // the counter's place. With 5, 1 and -1 the test is 5 >= 1, which holds. A step of
                // zero counts as upward.
                const Value& step = m_stack.FromTop(0);
                const Value& limit = m_stack.FromTop(1);
                Value& counter = m_stack.FromTop(2);
                BinaryOp test
                    = (step.kind == ValueKind::Integer || step.kind == ValueKind::Long ? step.i >= 0
                                                                                       : ToDouble(step) >= 0)
                    ? BinaryOp::LessEqual
                    : BinaryOp::GreaterEqual;
                if (!TryBinaryInPlace(test, counter, limit))
                    counter = ApplyBinary(test, counter, limit);
                m_stack.Drop(2);
                break;
            }
            case Op::ForNext:
                ForNext(in, f);
                break;
            case Op::Jump:
                pc = static_cast<size_t>(in.a);
                break;
            case Op::JumpIfFalse:
            case Op::JumpIfTrue: {
                const Value& condition = m_stack.Top();
                bool truth = condition.kind == ValueKind::Boolean ? condition.i != 0 : ToBoolean(condition);
                m_stack.Drop(1);
                if (truth == (in.op == Op::JumpIfTrue))
                    pc = static_cast<size_t>(in.a);
                break;
            }
            case Op::Pop:
                m_stack.Drop(1);
                break;
            case Op::Call:
                // Call may move the frames when the vector grows, so the position is saved through
                // f first, and f isn't used afterwards.
                f.pc = pc;
                Call(in);
                ++depth;
                frame = &m_frames.back();
                code = frame->proc->code.data();
                pc = 0;
                break;
            case Op::CallUnknown:
                // Raise doesn't return, so control can't run on into the next case.
                Raise(RunErrorCode::UndefinedProcedure, m_program.constants[in.a].Text());
            case Op::Builtin:
                CallBuiltin(in);
                break;
            case Op::ConstBuiltin:
                // The Builtin instruction of the pair is still in place at pc; it runs from here
                // with the constant as its last argument.
                m_stack.Push(m_program.constants[in.a]);
                CallBuiltin(code[pc++]);
                break;
            case Op::PrintValue:
                Write(PrintForm(Pop()));
                break;
            case Op::PrintZone:
                // Fills up to the next multiple of 14: from column 3 it writes 11 blanks, and from
                // column 14, already the start of a zone, a full 14.
                Write(std::string(PrintZoneWidth - m_column % PrintZoneWidth, ' '));
                break;
            case Op::PrintNewline:
                Write("\n");
                break;
            case Op::Return:
                Return();
                --depth;
                frame = &m_frames.back();
                code = frame->proc->code.data();
                pc = frame->pc;
                break;
            case Op::Halt:
                m_state = State::Finished;
                return { StepResult::Finished, depth };
            case Op::LoadConstBinary: {
                // Does a load, a constant and an operator at once, as in x + 1. The variable comes
                // from this instruction, the constant from the next and the operator from the one
                // after, and pc then skips both.
                m_stack.Push(CellAt(f, in.a, in.b != 0).Target().value);
                Value& a = m_stack.Top();
                const Value& b = m_program.constants[code[pc].a];
                BinaryOp op = static_cast<BinaryOp>(code[pc + 1].a);
                if (!TryBinaryInPlace(op, a, b))
                    a = ApplyBinary(op, a, b);
                pc += 2;
                break;
            }
            case Op::ConstBinary: {
                Value& a = m_stack.Top();
                const Value& b = m_program.constants[in.a];
                BinaryOp op = static_cast<BinaryOp>(code[pc].a);
                if (!TryBinaryInPlace(op, a, b))
                    a = ApplyBinary(op, a, b);
                ++pc;
                break;
            }
            case Op::BinaryStore: {
                Value& a = m_stack.FromTop(1);
                const Value& b = m_stack.Top();
                BinaryOp op = static_cast<BinaryOp>(in.a);
                if (!TryBinaryInPlace(op, a, b))
                    a = ApplyBinary(op, a, b);
                m_stack.Drop(1);
                const Instr& store = code[pc++];
                Store(CellAt(f, store.a, store.op == Op::StoreGlobal).Target(), Pop());
                break;
            }
            case Op::ForNextJump: {
                bool truth;
                // WholeForNext gives the outcome directly, with nothing on the stack. When it
                // declines, ForNext takes the step and pushes the outcome, which is removed again
                // here. The next instruction holds the jump target and is passed over when the
                // loop ends.
                if (!WholeForNext(in, f, truth)) {
                    ForNext(in, f);
                    const Value& condition = m_stack.Top();
                    truth = condition.kind == ValueKind::Boolean ? condition.i != 0 : ToBoolean(condition);
                    m_stack.Drop(1);
                }
                pc = truth ? static_cast<size_t>(code[pc].a) : pc + 1;
                break;
            }
            }
        }
        // The budget can run out in the middle of a statement. The next step goes on from this
        // position, with the operands still on the stack.
        frame->pc = pc;
        return { StepResult::Busy, depth };
    } catch (const RunError& e) {
        m_state = State::Failed;
        m_error = e.Message();
        m_line = m_frames.back().line;
        return { StepResult::Failed, depth };
    }
}

bool Machine::VariableText(const std::string& procedure, const std::string& variable, std::string& out) const
{
    const Frame* frame = nullptr;
    if (procedure.empty())
        frame = &m_frames.front();
    else
        for (auto f = m_frames.rbegin(); f != m_frames.rend() && !frame; ++f)
            if (f->proc != &m_program.procedures[0] && f->proc->name == procedure)
                frame = &*f;
    // A named procedure that isn't running gives false without a look at the globals.
    if (!frame)
        return false;
    std::string name = WithoutTypeCharacter(variable);
    if (name.empty())
        return false;
    // Names must match exactly, case included, once the type character is cut off: "total%" looks
    // for "total". For the top level both scopes are the same frame.
    for (const Frame* scope : { frame, &m_frames.front() })
        for (size_t k = 0; k < scope->proc->slots.size(); ++k)
            if (scope->proc->slots[k].name == name) {
                const Cell& cell = scope->cells[k].Target();
                out = cell.isArray && cell.value.kind == ValueKind::Empty ? "Array()"
                                                                          : DisplayText(cell.value);
                if (out.size() > MaxVariableText)
                    out.resize(MaxVariableText);
                return true;
            }
    return false;
}

Cell& Machine::CellAt(Frame& frame, int32_t slot, bool global)
{
    return global ? m_frames.front().cells[slot] : frame.cells[slot];
}

// A variable takes values converted to its type; a reference never outlives the call it is for.
void Machine::Assign(Cell& cell, Value&& v)
{
    if (cell.isArray)
        Raise(RunErrorCode::TypeMismatch);
    if (v.kind == ValueKind::Ref) {
        // The value is copied, not moved, because the variable referred to must keep it.
        Value target = v.ref->value;
        v = std::move(target);
    }
    if (cell.type == VarType::Variant) {
        if (v.kind == ValueKind::Array)
            Raise(RunErrorCode::TypeMismatch);
        cell.value = std::move(v);
    } else if (static_cast<int>(v.kind) == static_cast<int>(cell.type)) // the scalar kinds share the numbers
        cell.value = std::move(v);
    else
        cell.value = ConvertTo(v, cell.type);
}

void Machine::ForNext(const Instr& in, Frame& frame)
{
    // The counter's slot and the flag for a global share in.a. Limit and step come from two
    // neighbouring cells of the running frame, even when the counter is global.
    Cell& counter = CellAt(frame, in.a & SlotMask, in.a & CounterGlobal).Target();
    const Value& limit = frame.cells[in.b].Target().value;
    const Value& step = frame.cells[in.b + 1].Target().value;
    Value next = counter.value;
    if (!TryBinaryInPlace(BinaryOp::Add, next, step))
        next = ApplyBinary(BinaryOp::Add, next, step);
    // Going through Assign gives the sum the counter's declared type, and the test below reads
    // this stored value rather than the raw sum.
    Assign(counter, std::move(next));
    bool up
        = step.kind == ValueKind::Integer || step.kind == ValueKind::Long ? step.i >= 0 : ToDouble(step) >= 0;
    BinaryOp test = up ? BinaryOp::LessEqual : BinaryOp::GreaterEqual;
    m_stack.Push(counter.value);
    if (!TryBinaryInPlace(test, m_stack.Top(), limit))
        m_stack.Top() = ApplyBinary(test, m_stack.Top(), limit);
}

// ForNext for a whole-number counter, step and limit whose sum needs no conversion: false, changing
// nothing, for every other case.
bool Machine::WholeForNext(const Instr& in, Frame& frame, bool& goesOn)
{
    // The counter is written only after the last check has passed: on false the caller runs
    // ForNext, which takes the same step again from the old value.
    Cell& counter = CellAt(frame, in.a & SlotMask, in.a & CounterGlobal).Target();
    const Value& limit = frame.cells[in.b].Target().value;
    const Value& step = frame.cells[in.b + 1].Target().value;
    auto whole = [](const Value& v) { return v.kind == ValueKind::Integer || v.kind == ValueKind::Long; };
    if (counter.isArray || !whole(counter.value) || !whole(step) || !whole(limit))
        return false;
    int64_t next = counter.value.i + step.i;
    if (next < INT32_MIN || next > INT32_MAX)
        return false;
    // Two Integers give an Integer while the sum fits 16 bits and a Long beyond. So 32767 + 1
    // turns a Variant counter into the Long 32768, while a counter declared Integer is left to
    // ForNext.
    bool small = counter.value.kind == ValueKind::Integer && step.kind == ValueKind::Integer;
    ValueKind kind = small && next >= INT16_MIN && next <= INT16_MAX ? ValueKind::Integer : ValueKind::Long;
    if (counter.type != VarType::Variant && static_cast<int>(kind) != static_cast<int>(counter.type))
        return false;
    counter.value.kind = kind;
    counter.value.i = next;
    goesOn = step.i >= 0 ? next <= limit.i : next >= limit.i;
    return true;
}

void Machine::CallBuiltin(const Instr& in)
{
    // The builtin reads its arguments where they lie on the stack, the first one lowest, so they
    // are dropped only after it returns.
    Value r
        = qvb::CallBuiltin(static_cast<BuiltinId>(in.a), m_stack.At(m_stack.Size() - in.b), in.b, m_builtins);
    m_stack.Drop(in.b);
    m_stack.Push(std::move(r));
}

Value Machine::Pop()
{
    return m_stack.Take();
}

void Machine::Call(const Instr& in)
{
    if (m_frames.size() >= MaxFrames)
        Raise(RunErrorCode::OutOfStackSpace);
    const Procedure& callee = m_program.procedures[in.a];
    if (m_liveCells + callee.slots.size() > MaxLiveCells)
        Raise(RunErrorCode::OutOfStackSpace);
    Frame frame;
    frame.proc = &callee;
    InitCells(frame.cells, callee);
    size_t first = m_stack.Size() - in.b;
    for (int k = 0; k < in.b; ++k) {
        Value& arg = *m_stack.At(first + k);
        Cell& cell = frame.cells[k];
        // A reference given to a ByRef parameter makes it share the caller's cell. Other arguments
        // are converted into the parameter's own cell, so an expression passed to a ByRef
        // parameter changes nothing in the caller. The shared address stays valid, because moving
        // a frame keeps its vector's storage and the callee's frame goes before the caller's.
        if (arg.kind == ValueKind::Ref && (callee.slots[k].flags & SlotByRef))
            cell.ref = arg.ref;
        else if (arg.kind == ValueKind::Ref && arg.ref->isArray)
            Raise(RunErrorCode::TypeMismatch);
        else
            Assign(cell, std::move(arg));
    }
    m_stack.Drop(in.b);
    m_stack.Reserve(callee.maxStack);
    m_liveCells += frame.cells.size();
    m_frames.push_back(std::move(frame));
}

void Machine::Return()
{
    Frame& f = m_frames.back();
    bool function = f.proc->kind == ProcKind::Function;
    // The slot after the parameters holds a function's result. It is copied out before pop_back
    // destroys the cells, and f must not be used after that.
    Value result = function ? f.cells[f.proc->paramCount].value : Value();
    m_liveCells -= f.cells.size();
    m_frames.pop_back();
    if (function)
        m_stack.Push(std::move(result));
}

// The element the indices on the stack's top name.
Cell& Machine::Element(Cell& array, int dimensions)
{
    if (array.value.kind != ValueKind::Array)
        Raise(RunErrorCode::SubscriptOutOfRange);
    ArrayData& data = array.value.Array();
    if (data.bounds.size() != static_cast<size_t>(dimensions))
        Raise(RunErrorCode::SubscriptOutOfRange);
    // The last index varies fastest. For bounds 0 To 2 and 1 To 4, the indices 2 and 3 give 2 and
    // then 2 * 4 + 2 = 10. The first index lies deepest on the stack.
    size_t offset = 0;
    for (int k = 0; k < dimensions; ++k) {
        int64_t index = ToLong(m_stack.FromTop(dimensions - 1 - k));
        const ArrayBound& b = data.bounds[k];
        if (index < b.lower || index > b.upper)
            Raise(RunErrorCode::SubscriptOutOfRange);
        offset = offset * static_cast<size_t>(static_cast<int64_t>(b.upper) - b.lower + 1)
            + static_cast<size_t>(index - b.lower);
    }
    return data.elements[offset];
}

void Machine::DimArray(const Instr& in, Frame& frame)
{
    int dimensions = in.b & DimensionMask;
    std::vector<ArrayBound> bounds;
    // The bounds lie as pairs of lower and upper, first dimension deepest, so counting k down
    // fills the vector in dimension order.
    for (int k = dimensions; k-- > 0;)
        bounds.push_back(ArrayBound { static_cast<int32_t>(ToLong(m_stack.FromTop(2 * k + 1))),
            static_cast<int32_t>(ToLong(m_stack.FromTop(2 * k))) });
    m_stack.Drop(2 * static_cast<size_t>(dimensions));
    Cell& cell = CellAt(frame, in.a, in.b & ElementGlobal).Target();
    if (!cell.isArray)
        Raise(RunErrorCode::TypeMismatch);
    Value old = std::move(cell.value);
    cell.value = Value();
    if (!(in.b & DimPreserve) || old.kind != ValueKind::Array) {
        cell.value = MakeArray(cell.type, bounds, m_budget);
        return;
    }
    const ArrayData& from = old.Array();
    if (from.bounds.size() != bounds.size())
        Raise(RunErrorCode::SubscriptOutOfRange);
    Value made = MakeArray(cell.type, bounds, m_budget);
    ArrayData& to = made.Array();
    for (size_t flat = 0; flat < from.elements.size(); ++flat) {
        // Turns the old flat position into indices, last dimension first, and those into the new
        // flat position. Growing (0 To 1, 0 To 2) to (0 To 1, 0 To 3) moves position 4, which is
        // (1, 1), to 1 + 1 * 4 = 5. Elements whose indices fall outside the new bounds are left
        // behind, and target means nothing for them.
        size_t rest = flat, target = 0, scale = 1;
        bool inside = true;
        for (size_t k = bounds.size(); k-- > 0;) {
            size_t extent
                = static_cast<size_t>(static_cast<int64_t>(from.bounds[k].upper) - from.bounds[k].lower + 1);
            int64_t index = from.bounds[k].lower + static_cast<int64_t>(rest % extent);
            rest /= extent;
            if (index < to.bounds[k].lower || index > to.bounds[k].upper)
                inside = false;
            target += static_cast<size_t>(index - to.bounds[k].lower) * scale;
            scale *= static_cast<size_t>(static_cast<int64_t>(to.bounds[k].upper) - to.bounds[k].lower + 1);
        }
        if (inside)
            to.elements[target].value = from.elements[flat].value;
    }
    cell.value = std::move(made);
}

void Machine::Write(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), m_out);
    m_unflushed = true;
    size_t newline = text.rfind('\n');
    // Counts from the last newline: "ab\ncd" leaves column 2, while text without a newline adds
    // its length. PrintZone works from this column.
    m_column = newline == std::string::npos ? m_column + text.size() : text.size() - newline - 1;
}

} // namespace qvb
