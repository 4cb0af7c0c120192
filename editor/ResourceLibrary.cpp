/*
 * Loads the library whose name the program itself carries, then makes it the framework's resource
 * module; a failure is told in a message box and ends with FALSE.
 */
#include "editor/ResourceLibrary.h"

#include "editor/EditorIds.h"
#include "platform/framework/framework.h"
#include "platform/kernel/Modules.h"
#include "platform/kernel/Resources.h"

namespace {

// The library is not there to give its texts, so failures speak with the program's own.
void ReportOwnString(HINSTANCE programInstance, UINT id)
{
    char text[512] = "";
    LoadString(programInstance, id, text, sizeof(text));
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

} // namespace

BOOL LoadResourceLibrary(HINSTANCE programInstance, ResourceInstances& instances)
{
    char libraryName[MAX_PATH] = "";
    // Zero covers both a missing string and an empty one.
    if (LoadString(programInstance, IDS_RESOURCE_LIBRARY_NAME, libraryName, sizeof(libraryName)) == 0) {
        ReportOwnString(programInstance, IDS_RESOURCE_LIBRARY_UNNAMED);
        return FALSE;
    }
    instances.windowClasses = programInstance;
    HINSTANCE library = LoadLibrary(libraryName);
    if (!library) {
        ReportOwnString(programInstance, IDS_RESOURCE_LIBRARY_NOT_LOADED);
        return FALSE;
    }
    instances.resources = library;
    // Done only after a successful load: from here on, the framework's lookups by id go to the
    // library.
    AfxSetResourceHandle(library);
    return TRUE;
}
