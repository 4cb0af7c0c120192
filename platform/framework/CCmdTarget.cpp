/*
 * Resolves commands, notifications and window messages to handlers by walking a chain of message
 * maps. The virtual GetMessageMap supplies the map of the object's own class, and each
 * pfnGetBaseMap link leads one class further up until rootMap ends the walk. A derived entry is
 * therefore found before a base entry for the same message.
 */
#include "platform/framework/CCmdTarget.h"

#include "platform/framework/CWinApp.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

// The null pfn stops an entry loop at once, so rootMap adds no handlers and its null base link
// ends the chain.
const AFX_MSGMAP_ENTRY noEntries[] = { { 0, 0, 0, 0, nullptr, nullptr } };
const AFX_MSGMAP rootMap = { nullptr, noEntries };

bool InRange(const AFX_MSGMAP_ENTRY& entry, UINT nID)
{
    return nID >= entry.nID && nID <= entry.nLastID;
}

} // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    return &rootMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT message = WM_COMMAND;
    UINT code = UINT(nCode);
    // CN_UPDATE_COMMAND_UI is all ones, so its high word is not a message and must not be split.
    // MAKELONG(5, WM_NOTIFY) splits into message WM_NOTIFY and code 5.
    if (code != CN_UPDATE_COMMAND_UI && HIWORD(code) != 0) {
        message = HIWORD(code);
        code = LOWORD(code);
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
            if (entry->pRegisteredMessage || entry->nMessage != message || entry->nCode != code
                || !InRange(*entry, nID))
                continue;
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pEntry = entry;
                return TRUE;
            }
            AFX_MSGCALL call { message, 0, 0, nID, pExtra };
            // The first match ends the search even if its handler returns FALSE; base maps are not
            // tried.
            return BOOL(entry->pfn(this, call));
        }
    }
    return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
            // A registered-message variable still holding 0 matches nothing. WM_COMMAND and
            // WM_NOTIFY entries are passed over because they also need an id and code, which
            // OnCmdMsg compares.
            if (entry->pRegisteredMessage ? *entry->pRegisteredMessage == nMessage && nMessage != 0
                                          : entry->nMessage == nMessage && entry->nMessage != WM_COMMAND
                        && entry->nMessage != WM_NOTIFY)
                return entry;
        }
    }
    return nullptr;
}

void CCmdTarget::BeginWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}
