/*
 * Routes play commands for a page to its background graphic and then to its children, without
 * calling the base class handler. For the start command the mask flag is out of the request only
 * while the background runs, so the children see it again.
 */
#include "docmodel/VisualKind13.h"

#include "docmodel/GraphicItem.h"

#include "render/DrawRequest.h"

IMPLEMENT_SERIAL(VisualKind13, VisualItem, 1)

int VisualKind13::GetKind() const
{
    return KindVisualKind13;
}

BOOL VisualKind13::IsKind(int kind) const
{
    return ObjectKindIncludes(KindVisualKind13, kind);
}

TimelineItem* VisualKind13::Clone() const
{
    return new VisualKind13(*this);
}

BOOL VisualKind13::HandleEvent(int command, DrawRequest* request)
{
    if (command == PlayReset)
        return TRUE;
    GraphicItem* background = GetBackground();
    BOOL answer = TRUE;
    if (command == PlayStart) {
        if (background) {
            // Only the mask bit is saved, so the OR after the call restores that bit alone and
            // other flags the background changes stay changed.
            DWORD maskFlag = request ? request->m_dwFlags & DrawFlagRenderMask : 0;
            if (request)
                request->m_dwFlags &= ~DWORD(DrawFlagRenderMask);
            background->HandleEvent(command, request);
            if (request)
                request->m_dwFlags |= maskFlag;
        }
    } else if (background) {
        answer = background->HandleEvent(command, request) != 0;
    }
    for (int i = 0; i < GetChildCount(); ++i)
        ChildAt(i)->HandleEvent(command, request);
    return answer;
}
