#include "fonts/TempFontFile.h"

#include "platform/kernel/FileManagement.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/TempFiles.h"

#include <cstring>

namespace fontmanager {

namespace {

    const char FontFilePrefix[] = "TVF";
    const char ResourceFilePrefix[] = "TVR";
    constexpr DWORD TempPathSize = 128;

    HANDLE g_file = INVALID_HANDLE_VALUE;

    // A new empty file of the temporary directory; its name goes into the buffer.
    bool UniqueTempFile(const char* prefix, char* name, size_t nameSize)
    {
        char directory[TempPathSize];
        DWORD length = GetTempPath(TempPathSize, directory);
        if (length == 0 || length >= TempPathSize)
            return false;
        char unique[MAX_PATH];
        if (!GetTempFileName(directory, prefix, 0, unique))
            return false;
        if (std::strlen(unique) >= nameSize) {
            DeleteFile(unique);
            return false;
        }
        std::strcpy(name, unique);
        return true;
    }

} // namespace

bool TempFontCreate(char* name, size_t nameSize)
{
    if (g_file != INVALID_HANDLE_VALUE || !UniqueTempFile(FontFilePrefix, name, nameSize))
        return false;
    g_file = CreateFile(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_file == INVALID_HANDLE_VALUE) {
        DeleteFile(name);
        return false;
    }
    return true;
}

int TempFontWrite(const void* data, uint32_t count)
{
    DWORD written = 0;
    BOOL ok = WriteFile(g_file, data, count, &written, nullptr);
    SetFilePointer(g_file, 0, nullptr, FILE_END);
    return ok && written == count ? 0 : -1;
}

uint32_t TempFontTell()
{
    return SetFilePointer(g_file, 0, nullptr, FILE_CURRENT);
}

int TempFontSeek(uint32_t position)
{
    return SetFilePointer(g_file, LONG(position), nullptr, FILE_BEGIN) == position ? 0 : -1;
}

bool TempFontClose()
{
    if (g_file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = SetFilePointer(g_file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER;
    ok = CloseHandle(g_file) && ok;
    g_file = INVALID_HANDLE_VALUE;
    return ok;
}

bool MakeFontResourceName(char* name, size_t nameSize)
{
    // The reserved empty file is removed so that the resource file can be created in its place.
    return UniqueTempFile(ResourceFilePrefix, name, nameSize) && DeleteFile(name);
}

} // namespace fontmanager
