#include "utilities/libstart.h"

#include "platform/win32.h"
#include "utilities/bmpcache.h"
#include "utilities/langfont.h"
#include "utilities/libgdi.h"
#include "utilities/memman.h"
#include "utilities/menucheck.h"
#include "utilities/msgbox.h"
#include "utilities/uiservices.h"
#include "utilities/waitcur.h"

namespace {

int g_startCount = 0;
HLIST g_bitmapCache = 0;

// The classes registered, from the first, before a failure.
void UnregisterFirst(int count)
{
    const LibControlClass* classes = LibGetControlClasses();
    for (int i = 0; i < count; ++i)
        if (classes[i].Unregister)
            classes[i].Unregister(LibGetClassInstance());
}

// The classes the framework offers.
int OfferedCount()
{
    const LibControlClass* classes = LibGetControlClasses();
    int count = 0;
    while (classes && classes[count].Register)
        ++count;
    return count;
}

// What a failed start had made before its failing step.
void UndoStart(bool cacheMade)
{
    if (cacheMade) {
        BitmapCacheDestroy(g_bitmapCache);
        g_bitmapCache = 0;
    }
    LibDeleteFontsAndBrushes();
    MHShutdown();
}

// Registers in order up to the first failure; answers how many were registered.
int RegisterUntilFailure()
{
    const LibControlClass* classes = LibGetControlClasses();
    int count = 0;
    while (classes && classes[count].Register && classes[count].Register(LibGetClassInstance()))
        ++count;
    return count;
}

} // namespace

BOOL RegisterControlClasses()
{
    return RegisterUntilFailure() == OfferedCount();
}

void UnregisterControlClasses()
{
    UnregisterFirst(OfferedCount());
}

int LibStartup()
{
    if (g_startCount != 0) {
        ++g_startCount;
        return 1;
    }
    MHStartup();
    LibCreateGdiObjects();
    ErrorBoxLoadTexts();
    g_bitmapCache = BitmapCacheCreate(LibGetResourceInstance());
    if (!g_bitmapCache) {
        UndoStart(false);
        return 0;
    }
    const int registered = RegisterUntilFailure();
    if (registered != OfferedCount()) {
        // Take back the classes registered before the one that failed, so a later start can
        // register them again.
        UnregisterFirst(registered);
        UndoStart(true);
        return 0;
    }
    WaitCursorInit();
    MenuCheckBitmapsCreate();
    InitCommonControls();
    LangSetup();
    ++g_startCount;
    return 1;
}

void LibShutdown()
{
    if (g_startCount == 0)
        return;
    if (--g_startCount != 0)
        return;
    MenuCheckBitmapsDelete();
    WaitCursorTerm();
    UnregisterControlClasses();
    BitmapCacheDestroy(g_bitmapCache);
    g_bitmapCache = 0;
    LibDeleteFontsAndBrushes();
    MHShutdown();
}

int LibStartCount()
{
    return g_startCount;
}

HLIST LibGetBitmapCache()
{
    return g_bitmapCache;
}
