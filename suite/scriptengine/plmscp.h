// PLMSCP: the qvb script engine. The editor compiles a script into a code file and runs it
// statement by statement through these seven functions; the engine reads the source and reads and
// writes the code file only through the editor's callbacks.
//
// Compile messages have the form "Line <n>: <text>" followed by a LF, <n> being the 1-based line;
// the scan format "Line %d" reads the line back.
#pragma once

#include "platform/base/WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PLMSCP_API __attribute__((visibility("default")))

#define MAC_INTERFACE_VERSION 600

// MacInterpreter results; any other value (MAC_RUN_AGAIN: a statement ran long without reaching
// the next one) asks the caller to call again at once.
#define MAC_RUN_FINISHED 0
#define MAC_RUN_ENDED 1
#define MAC_RUN_STEP 2
#define MAC_RUN_STEP_CALL 3
#define MAC_RUN_BREAKPOINT 4
#define MAC_RUN_AGAIN 5

// MacInterpBlock flags.
#define MAC_FLAG_RUN 0x01
#define MAC_FLAG_BREAKPOINTS 0x02
#define MAC_FLAG_OPTION 0x04
#define MAC_FLAG_DEPTH_MASK 0x18
#define MAC_FLAG_DEPTH_DEEPER 0x08
#define MAC_FLAG_DEPTH_BACK 0x10

// Copies at most size bytes of the source from the read position; returns the count, 0 at the end.
typedef UINT(CALLBACK* MacReadSourceProc)(LPSTR buffer, UINT size);
// Shows one compile message; returns 0.
typedef UINT(CALLBACK* MacCompileMessageProc)(LPCSTR text);
// Appends length bytes to the code file; a non-zero patch offset also receives, as a 4-byte
// little-endian value, the file offset at which these bytes begin. Returns 0, or 1 on error.
typedef UINT(CALLBACK* MacWriteCodeProc)(LPCVOID buffer, UINT length, DWORD patchOffset);
// Reads length bytes at the current position, or, with a non-zero link offset, at the offset stored
// there (the position is then kept). Returns length, or 0 on error.
typedef UINT(CALLBACK* MacReadCodeProc)(LPVOID buffer, UINT length, DWORD linkOffset);
// Moves the code file position by a signed distance; returns 0, or 1 on error.
typedef UINT(CALLBACK* MacSeekCodeProc)(LONG distance);

struct MacCompileBlock {
    DWORD version; // MAC_INTERFACE_VERSION
    DWORD sourceLength;
    MacReadSourceProc readSource;
    MacCompileMessageProc compileMessage;
    MacWriteCodeProc writeCode;
};

struct MacInterpBlock {
    DWORD version; // MAC_INTERFACE_VERSION
    DWORD reserved1;
    HWND window;
    DWORD currentLine; // 1-based line of the statement reached; 0 at start
    DWORD reserved2;
    DWORD reserved3;
    DWORD messageAtom; // global atom in the low 16 bits naming an error, or 0
    DWORD flags; // MAC_FLAG_*
    void* pointer; // MacInterpreter: breakpoint lines; MacInterpVar: a MacVariablePair
    MacReadCodeProc readCode;
    MacSeekCodeProc seekCode;
};

// The variable MacInterpVar looks up: upper-case names; an empty function names the top level.
struct MacVariablePair {
    LPCSTR function;
    LPCSTR variable;
};

// Returns MAC_INTERFACE_VERSION.
PLMSCP_API LONG WINAPI MacInit(HWND window);
// Compiles the source into the code file; 0 on success, otherwise the number of errors reported.
PLMSCP_API LONG WINAPI MacCompile(MacCompileBlock* block);
// Loads the code file and starts a run; 0 on success, otherwise non-zero with the message atom set.
PLMSCP_API LONG WINAPI MacInterpInit(MacInterpBlock* block);
// Runs to the next statement; breakpoints are 16-bit 1-based lines, ascending, ended by 0.
PLMSCP_API LONG WINAPI MacInterpreter(MacInterpBlock* block);
// Returns a global atom holding the value's text, or 0 when the variable is not reachable.
PLMSCP_API LONG WINAPI MacInterpVar(MacInterpBlock* block);
// Ends the run of the block, if any.
PLMSCP_API LONG WINAPI MacInterpQuit(MacInterpBlock* block);
// Ends every run.
PLMSCP_API LONG WINAPI MacShutdown(void);

#ifdef __cplusplus
}
#endif
