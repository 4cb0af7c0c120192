/*
 * Finds the configuration directory through the registry, checks that the main ini file is there,
 * and answers directories, the 3D look and the user line. The directory getters and CfgGet3DLook
 * go through CfgLocateConfigFile, which returns at once after a success but searches again after a
 * failure, so a warning can appear more than once. What is found stays in g_config for later
 * calls. The user line stands apart: it reads its own registry key and needs no configuration
 * file.
 */
#include "utilities/config.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "platform/win32.h"
#include "utilities/display.h"
#include "utilities/uiservices.h"
#include "utilities/utilres.h"
#include "utilities/utils.h"

namespace {

constexpr LPCSTR ConfigDirValue = "ConfigDir";
constexpr LPCSTR UserKey = "SOFTWARE\\Tovik";
constexpr int CaptionBytes = 31;
constexpr int FormatBytes = 256;
constexpr int UserFormatBytes = 81;
constexpr int UserNameBytes = 41;
constexpr int KeyBytes = 100;
// wsprintf writes at most 1024 characters.
constexpr int MessageBytes = 1025;

struct ConfigState {
    bool located = false;
    char keyPath[MAX_PATH] = "";
    char directory[MAX_PATH] = "";
    char configFile[MAX_PATH] = "";
    char printerFile[MAX_PATH] = "";
    char fontFile[MAX_PATH] = "";
    int look3D = 0;
    // Needed beside look3D because 0 is a valid look and cannot mean "not read".
    bool look3DRead = false;
    char programsDir[MAX_PATH + 1] = "";
    int programsDirLength = -1;
};

ConfigState g_config;

void BuildKeyPath()
{
    lstrcpy(g_config.keyPath, UserKey);
    lstrcat(g_config.keyPath, "\\");
    lstrcat(g_config.keyPath, "Plumet");
    lstrcat(g_config.keyPath, "\\");
    lstrcat(g_config.keyPath, "6.0");
}

// The arguments after formatId must match the inserts of that string resource in number and type,
// as wvsprintf cannot check them.
void Warn(UINT formatId, ...)
{
    HINSTANCE resources = LibGetResourceInstance();
    char caption[CaptionBytes] = "";
    char format[FormatBytes] = "";
    LoadString(resources, IDS_CONFIG_CAPTION, caption, CaptionBytes);
    LoadString(resources, formatId, format, FormatBytes);
    char text[MessageBytes];
    va_list inserts;
    va_start(inserts, formatId);
    wvsprintf(text, format, inserts);
    va_end(inserts);
    MessageBox(nullptr, text, caption, MB_TASKMODAL | MB_ICONWARNING);
}

// Reads "ConfigDir" into the directory, leaving room for the trailing backslash.
bool ReadConfigDir()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, g_config.keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // At most 258 of the 260 bytes are filled, so the terminator lands at index 258 at the latest
    // and a backslash still fits. Registry data need not end in a zero, which is why one is
    // written after it.
    DWORD size = MAX_PATH - 2;
    bool read = RegQueryValueEx(
                    key, ConfigDirValue, nullptr, nullptr, reinterpret_cast<BYTE*>(g_config.directory), &size)
        == ERROR_SUCCESS;
    RegCloseKey(key);
    g_config.directory[read ? std::min<DWORD>(size, MAX_PATH - 2) : 0] = 0;
    return read;
}

void LocateWithWarning()
{
    if (!g_config.located)
        CfgLocateConfigFile(1);
}

} // namespace

int CfgLocateConfigFile(int warn)
{
    if (g_config.located)
        return 1;
    BuildKeyPath();
    if (!ReadConfigDir() || !g_config.directory[0]) {
        g_config.directory[0] = 0;
        if (warn)
            Warn(IDS_CONFIG_KEY_MISSING, g_config.keyPath, ConfigDirValue);
        return 0;
    }
    PathEnsureBackslash(g_config.directory);
    CfgJoinPathUpper(g_config.directory, "tovikapp.ini", g_config.configFile, MAX_PATH);
    OFSTRUCT file;
    if (OpenFile(g_config.configFile, &file, OF_EXIST) == HFILE_ERROR) {
        if (warn)
            Warn(IDS_CONFIG_FILE_MISSING, g_config.configFile, g_config.keyPath, ConfigDirValue);
        // Emptied so that CfgGetConfigDir hands out an empty string after a failure.
        g_config.directory[0] = 0;
        return 0;
    }
    g_config.located = true;
    CfgJoinPathUpper(g_config.directory, "tovikprn.ini", g_config.printerFile, MAX_PATH);
    CfgJoinPathUpper(g_config.directory, "tovikfnt.ini", g_config.fontFile, MAX_PATH);
    return 1;
}

void CfgJoinPathUpper(LPCSTR directory, LPCSTR fileName, LPSTR out, int size)
{
    if (size <= 0)
        return;
    lstrcpyn(out, directory, size);
    // The backslash is added only when it fits. With "C:\APP" and a size of 8 it does, and the
    // file name is then cut to nothing; with a size of 7 the directory alone fills the buffer. The
    // copy below has at least the terminator's byte left in both cases.
    if (lstrlen(out) + 1 < size)
        PathEnsureBackslash(out);
    int length = lstrlen(out);
    lstrcpyn(out + length, fileName, size - length);
    CharUpper(out);
}

int CfgGet3DLook()
{
    if (g_config.look3DRead)
        return g_config.look3D;
    if (!g_config.located)
        CfgLocateConfigFile(0);
    int look = 1;
    if (g_config.located)
        look = GetPrivateProfileInt("Debug", "3DLook", 1, g_config.configFile) != 0;
    // A screen DC that cannot be had counts as 0 colours and turns the look off too. The answer is
    // kept even when the file was not located, so finding it later does not change the look.
    if (GetDisplayColorCount() < 16)
        look = 0;
    g_config.look3D = look;
    g_config.look3DRead = true;
    return look;
}

void CfgGetConfigDir(LPSTR buffer, int size)
{
    LocateWithWarning();
    if (size <= 0)
        return;
    lstrcpyn(buffer, g_config.directory, size);
    CharUpper(buffer);
}

void CfgGetProgramsDir(LPSTR buffer, int size)
{
    CfgGetCachedConfigPath(buffer, size, g_config.programsDir, &g_config.programsDirLength, "ProgramsDir");
}

void CfgGetCachedConfigPath(LPSTR buffer, int size, LPSTR cache, int* cacheLength, LPCSTR key)
{
    LocateWithWarning();
    // Any other length, 0 included, counts as read, so an entry that gave nothing is not looked up
    // again. The cache is filled even when the caller's size is 0 or less.
    if (*cacheLength == -1) {
        int length = ProfileGetPath("Config", key, g_config.directory, cache, MAX_PATH, g_config.configFile);
        if (length > 0) {
            length = PathEnsureBackslashAt(cache, length);
            CharUpper(cache);
        }
        *cacheLength = length;
    }
    if (size <= 0)
        return;
    int copied = std::min(size - 1, *cacheLength);
    std::memcpy(buffer, cache, copied);
    buffer[copied] = 0;
}

void CfgGetDirKey(LPSTR buffer, int size, LPCSTR name)
{
    char key[KeyBytes];
    // Takes at most 96 characters, so that "Dir" and the terminator just fit into the 100 bytes.
    lstrcpyn(key, name, KeyBytes - 3);
    lstrcat(key, "Dir");
    LocateWithWarning();
    if (size <= 0)
        return;
    buffer[0] = 0;
    // One byte is held back for the backslash that may be added below.
    int length = ProfileGetPath("Config", key, g_config.directory, buffer, size - 1, g_config.configFile);
    if (length > 0)
        PathEnsureBackslashAt(buffer, length);
}

int CfgFormatAboutUserLine(LPSTR buffer, int size)
{
    return CfgFormatUserLine(buffer, size, IDS_CONFIG_ABOUT_USER);
}

int CfgFormatWelcomeUserLine(LPSTR buffer, int size)
{
    return CfgFormatUserLine(buffer, size, IDS_CONFIG_WELCOME_USER);
}

int CfgFormatUserLine(LPSTR buffer, int size, UINT formatId)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, UserKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        if (size > 0)
            buffer[0] = 0;
        return 0;
    }
    HINSTANCE resources = LibGetResourceInstance();
    char format[UserFormatBytes] = "";
    int formatLength = LoadString(resources, formatId, format, UserFormatBytes);
    char name[UserNameBytes] = "";
    DWORD nameSize = UserNameBytes;
    if (RegQueryValueEx(key, "UserName", nullptr, nullptr, reinterpret_cast<BYTE*>(name), &nameSize)
        != ERROR_SUCCESS)
        nameSize = 0;
    // A value longer than the buffer fails the query and, like a missing one, leaves the name
    // empty, so the default user name is loaded instead.
    name[std::min<DWORD>(nameSize, UserNameBytes - 1)] = 0;
    int nameLength = lstrlen(name);
    if (nameLength == 0)
        nameLength = LoadString(resources, IDS_CONFIG_DEFAULT_USER, name, UserNameBytes);
    RegCloseKey(key);
    char line[MessageBytes];
    int length = wsprintf(line, format, name);
    // The first test counts the whole format, inserts included, so it can refuse a line that would
    // fit: a 10-character format with one "%s" and a 5-character name give 13 characters but need
    // a size of 15.
    if (size < formatLength + nameLength || length >= size) {
        if (size > 0)
            buffer[0] = 0;
        return 0;
    }
    lstrcpy(buffer, line);
    return length;
}

namespace utilities {

void ForgetConfigLookup()
{
    // Also sets programsDirLength back to -1. Caches that callers own and pass to
    // CfgGetCachedConfigPath are not touched.
    g_config = ConfigState();
}

} // namespace utilities
