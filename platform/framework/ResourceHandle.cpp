/*
 * Holds one resource module for the whole process and loads strings from it, then from the
 * executable. Null stands for "not set" and is resolved at each call, so storing null brings the
 * executable back as the default.
 */
#include "platform/framework/ResourceHandle.h"

#include <atomic>

#include "platform/kernel/Modules.h"
#include "platform/kernel/Resources.h"

namespace {

std::atomic<HINSTANCE> resourceHandle { nullptr };

} // namespace

HINSTANCE AfxGetResourceHandle()
{
    HINSTANCE handle = resourceHandle.load();
    return handle ? handle : GetModuleHandle(nullptr);
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    resourceHandle.store(hInstResource);
}

int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf)
{
    HINSTANCE handle = AfxGetResourceHandle();
    int length = LoadString(handle, nID, lpszBuf, int(nMaxBuf));
    HINSTANCE executable = GetModuleHandle(nullptr);
    // A second try is pointless when the first already searched the executable.
    if (length == 0 && handle != executable)
        length = LoadString(executable, nID, lpszBuf, int(nMaxBuf));
    // A missing string leaves an empty buffer, but with nMaxBuf 0 there is no room even for the
    // terminator.
    if (length == 0 && nMaxBuf > 0)
        *lpszBuf = '\0';
    return length;
}
