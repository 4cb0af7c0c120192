// Starting programs. CreateProcess runs a host executable with posix_spawn (never through a shell):
// the command line is split by the platform's rules and the program found through the path
// mapping, where "X.EXE" also finds a host executable named "X" without regard to case. Process
// and thread handles are kernel handles: WaitForSingleObject waits for the end of the process.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/kernel/Files.h"

#define NORMAL_PRIORITY_CLASS 0x00000020
#define STILL_ACTIVE 259

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
typedef STARTUPINFOA STARTUPINFO;
typedef STARTUPINFOA* LPSTARTUPINFOA;
typedef STARTUPINFOA* LPSTARTUPINFO;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// Without an application name the program is the command line's first token: a quoted one as it
// stands; an unquoted one holding blanks is tried at each blank in turn, as the platform does, so
// "C:\Program Files\x.exe" needs quotes when "C:\Program" is also a program. A bare name is looked
// for beside this executable, in the current directory and along PATH. The child keeps this
// process's environment (a block of its own is refused with ERROR_NOT_SUPPORTED), standard handles
// and, unless one is given, current directory; no kernel handle is inherited and the start-up
// information is not used. Missing programs fail with ERROR_FILE_NOT_FOUND, files that cannot be
// run with ERROR_BAD_EXE_FORMAT.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
    LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo, LPPROCESS_INFORMATION processInformation);
#define CreateProcess CreateProcessA

// The start-up information of this process: only its size is set.
void GetStartupInfoA(LPSTARTUPINFOA startupInfo);
#define GetStartupInfo GetStartupInfoA

// STILL_ACTIVE while the process runs; then its exit status, or 128 + the signal that ended it.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
