// Command targets and message maps. A class's map lists the messages, commands and notifications
// it handles; a lookup walks the map of the object's class, then those of its bases.
//
//     BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//         ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
//         ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
//         ON_MESSAGE(WM_APP, OnAppMessage)
//     END_MESSAGE_MAP()
//
// Each entry carries a small function, made by its macro in the class's own scope, that calls the
// handler with the arguments unpacked from the message.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/framework/CCmdUI.h"
#include "platform/framework/CObject.h"
#include "platform/user/UserTypes.h"
#include "platform/user/WindowMessages.h"

class CCmdTarget;

// Marks message handlers in class declarations.
#define afx_msg

// Command codes of OnCmdMsg besides the controls' notification codes.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// What a handler entry receives: the window message, or for commands the id and the extra
// argument of OnCmdMsg (the CCmdUI for updates, the AFX_NOTIFY for notifications).
struct AFX_MSGCALL {
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;
    void* pExtra;
};

typedef LRESULT (*AFX_PMSGCALL)(CCmdTarget* pTarget, const AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // window message; WM_COMMAND for commands, WM_NOTIFY for notifications
    UINT nCode; // command or notification code
    UINT nID; // first id of the range
    UINT nLastID; // last id of the range
    const UINT* pRegisteredMessage; // the variable holding a registered message, or null
    AFX_PMSGCALL pfn; // null ends the map
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled by OnCmdMsg when it is only asked whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

// The extra argument of OnCmdMsg for a WM_NOTIFY.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Finds the handler of command nID for nCode in the map chain and calls it; nCode packs a
    // window message in its high word for notifications (MAKELONG(code, WM_NOTIFY)). With
    // pHandlerInfo only reports whether there is one. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The application's wait cursor (see CWaitCursor).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    // The first entry of the map chain for a window message or a registered one, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage) const;
};

#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                        \
    {                                                                                                        \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                          \
    {                                                                                                        \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    {                                                                                                        \
        0, 0, 0, 0, nullptr, nullptr                                                                         \
    }                                                                                                        \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, messageEntries };               \
    return &messageMap;                                                                                      \
    }

// The entry's call: `body` sees `pThis` (the object as ThisClass) and `call`.
#define AFX_MSGCALL_OF(body)                                                                                 \
    [](CCmdTarget* pTarget, [[maybe_unused]] const AFX_MSGCALL& call) -> LRESULT {                           \
        [[maybe_unused]] ThisClass* pThis = static_cast<ThisClass*>(pTarget);                                \
        body;                                                                                                \
    }

// void memberFxn()
#define ON_COMMAND(id, memberFxn)                                                                            \
    {                                                                                                        \
        WM_COMMAND, CN_COMMAND, UINT(id), UINT(id), nullptr, AFX_MSGCALL_OF(pThis->memberFxn(); return TRUE) \
    }                                                                                                        \
    ,

// void memberFxn(UINT nID)
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    {                                                                                                        \
        WM_COMMAND, CN_COMMAND, UINT(id), UINT(idLast), nullptr,                                             \
            AFX_MSGCALL_OF(pThis->memberFxn(call.nID); return TRUE)                                          \
    }                                                                                                        \
    ,

// BOOL memberFxn(UINT nID): FALSE lets the command route on.
#define ON_COMMAND_EX(id, memberFxn)                                                                         \
    { WM_COMMAND, CN_COMMAND, UINT(id), UINT(id), nullptr,                                                   \
        AFX_MSGCALL_OF(return pThis->memberFxn(call.nID)) },

// BOOL memberFxn(UINT nID): FALSE lets the command route on.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                           \
    { WM_COMMAND, CN_COMMAND, UINT(id), UINT(idLast), nullptr,                                               \
        AFX_MSGCALL_OF(return pThis->memberFxn(call.nID)) },

// void memberFxn(CCmdUI* pCmdUI); ContinueRouting inside it passes the update on.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                  \
    {                                                                                                        \
        WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(id), UINT(id), nullptr,                                       \
            AFX_MSGCALL_OF(auto* pCmdUI = static_cast<CCmdUI*>(call.pExtra);                                 \
                           pCmdUI->m_bContinueRouting = FALSE; pThis->memberFxn(pCmdUI);                     \
                           return !pCmdUI->m_bContinueRouting)                                               \
    }                                                                                                        \
    ,

#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                    \
    {                                                                                                        \
        WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(id), UINT(idLast), nullptr,                                   \
            AFX_MSGCALL_OF(auto* pCmdUI = static_cast<CCmdUI*>(call.pExtra);                                 \
                           pCmdUI->m_bContinueRouting = FALSE; pThis->memberFxn(pCmdUI);                     \
                           return !pCmdUI->m_bContinueRouting)                                               \
    }                                                                                                        \
    ,

// void memberFxn(): a control's notification code sent with WM_COMMAND.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                               \
    {                                                                                                        \
        WM_COMMAND, UINT(WORD(wNotifyCode)), UINT(id), UINT(id), nullptr,                                    \
            AFX_MSGCALL_OF(pThis->memberFxn(); return TRUE)                                                  \
    }                                                                                                        \
    ,

// void memberFxn(UINT nID)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                                 \
    {                                                                                                        \
        WM_COMMAND, UINT(WORD(wNotifyCode)), UINT(id), UINT(idLast), nullptr,                                \
            AFX_MSGCALL_OF(pThis->memberFxn(call.nID); return TRUE)                                          \
    }                                                                                                        \
    ,

// void memberFxn(NMHDR* pNotifyStruct, LRESULT* pResult)
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                                \
    {                                                                                                        \
        WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(id), nullptr,                                     \
            AFX_MSGCALL_OF(auto* pNotify = static_cast<AFX_NOTIFY*>(call.pExtra);                            \
                           pThis->memberFxn(pNotify->pNMHDR, pNotify->pResult); return TRUE)                 \
    }                                                                                                        \
    ,

// void memberFxn(UINT id, NMHDR* pNotifyStruct, LRESULT* pResult)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                                  \
    {                                                                                                        \
        WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(idLast), nullptr,                                 \
            AFX_MSGCALL_OF(auto* pNotify = static_cast<AFX_NOTIFY*>(call.pExtra);                            \
                           pThis->memberFxn(call.nID, pNotify->pNMHDR, pNotify->pResult); return TRUE)       \
    }                                                                                                        \
    ,

// LRESULT memberFxn(WPARAM wParam, LPARAM lParam)
#define ON_MESSAGE(message, memberFxn)                                                                       \
    { UINT(message), 0, 0, 0, nullptr, AFX_MSGCALL_OF(return pThis->memberFxn(call.wParam, call.lParam)) },

// LRESULT memberFxn(WPARAM wParam, LPARAM lParam) for the message held in nMessageVariable.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                   \
    { 0, 0, 0, 0, &(nMessageVariable), AFX_MSGCALL_OF(return pThis->memberFxn(call.wParam, call.lParam)) },
