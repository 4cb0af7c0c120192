/*
 * Adds, removes and describes run-time fonts by turning Windows paths into host paths and passing
 * them to the one FontCatalog. CreateScalableFontResource writes a three-line text file naming a
 * font, and AddFontResource later reads it back through ReadResourceFile to find that font. Add
 * and remove both hand the catalog the host path of the name the caller gave, not that of the font
 * it leads to, so the two calls must use the same name.
 */
#include "platform/text/FontResources.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/LastError.h"
#include "platform/kernel/HostPath.h"
#include "platform/text/FontCatalog.h"
#include "platform/text/FontFace.h"

namespace platform {

namespace {

    const char Signature[] = "TOVIK FONT RESOURCE 1";

    struct ResourceFile {
        std::string fontPath; // Windows path
        bool hidden = false;
    };

    // The resource file's contents; false when the file is not a font resource file.
    bool ReadResourceFile(const std::string& hostPath, ResourceFile& out)
    {
        // Binary mode keeps carriage returns, so the lines must end in a bare '\n', as
        // CreateScalableFontResource writes them.
        std::ifstream in(hostPath, std::ios::binary);
        std::string signature, hidden, path;
        if (!std::getline(in, signature) || signature != Signature || !std::getline(in, hidden)
            || !std::getline(in, path) || (hidden != "hidden 0" && hidden != "hidden 1") || path.empty())
            return false;
        out.fontPath = path;
        out.hidden = hidden == "hidden 1";
        return true;
    }

} // namespace

} // namespace platform

int AddFontResource(LPCSTR fileName)
{
    auto host = fileName ? platform::HostPath(fileName) : std::nullopt;
    std::error_code error;
    if (!host || !std::filesystem::is_regular_file(*host, error)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    std::string fontPath = *host;
    bool hidden = false;
    platform::ResourceFile resource;
    // A file without the signature is taken to be the font itself, and fontPath stays the caller's
    // file.
    if (platform::ReadResourceFile(*host, resource)) {
        auto named = platform::HostPath(resource.fontPath);
        if (!named)
            return 0;
        fontPath = *named;
        hidden = resource.hidden;
    }
    return platform::FontCatalog::Instance().AddResource(*host, fontPath, hidden);
}

BOOL RemoveFontResource(LPCSTR fileName)
{
    auto host = fileName ? platform::HostPath(fileName) : std::nullopt;
    if (!host || !platform::FontCatalog::Instance().RemoveResource(*host)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateScalableFontResource(DWORD hidden, LPCSTR resourceFile, LPCSTR fontFile, LPCSTR currentPath)
{
    if (!resourceFile || !fontFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string font = fontFile;
    if (currentPath && *currentPath) {
        font = currentPath;
        if (font.back() != '\\' && font.back() != '/')
            font += '\\';
        font += fontFile;
    }
    // The full path is stored so that the font is still found after the current directory changes.
    font = platform::FullWindowsPath(font);
    auto resourceHost = platform::HostPath(resourceFile);
    auto fontHost = platform::HostPath(font);
    std::error_code error;
    if (!resourceHost || !fontHost) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (std::filesystem::exists(*resourceHost, error)) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    // Checked before the output is opened, so a refused font leaves no resource file behind.
    if (platform::FontFace::FaceCount(*fontHost) == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    std::ofstream out(*resourceHost, std::ios::binary);
    out << platform::Signature << '\n' << "hidden " << (hidden ? 1 : 0) << '\n' << font << '\n';
    // Closing flushes the buffer, so a failed write shows in the stream state tested next.
    out.close();
    if (!out) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}
