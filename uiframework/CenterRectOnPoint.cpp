/*
 * Shifts a rectangle by the distance from its truncated centre to the point.
 */
#include "uiframework/CenterRectOnPoint.h"

#include "platform/win32.h"

BOOL CenterRectOnPoint(RECT* rect, int x, int y)
{
    int cx = (rect->left + rect->right) / 2;
    int cy = (rect->top + rect->bottom) / 2;
    return ::OffsetRect(rect, x - cx, y - cy);
}
