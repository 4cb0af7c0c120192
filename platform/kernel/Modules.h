// Modules: the executable and the shared objects in the process, each with an HINSTANCE (its load
// address). LoadLibrary opens shared objects with dlopen: a bare name such as "LAVINTL.DLL" finds
// libLAVINTL.so or LAVINTL.so (or the name as given) beside the executable, then in the current
// directory, without regard to case; ".DLL" is dropped. A name with a directory is a Windows path,
// mapped to the host like every other path.
//
// Exports by ordinal: a module that exports entries by number defines
//     extern "C" const PlatformOrdinal platform_ordinals[] = {{17, (FARPROC)&Entry}, ..., {0, nullptr}};
// and GetProcAddress(module, MAKEINTRESOURCE(17)) answers the entry.
#pragma once

#include "platform/base/WinTypes.h"

typedef INT_PTR(WINAPI* FARPROC)();

struct PlatformOrdinal {
    WORD ordinal; // 0 ends the table
    FARPROC proc;
};

HMODULE LoadLibrary(LPCSTR fileName);
BOOL FreeLibrary(HMODULE module);
// By name, or by ordinal (MAKEINTRESOURCE); only the module's own exports, not its dependencies'.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// NULL: the executable; otherwise a loaded module by file name (".DLL" optional, case ignored).
HMODULE GetModuleHandle(LPCSTR moduleName);
// The module's file as a Windows path. A short buffer gets size - 1 characters and the terminator;
// the answer is then size, with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);
// The program's command line: the program's path, then its arguments, quoted where they hold
// blanks or quotes by the rules the command-line parser undoes.
LPSTR GetCommandLine();

#define LoadLibraryA LoadLibrary
#define GetModuleHandleA GetModuleHandle
#define GetModuleFileNameA GetModuleFileName
#define GetCommandLineA GetCommandLine
