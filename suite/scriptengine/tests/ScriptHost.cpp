/*
 * Runs the script engine against buffers in memory. Compile feeds the source out through
 * ReadSource and gathers the code through WriteCode; Start then lets the engine load that code
 * through ReadCode and SeekCode, and Step and the loops around it run it. The callbacks get no
 * context argument, so they find their host through s_current, which must be set before the engine
 * is called. Writing, reading and seeking share m_codePos, which Compile and Start set back to 0.
 */
#include "suite/scriptengine/tests/ScriptHost.h"

#include <cstring>
#include <gtest/gtest.h>

#include "platform/kernel/Atom.h"

ScriptHost* ScriptHost::s_current = nullptr;

ScriptHost::ScriptHost()
{
    s_current = this;
    // The destructor passes this block to MacInterpQuit even if Start was never called.
    block.version = MAC_INTERFACE_VERSION;
}

ScriptHost::~ScriptHost()
{
    MacInterpQuit(&block);
    s_current = nullptr;
}

LONG ScriptHost::Compile(const std::string& text)
{
    s_current = this;
    source = text;
    m_sourcePos = 0;
    messages.clear();
    code.clear();
    m_codePos = 0;
    MacCompileBlock compile { MAC_INTERFACE_VERSION, static_cast<DWORD>(source.size()), ReadSource,
        CompileMessage, WriteCode };
    return MacCompile(&compile);
}

LONG ScriptHost::Start()
{
    s_current = this;
    m_codePos = 0;
    block = MacInterpBlock {};
    block.version = MAC_INTERFACE_VERSION;
    block.readCode = ReadCode;
    block.seekCode = SeekCode;
    return MacInterpInit(&block);
}

bool ScriptHost::Load(const std::string& text)
{
    // Start is skipped when compiling fails.
    return Compile(text) == 0 && Start() == 0;
}

LONG ScriptHost::Step(const std::vector<uint16_t>& breakpoints)
{
    s_current = this;
    m_breakpoints = breakpoints;
    // The depth bits of the last call are handed back; the other flags are built anew, so an empty
    // list also drops the breakpoint flag.
    block.flags = MAC_FLAG_RUN | (block.flags & MAC_FLAG_DEPTH_MASK);
    block.pointer = nullptr;
    if (!m_breakpoints.empty()) {
        // A zero ends the list. The pointer is taken after this, as push_back may move the data,
        // and the member keeps the list alive after the call.
        m_breakpoints.push_back(0);
        block.flags |= MAC_FLAG_BREAKPOINTS;
        block.pointer = m_breakpoints.data();
    }
    return MacInterpreter(&block);
}

LONG ScriptHost::RunToEnd()
{
    // The cap turns a script that loops forever into a test failure.
    for (int k = 0; k < 1000000; ++k) {
        LONG r = Step();
        if (r == MAC_RUN_FINISHED || r == MAC_RUN_ENDED)
            return r;
    }
    ADD_FAILURE() << "the run did not end";
    return -1;
}

LONG ScriptHost::RunToBreakpoint(const std::vector<uint16_t>& breakpoints)
{
    for (int k = 0; k < 1000000; ++k) {
        LONG r = Step(breakpoints);
        if (r == MAC_RUN_FINISHED || r == MAC_RUN_ENDED || r == MAC_RUN_BREAKPOINT)
            return r;
    }
    ADD_FAILURE() << "the run did not stop";
    return -1;
}

std::string ScriptHost::Variable(const char* function, const char* variable)
{
    MacVariablePair pair { function, variable };
    block.pointer = &pair;
    ATOM atom = static_cast<ATOM>(MacInterpVar(&block) & 0xFFFF);
    // The pair is a local, so its address must not stay in the block.
    block.pointer = nullptr;
    if (!atom)
        return "(none)";
    // An atom's text has at most 255 characters, which leaves room for the ending null.
    char text[256] = {};
    GlobalGetAtomName(atom, text, sizeof text);
    GlobalDeleteAtom(atom);
    return text;
}

std::string ScriptHost::Message()
{
    ATOM atom = static_cast<ATOM>(block.messageAtom & 0xFFFF);
    if (!atom)
        return {};
    char text[256] = {};
    GlobalGetAtomName(atom, text, sizeof text);
    GlobalDeleteAtom(atom);
    block.messageAtom = 0;
    return text;
}

UINT CALLBACK ScriptHost::ReadSource(LPSTR buffer, UINT size)
{
    ScriptHost& h = *s_current;
    // The last piece may be short; after it 0 is returned.
    size_t n = std::min<size_t>(size, h.source.size() - h.m_sourcePos);
    std::memcpy(buffer, h.source.data() + h.m_sourcePos, n);
    h.m_sourcePos += n;
    return static_cast<UINT>(n);
}

UINT CALLBACK ScriptHost::CompileMessage(LPCSTR text)
{
    s_current->messages.push_back(text);
    return 0;
}

// Writes at the current position, growing the code as needed. A nonzero patchOffset also stores
// this piece's start there, low byte first: start 0x0120 becomes 20 01 00 00. Answers 1 if those
// four bytes lie outside the code.
UINT CALLBACK ScriptHost::WriteCode(LPCVOID buffer, UINT length, DWORD patchOffset)
{
    ScriptHost& h = *s_current;
    size_t start = h.m_codePos;
    if (h.code.size() < start + length)
        h.code.resize(start + length);
    std::memcpy(h.code.data() + start, buffer, length);
    h.m_codePos = start + length;
    if (patchOffset) {
        if (patchOffset + 4 > h.code.size())
            return 1;
        for (int k = 0; k < 4; ++k)
            h.code[patchOffset + k] = static_cast<uint8_t>(start >> (8 * k));
    }
    return 0;
}

// With a linkOffset it reads from the position stored there by such a patch and leaves m_codePos
// alone; without one it reads on in sequence. Answers the full length or 0, never a part.
UINT CALLBACK ScriptHost::ReadCode(LPVOID buffer, UINT length, DWORD linkOffset)
{
    ScriptHost& h = *s_current;
    size_t at = h.m_codePos;
    if (linkOffset) {
        if (linkOffset + 4 > h.code.size())
            return 0;
        at = h.code[linkOffset] | h.code[linkOffset + 1] << 8 | h.code[linkOffset + 2] << 16
            | static_cast<size_t>(h.code[linkOffset + 3]) << 24;
    }
    // The first test keeps the unsigned subtraction from wrapping.
    if (at > h.code.size() || h.code.size() - at < length)
        return 0;
    std::memcpy(buffer, h.code.data() + at, length);
    if (!linkOffset)
        h.m_codePos = at + length;
    return length;
}

UINT CALLBACK ScriptHost::SeekCode(LONG distance)
{
    ScriptHost& h = *s_current;
    // Signed 64-bit arithmetic lets a move before the start show up as negative.
    int64_t to = static_cast<int64_t>(h.m_codePos) + distance;
    if (to < 0)
        return 1;
    h.m_codePos = static_cast<size_t>(to);
    return 0;
}

std::string RunAndCapture(const std::string& source, LONG* result)
{
    ScriptHost host;
    if (!host.Load(source)) {
        std::string all;
        for (const std::string& m : host.messages)
            all += m;
        ADD_FAILURE() << "did not compile:\n" << all << host.Message();
        return {};
    }
    testing::internal::CaptureStdout();
    LONG r = host.RunToEnd();
    std::string out = testing::internal::GetCapturedStdout();
    if (result)
        *result = r;
    else if (r != MAC_RUN_FINISHED)
        ADD_FAILURE() << "line " << host.Line() << ": " << host.Message();
    return out;
}

std::string Script(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}
