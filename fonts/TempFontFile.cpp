#include "fonts/TempFontFile.h"

#include "platform/kernel/FileManagement.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/TempFiles.h"

#include <cstring>
#include <new>
#include <vector>

namespace fontmanager {

namespace {

    const char FontFilePrefix[] = "TVF";
    const char ResourceExtension[] = ".FOT";
    constexpr DWORD TempPathSize = 128;

    // The open file and its contents, kept in memory and written whole when it is closed.
    HANDLE g_file = INVALID_HANDLE_VALUE;
    std::vector<uint8_t> g_image;
    uint32_t g_position = 0;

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
    // The new file is empty: opening it as it is spares the file system the flush that follows a
    // truncation.
    g_file = CreateFile(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_file == INVALID_HANDLE_VALUE) {
        DeleteFile(name);
        return false;
    }
    return true;
}

int TempFontWrite(const void* data, uint32_t count)
{
    if (g_file == INVALID_HANDLE_VALUE)
        return -1;
    try {
        if (g_image.size() < size_t(g_position) + count)
            g_image.resize(size_t(g_position) + count);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (count)
        std::memcpy(g_image.data() + g_position, data, count);
    g_position = uint32_t(g_image.size());
    return 0;
}

uint32_t TempFontTell()
{
    return g_position;
}

int TempFontSeek(uint32_t position)
{
    if (position > g_image.size())
        return -1;
    g_position = position;
    return 0;
}

bool TempFontClose()
{
    if (g_file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = g_image.empty()
        || (WriteFile(g_file, g_image.data(), DWORD(g_image.size()), &written, nullptr)
            && written == g_image.size());
    ok = CloseHandle(g_file) && ok;
    g_file = INVALID_HANDLE_VALUE;
    g_image = {};
    g_position = 0;
    return ok;
}

bool MakeFontResourceName(const char* fontFile, char* name, size_t nameSize)
{
    // The font file's unique name with the resource extension; the resource's creator fails
    // rather than replace a file that happens to have that name.
    size_t length = std::strlen(fontFile);
    const char* dot = std::strrchr(fontFile, '.');
    if (!dot || length >= nameSize)
        return false;
    std::memcpy(name, fontFile, size_t(dot - fontFile));
    std::strcpy(name + (dot - fontFile), ResourceExtension);
    return std::strlen(name) < nameSize;
}

} // namespace fontmanager
