// Files by name: delete, copy, move, attributes and the old OpenFile. Deleting or moving a file
// that a handle holds open without FILE_SHARE_DELETE fails with ERROR_SHARING_VIOLATION; a
// read-only file cannot be deleted or overwritten (ERROR_ACCESS_DENIED).
#pragma once

#include "platform/base/WinTypes.h"

#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

BOOL DeleteFileA(LPCSTR name);
#define DeleteFile DeleteFileA
// Copies contents, the read-only attribute and the last write time.
BOOL CopyFileA(LPCSTR existingName, LPCSTR newName, BOOL failIfExists);
#define CopyFile CopyFileA
// Renames a file or directory; a file also moves to another volume. Fails with
// ERROR_ALREADY_EXISTS when the new name exists (unless it only changes the case of the old one).
BOOL MoveFileA(LPCSTR existingName, LPCSTR newName);
#define MoveFile MoveFileA
// MOVEFILE_REPLACE_EXISTING renames over an existing file in one step, so the new name always holds
// one whole file; a read-only or directory target fails with ERROR_ACCESS_DENIED, a target held open
// without FILE_SHARE_DELETE with ERROR_SHARING_VIOLATION.
#define MOVEFILE_REPLACE_EXISTING 0x00000001
BOOL MoveFileExA(LPCSTR existingName, LPCSTR newName, DWORD flags);
#define MoveFileEx MoveFileExA

// INVALID_FILE_ATTRIBUTES when the file is missing.
DWORD GetFileAttributesA(LPCSTR name);
#define GetFileAttributes GetFileAttributesA
// Only FILE_ATTRIBUTE_READONLY has a host form (the write permission); asking for hidden or system
// on a file that is not so fails with ERROR_ACCESS_DENIED.
BOOL SetFileAttributesA(LPCSTR name, DWORD attributes);
#define SetFileAttributes SetFileAttributesA

typedef int HFILE;
#define HFILE_ERROR ((HFILE)-1)

#define OFS_MAXPATHNAME 128
struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];
};
typedef OFSTRUCT* LPOFSTRUCT;

#define OF_READ 0x00000000
#define OF_WRITE 0x00000001
#define OF_READWRITE 0x00000002
#define OF_SHARE_COMPAT 0x00000000
#define OF_SHARE_EXCLUSIVE 0x00000010
#define OF_SHARE_DENY_WRITE 0x00000020
#define OF_SHARE_DENY_READ 0x00000030
#define OF_SHARE_DENY_NONE 0x00000040
#define OF_DELETE 0x00000200
#define OF_CREATE 0x00001000
#define OF_EXIST 0x00004000

// Opens, creates, deletes or tests a file. The HFILE is the file's kernel handle value (close it
// with CloseHandle((HANDLE)(INT_PTR)hfile)); OF_EXIST and OF_DELETE answer 1 on success and leave
// nothing open. The record receives the full path and, on failure, the error code.
HFILE OpenFile(LPCSTR name, LPOFSTRUCT record, UINT style);
