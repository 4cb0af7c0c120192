/*
 * Holds one process-wide LibContext, which LibContextInit fills from the host's record and
 * LibContextGet hands out read-only, so initialisation has to come before any reader.
 */
#include "uiframework/LibContext.h"

#include "uiframework/ControlClasses.h"

namespace {

LibContext g_context;

std::string Copy(LPCSTR text)
{
    return text ? std::string(text) : std::string();
}

// The rule looks at the last byte only, so "d/" becomes "d/\".
std::string Directory(LPCSTR text)
{
    std::string directory = Copy(text);
    // An empty path stays empty; a lone backslash would mean the root of the current drive.
    if (!directory.empty() && directory.back() != '\\')
        directory += '\\';
    return directory;
}

} // namespace

LibInitInfo::LibInitInfo()
    : profilePath(nullptr)
    , barsDirectory(nullptr)
    , secondDirectory(nullptr)
    , fileNamePrefix(nullptr)
    , productName(nullptr)
    , versionString(nullptr)
    , iconId(0)
{
}

int LibContextInit(const LibInitInfo* info)
{
    g_context.profilePath = Copy(info->profilePath);
    g_context.barsDirectory = Directory(info->barsDirectory);
    g_context.secondDirectory = Directory(info->secondDirectory);
    g_context.fileNamePrefix = Copy(info->fileNamePrefix);
    g_context.productName = Copy(info->productName);
    g_context.versionString = Copy(info->versionString);
    g_context.iconId = info->iconId;
    g_context.initialised = 1;
    LibSetControlClasses(FrameworkControlClasses());
    return 1;
}

const LibContext* LibContextGet()
{
    // Callers get the shared object itself, so a second LibContextInit changes what they already
    // hold.
    return g_context.initialised ? &g_context : nullptr;
}

int ToolTipsEnabled()
{
    static int enabled = 1;
    return enabled;
}
