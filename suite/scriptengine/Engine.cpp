// The engine's exported functions: compile through the editor's callbacks, load and run one
// program per interpreter block.
#include <algorithm>
#include <map>
#include <memory>

#include "platform/kernel/Atom.h"
#include "suite/scriptengine/CodeFile.h"
#include "suite/scriptengine/Compiler.h"
#include "suite/scriptengine/Machine.h"
#include "suite/scriptengine/Verifier.h"
#include "suite/scriptengine/plmscp.h"

namespace {

// A script of exactly 16777216 bytes still passes; one byte more is refused.
constexpr size_t MaxSourceLength = 16u << 20;
constexpr UINT SourceChunk = 16u << 10;
constexpr size_t MaxReportedErrors = 100;
constexpr size_t MaxAtomText = 255;

// The runs by interpreter block; the block asked for last is found without a search, as the
// editor asks for the same one at every statement.
class RunTable {
public:
    // A block without a run is remembered too, as a null result. The table keeps ownership: the
    // pointer is good until Start or End for that block, or Clear.
    qvb::Machine* Find(const MacInterpBlock* block)
    {
        if (block != m_lastBlock) {
            auto found = m_runs.find(block);
            m_lastBlock = block;
            m_lastRun = found == m_runs.end() ? nullptr : found->second.get();
        }
        return m_lastRun;
    }
    void Start(const MacInterpBlock* block, std::unique_ptr<qvb::Machine> run)
    {
        // End also empties the remembered pair. Without that, Find could still return a null
        // remembered before the start, or the run being replaced.
        End(block);
        m_runs[block] = std::move(run);
    }
    void End(const MacInterpBlock* block)
    {
        m_runs.erase(block);
        m_lastBlock = nullptr;
        m_lastRun = nullptr;
    }
    void Clear()
    {
        m_runs.clear();
        m_lastBlock = nullptr;
        m_lastRun = nullptr;
    }

private:
    std::map<const MacInterpBlock*, std::unique_ptr<qvb::Machine>> m_runs;
    const MacInterpBlock* m_lastBlock = nullptr;
    qvb::Machine* m_lastRun = nullptr;
};

// Made when the engine is loaded, so that a call at every statement finds it without a check.
RunTable g_runs;

RunTable& Runs()
{
    return g_runs;
}

class CallbackSink : public qvb::CodeSink {
public:
    explicit CallbackSink(MacWriteCodeProc write)
        : m_write(write)
    {
    }
    bool Write(const void* bytes, uint32_t length, uint32_t patchOffset) override
    {
        return m_write(bytes, length, patchOffset) == 0;
    }

private:
    MacWriteCodeProc m_write;
};

class CallbackSource : public qvb::CodeSource {
public:
    CallbackSource(MacReadCodeProc read, MacSeekCodeProc seek)
        : m_read(read)
        , m_seek(seek)
    {
    }
    // A short read counts as a failure, even when some bytes arrived.
    bool Read(void* bytes, uint32_t length) override { return m_read(bytes, length, 0) == length; }
    bool Skip(uint32_t distance) override
    {
        // The seek callback takes a signed distance, so anything above INT32_MAX fails here
        // instead of turning negative in the cast; zero succeeds without a call.
        return distance == 0 || (distance <= INT32_MAX && m_seek(static_cast<LONG>(distance)) == 0);
    }

private:
    MacReadCodeProc m_read;
    MacSeekCodeProc m_seek;
};

bool ReadSource(const MacCompileBlock& block, std::string& source)
{
    char buffer[SourceChunk];
    // The announced length only sizes the string, up to the limit; the text ends where the
    // callback returns 0.
    source.reserve(std::min<size_t>(block.sourceLength, MaxSourceLength));
    for (;;) {
        // The callback's count is cut to the chunk size, so that append stays within buffer.
        UINT n = std::min(block.readSource(buffer, SourceChunk), SourceChunk);
        if (n == 0)
            return true;
        if (source.size() + n > MaxSourceLength)
            return false;
        source.append(buffer, n);
    }
}

void Report(const MacCompileBlock& block, const std::string& text)
{
    block.compileMessage(text.c_str());
}

// Empty text gives 0 and adds no atom; long text is cut to its first 255 bytes, the most a global
// atom can hold.
DWORD MakeAtom(std::string text)
{
    if (text.size() > MaxAtomText)
        text.resize(MaxAtomText);
    return text.empty() ? 0 : GlobalAddAtom(text.c_str());
}

std::string Upper(const char* text)
{
    std::string s = text ? text : "";
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

LONG WINAPI MacInit(HWND)
{
    return MAC_INTERFACE_VERSION;
}

// Returns 0 once the code file is written, otherwise the number of script errors, or 1 when the
// block is unusable, the script is too long or writing fails.
LONG WINAPI MacCompile(MacCompileBlock* block)
{
    if (!block || block->version != MAC_INTERFACE_VERSION || !block->readSource || !block->compileMessage
        || !block->writeCode)
        return 1;
    std::string source;
    if (!ReadSource(*block, source)) {
        Report(*block, "The script is too long.\n");
        return 1;
    }
    qvb::CompileOutput output = qvb::CompileScript(source);
    if (!output.errors.empty()) {
        // With 250 errors the first 100 are reported, and 250 is returned.
        for (size_t k = 0; k < output.errors.size() && k < MaxReportedErrors; ++k)
            Report(*block,
                "Line " + std::to_string(output.errors[k].line) + ": " + output.errors[k].message + "\n");
        return static_cast<LONG>(std::min<size_t>(output.errors.size(), INT32_MAX));
    }
    CallbackSink sink(block->writeCode);
    if (!qvb::WriteCodeFile(output.program, sink)) {
        Report(*block, "The code file could not be written.\n");
        return 1;
    }
    return 0;
}

LONG WINAPI MacInterpInit(MacInterpBlock* block)
{
    if (!block || block->version != MAC_INTERFACE_VERSION)
        return 1;
    // The old run goes before the code file is touched, so if loading fails, MacInterpreter finds
    // no run for the block and answers MAC_RUN_ENDED.
    Runs().End(block);
    block->currentLine = 0;
    block->messageAtom = 0;
    block->flags &= ~MAC_FLAG_DEPTH_MASK;
    if (!block->readCode || !block->seekCode) {
        block->messageAtom = MakeAtom("The code file cannot be read.");
        return 1;
    }
    qvb::Program program;
    std::string reason;
    CallbackSource source(block->readCode, block->seekCode);
    // Only a program that was read successfully is verified; reason comes from whichever step
    // refused it.
    if (!qvb::ReadCodeFile(source, program, reason) || !qvb::VerifyProgram(program, reason)) {
        block->messageAtom = MakeAtom("The code file is damaged (" + reason + ").");
        return 1;
    }
    Runs().Start(block, std::make_unique<qvb::Machine>(std::move(program), stdout, block->window));
    return 0;
}

LONG WINAPI MacInterpreter(MacInterpBlock* block)
{
    qvb::Machine* machine = block ? Runs().Find(block) : nullptr;
    if (!machine)
        return MAC_RUN_ENDED;
    // Has to be read before Step, which can end the run itself. It keeps later calls on an ended
    // run from making the error atom again, as each GlobalAddAtom adds a reference.
    bool endedBefore = machine->Ended();
    // pointer is taken as the breakpoint list only when the flag is set; MacInterpVar uses the
    // same field for its pair of names.
    const uint16_t* breakpoints
        = (block->flags & MAC_FLAG_BREAKPOINTS) ? static_cast<const uint16_t*>(block->pointer) : nullptr;
    qvb::StepOutcome outcome = machine->Step(breakpoints);
    // Cleared first, so that a step without a depth change does not repeat the direction of the
    // one before.
    block->flags &= ~MAC_FLAG_DEPTH_MASK;
    if (outcome.depthChange > 0)
        block->flags |= MAC_FLAG_DEPTH_DEEPER;
    else if (outcome.depthChange < 0)
        block->flags |= MAC_FLAG_DEPTH_BACK;
    block->currentLine = static_cast<DWORD>(machine->CurrentLine());
    switch (outcome.result) {
    case qvb::StepResult::Finished:
        return MAC_RUN_FINISHED;
    case qvb::StepResult::Failed:
        if (!endedBefore)
            block->messageAtom = MakeAtom(machine->ErrorMessage());
        return MAC_RUN_ENDED;
    case qvb::StepResult::Step:
        return outcome.depthChange ? MAC_RUN_STEP_CALL : MAC_RUN_STEP;
    case qvb::StepResult::Breakpoint:
        return MAC_RUN_BREAKPOINT;
    case qvb::StepResult::Busy:
        break;
    }
    return MAC_RUN_AGAIN;
}

// Returns an atom with the variable's text, or 0 when there is no run, no variable name or no
// text. A null function name is looked up as an empty string.
LONG WINAPI MacInterpVar(MacInterpBlock* block)
{
    qvb::Machine* machine = block ? Runs().Find(block) : nullptr;
    const MacVariablePair* pair = machine ? static_cast<const MacVariablePair*>(block->pointer) : nullptr;
    if (!pair || !pair->variable)
        return 0;
    std::string text;
    if (!machine->VariableText(Upper(pair->function), Upper(pair->variable), text))
        return 0;
    return static_cast<LONG>(MakeAtom(text));
}

LONG WINAPI MacInterpQuit(MacInterpBlock* block)
{
    Runs().End(block);
    return 0;
}

// Drops every run, including those whose block was not passed to MacInterpQuit.
LONG WINAPI MacShutdown(void)
{
    Runs().Clear();
    return 0;
}
