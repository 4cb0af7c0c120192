/*
 * Carries dropped file names to a window in one global memory block: a DROPFILES header, then the
 * names. Delivery finds the window that accepts files, fills the block and posts its handle with
 * WM_DROPFILES. The receiver reads it through the query functions, which lock the block for each
 * call, and ends with DragFinish, which frees it; the handle must not be used after that.
 */
#include "platform/shell/DragDrop.h"

#include <cstring>

#include "platform/base/Rect.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/shell/DragDropInternal.h"
#include "platform/user/Messages.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"
#include "platform/user/WindowTree.h"

namespace {

// The file names after the header, each with its terminator.
std::vector<const char*> Names(const BYTE* block, SIZE_T size)
{
    // The pointers lead into the block itself, so they hold only while the caller keeps it locked.
    std::vector<const char*> names;
    if (size < sizeof(DROPFILES))
        return names;
    DROPFILES header;
    std::memcpy(&header, block, sizeof header);
    SIZE_T at = header.pFiles;
    while (at < size && block[at]) {
        const char* name = reinterpret_cast<const char*>(block + at);
        // The search stops at the end of the block. A last name without a terminator is left out,
        // which lets callers use strlen on the names they get.
        SIZE_T length = strnlen(name, size - at);
        if (at + length >= size)
            break;
        names.push_back(name);
        at += length + 1;
    }
    return names;
}

} // namespace

void DragAcceptFiles(HWND window, BOOL accept)
{
    LONG exStyle = GetWindowLong(window, GWL_EXSTYLE);
    SetWindowLong(
        window, GWL_EXSTYLE, accept ? (exStyle | WS_EX_ACCEPTFILES) : (exStyle & ~WS_EX_ACCEPTFILES));
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size)
{
    const BYTE* block = static_cast<const BYTE*>(GlobalLock(HGLOBAL(drop)));
    if (!block)
        return 0;
    auto names = Names(block, GlobalSize(HGLOBAL(drop)));
    UINT answer = 0;
    if (index == 0xFFFFFFFF) {
        answer = UINT(names.size());
    } else if (index < names.size()) {
        UINT length = UINT(std::strlen(names[index]));
        if (!buffer) {
            answer = length;
        } else if (size > 0) {
            // Leaves room for the terminator: a name of 18 characters and a size of 8 give 7
            // characters and a zero, and the answer is 7. A size of 0 never gets here, where size
            // - 1 would wrap round.
            answer = std::min(length, size - 1);
            std::memcpy(buffer, names[index], answer);
            buffer[answer] = 0;
        }
    }
    GlobalUnlock(HGLOBAL(drop));
    return answer;
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point)
{
    const BYTE* block = static_cast<const BYTE*>(GlobalLock(HGLOBAL(drop)));
    if (!block || !point || GlobalSize(HGLOBAL(drop)) < sizeof(DROPFILES))
        return FALSE;
    DROPFILES header;
    std::memcpy(&header, block, sizeof header);
    GlobalUnlock(HGLOBAL(drop));
    *point = header.pt;
    return !header.fNC;
}

void DragFinish(HDROP drop)
{
    GlobalFree(HGLOBAL(drop));
}

namespace platform {

bool DeliverFileDrop(POINT screen, const std::vector<std::string>& files)
{
    HWND target = WindowFromPoint(screen);
    // Climbs only from child windows. For a top-level window GetParent could answer its owner,
    // which does not contain the drop point.
    while (target && !(GetWindowLong(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        target = (GetWindowLong(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : nullptr;
    if (!target || files.empty())
        return false;
    // One byte for the final zero and one after each name: names of 10 and 18 characters need 31
    // bytes beyond the header. The zeros themselves come from GMEM_ZEROINIT, since the copying
    // below skips over them.
    SIZE_T size = sizeof(DROPFILES) + 1;
    for (auto& file : files)
        size += file.size() + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    BYTE* p = static_cast<BYTE*>(GlobalLock(block));
    if (!p)
        return false;
    POINT client = screen;
    ScreenToClient(target, &client);
    RECT area;
    GetClientRect(target, &area);
    DROPFILES header { DWORD(sizeof(DROPFILES)), client, !PtInRect(&area, client), FALSE };
    std::memcpy(p, &header, sizeof header);
    SIZE_T at = sizeof(DROPFILES);
    for (auto& file : files) {
        std::memcpy(p + at, file.data(), file.size());
        at += file.size() + 1;
    }
    GlobalUnlock(block);
    // From here the receiver owns the block. Success means that the message is queued, not that
    // the window has handled it.
    return PostMessage(target, WM_DROPFILES, WPARAM(block), 0);
}

} // namespace platform
