// The registry, kept in a readable text file (see RegistryDocument.h):
// $XDG_CONFIG_HOME/tovik/registry.txt, else ~/.config/tovik/registry.txt; PLATFORM_REGISTRY names
// another file. Every change rewrites the file through a temporary file and a rename, under a lock
// shared with other processes; a file changed by someone else is read again before the next call.
// A damaged file reads as what could be read (with a message on standard error) and keeps every
// line on rewrite. The functions answer the platform's error codes.
#pragma once

#include "platform/base/LastError.h"
#include "platform/base/WinTypes.h"

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

typedef DWORD REGSAM;
typedef LONG LSTATUS;

// The predefined keys, sign-extended to pointer width as the platform's are.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))
#define HKEY_CURRENT_CONFIG ((HKEY)(ULONG_PTR)((LONG)0x80000005))

#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

#define ERROR_KEY_DELETED 1018L

// A missing key answers ERROR_FILE_NOT_FOUND and a null handle.
LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, HKEY* result);
// Creates the missing keys of the path (the parent needs KEY_CREATE_SUB_KEY); disposition tells
// REG_CREATED_NEW_KEY from REG_OPENED_EXISTING_KEY.
LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
    LPSECURITY_ATTRIBUTES security, HKEY* result, LPDWORD disposition);
LSTATUS RegCloseKey(HKEY key);
// A null or empty name is the key's default value. With data null, *size receives the size; with a
// buffer smaller than the data, ERROR_MORE_DATA and *size the size needed.
LSTATUS RegQueryValueEx(
    HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
// Keeps the bytes as given (a REG_SZ's size should count its terminator). Names holding control
// characters are refused (ERROR_INVALID_PARAMETER).
LSTATUS RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegDeleteValue(HKEY key, LPCSTR valueName);
// Deletes a subkey that has no subkeys of its own (else ERROR_ACCESS_DENIED).
LSTATUS RegDeleteKey(HKEY key, LPCSTR subKey);
// Subkeys in order of their names without regard to case; *nameSize is the buffer's size in
// characters and receives the name's length. The write time is the registry file's.
LSTATUS RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
    LPDWORD classSize, LPFILETIME lastWriteTime);
// Counts and longest lengths (names in characters without terminator, data in bytes); keys have no
// class and no security descriptor here.
LSTATUS RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
    LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
    LPDWORD maxValueLength, LPDWORD securityDescriptorSize, LPFILETIME lastWriteTime);

#define RegOpenKeyExA RegOpenKeyEx
#define RegCreateKeyExA RegCreateKeyEx
#define RegQueryValueExA RegQueryValueEx
#define RegSetValueExA RegSetValueEx
#define RegDeleteValueA RegDeleteValue
#define RegDeleteKeyA RegDeleteKey
#define RegEnumKeyExA RegEnumKeyEx
#define RegQueryInfoKeyA RegQueryInfoKey
