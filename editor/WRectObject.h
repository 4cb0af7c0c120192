// The update hint a script document sends its views with every change: which part of the text (in
// display columns and line indexes) and whether the breakpoint margin and the text need repainting.
#pragma once

#include "platform/framework/framework.h"

class WRectObject : public CObject {
    DECLARE_DYNAMIC(WRectObject)
public:
    WRectObject(
        int startColumn, int startLine, int endColumn, int endLine, BOOL bRepaintMargin, BOOL bRepaintText);

    // An end column of EndOfLineColumn stands for the end of the line; an end line at or past the
    // last line index for the end of the document.
    static constexpr int EndOfLineColumn = 255;

    int m_nStartLine;
    int m_nStartColumn;
    int m_nEndLine;
    int m_nEndColumn;
    BOOL m_bRepaintMargin;
    BOOL m_bRepaintText;
};
