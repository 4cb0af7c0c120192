// A small editor stand-in for the engine's tests: the source and the code file live in memory and
// the callbacks behave as the editor's do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suite/scriptengine/plmscp.h"

class ScriptHost {
public:
    ScriptHost();
    ~ScriptHost();

    // MacCompile of the text; the messages it reported are in messages.
    LONG Compile(const std::string& source);
    // MacInterpInit over the code file as it stands (code may be damaged first).
    LONG Start();
    // Compile and Start; false when either failed.
    bool Load(const std::string& source);
    // One MacInterpreter call, with the breakpoint lines given (none when empty).
    LONG Step(const std::vector<uint16_t>& breakpoints = {});
    // Steps until the run is over; answers its last result (0 or 1).
    LONG RunToEnd();
    // Steps until a breakpoint or the end; answers the last result.
    LONG RunToBreakpoint(const std::vector<uint16_t>& breakpoints);
    std::string Variable(const char* function, const char* variable);
    // The text of the block's message atom, deleting the atom.
    std::string Message();
    int Line() const { return static_cast<int>(block.currentLine); }
    int Depth() const { return static_cast<int>((block.flags & MAC_FLAG_DEPTH_MASK) >> 3); }

    std::string source;
    std::vector<std::string> messages;
    std::vector<uint8_t> code;
    MacInterpBlock block {};

private:
    static ScriptHost* s_current;
    static UINT CALLBACK ReadSource(LPSTR buffer, UINT size);
    static UINT CALLBACK CompileMessage(LPCSTR text);
    static UINT CALLBACK WriteCode(LPCVOID buffer, UINT length, DWORD patchOffset);
    static UINT CALLBACK ReadCode(LPVOID buffer, UINT length, DWORD linkOffset);
    static UINT CALLBACK SeekCode(LONG distance);

    size_t m_sourcePos = 0;
    size_t m_codePos = 0;
    std::vector<uint16_t> m_breakpoints;
};

// Runs a script to its end and answers what it printed.
std::string RunAndCapture(const std::string& source, LONG* result = nullptr);

// Lines joined with CR LF, each ended by one, as the editor hands a script over.
std::string Script(std::initializer_list<const char*> lines);
