/*
 * Stores a text range and two repaint flags unchanged; the parameters come column first, while the
 * members are declared line first.
 */
#include "editor/WRectObject.h"

IMPLEMENT_DYNAMIC(WRectObject, CObject)

WRectObject::WRectObject(
    int startColumn, int startLine, int endColumn, int endLine, BOOL bRepaintMargin, BOOL bRepaintText)
    : m_nStartLine(startLine)
    , m_nStartColumn(startColumn)
    , m_nEndLine(endLine)
    , m_nEndColumn(endColumn)
    , m_bRepaintMargin(bRepaintMargin)
    , m_bRepaintText(bRepaintText)
{
}
