// One line of script text: the stored bytes (tabs kept as tabs, no line ends), its end-of-file and
// breakpoint flags, and every operation that maps between display columns (tabs expanded to the
// caller's tab width) and byte indexes. Positions crossing the editor's interfaces are display
// columns; only this class sees byte indexes.
#pragma once

#include "platform/framework/framework.h"

// The 22 characters that separate words.
extern const char WordDelimiters[23];
bool IsWordDelimiter(TCHAR ch);

class WMacEdLine : public CString {
public:
    WMacEdLine() = default;
    WMacEdLine(TCHAR ch, int nRepeat);
    WMacEdLine(const CString& text);
    WMacEdLine(LPCSTR text);
    // Assigning text keeps the flags.
    WMacEdLine& operator=(const CString& text);
    WMacEdLine& operator=(LPCSTR text);

    // Lines made from pieces of others start with both flags clear.
    friend WMacEdLine operator+(const WMacEdLine& a, const WMacEdLine& b);
    friend WMacEdLine operator+(const WMacEdLine& a, LPCSTR b);
    WMacEdLine Left(int nCount) const { return WMacEdLine(CString::Left(nCount)); }
    WMacEdLine Right(int nCount) const { return WMacEdLine(CString::Right(nCount)); }
    WMacEdLine Mid(int nFirst) const { return WMacEdLine(CString::Mid(nFirst)); }
    WMacEdLine Mid(int nFirst, int nCount) const { return WMacEdLine(CString::Mid(nFirst, nCount)); }

    // Byte index of the character at a display column: the text length at or past the end, the
    // tab's index inside a tab's span, -1 for a negative column.
    int ColumnToIndex(int column, int tabWidth) const;
    // Display column reached after the first n characters (0 when n <= 0).
    int IndexToColumn(int n, int tabWidth) const;
    // The text with every tab replaced by spaces up to the next stop; keeps the breakpoint flag.
    WMacEdLine ExpandTabs(int tabWidth) const;
    int DisplayLength(int tabWidth) const;

    // Caret steps within the line.
    int SnapColumn(int column, int tabWidth) const;
    int NextCharColumn(int column, int tabWidth) const;
    int PrevCharColumn(int column, int tabWidth) const;
    int NextWordColumn(int column, int tabWidth) const;
    int PrevWordColumn(int column, int tabWidth) const;

    // The word at (or just before) a column; its rectangle is left..right in columns, rows 0.
    CString GetWordAt(int column, int tabWidth) const;
    RECT GetWordRect(int column, int tabWidth) const;

    // Inserts before a byte index; answers index + 1.
    int InsertAt(int index, TCHAR ch);
    // Removes the character at a column and answers it (0 when the column is at the end).
    TCHAR DeleteAt(int column, int tabWidth);
    // Replaces the character at a column inside the line; answers its index + 1.
    int OverwriteAt(int column, TCHAR ch, int tabWidth);
    // The characters between two columns; with bCut they also leave the line.
    void ExtractColumns(CString& out, int startColumn, int endColumn, int tabWidth, BOOL bCut);

    // The match as columns (left, right; rows 0), or -1 in all four fields. Searching up finds the
    // last non-overlapping occurrence that ends at or before the column. The whole-word flag is
    // taken and has no effect.
    RECT FindInLine(
        LPCSTR pattern, int column, BOOL bMatchCase, BOOL bWholeWord, BOOL bDown, int tabWidth) const;

    // 1 and the upper-cased name when the line heads a FUNCTION or SUB, else 0.
    BOOL GetProcedureName(CString& name) const;

    // One line of a script file: the bytes and CR LF when storing; when loading, bytes up to a
    // LF with every CR dropped, setting m_bEndOfFile when the file ended during the line.
    void Serialize(CArchive& ar);
    // Loading from a source of bytes whose Next(char&) answers false at the end of the file.
    template <class ByteSource> void ReadFrom(ByteSource& source);

    BOOL m_bEndOfFile = 0;
    BOOL m_bBreakpoint = 0;
};

template <class ByteSource> void WMacEdLine::ReadFrom(ByteSource& source)
{
    char text[1024];
    int length = 0;
    CString longer;
    m_bEndOfFile = 0;
    char byte;
    for (;;) {
        if (!source.Next(byte)) {
            m_bEndOfFile = 1;
            break;
        }
        if (byte == '\n')
            break;
        if (byte == '\r')
            continue;
        if (length == int(sizeof text)) {
            longer += CString(text, length);
            length = 0;
        }
        text[length++] = byte;
    }
    if (longer.IsEmpty()) {
        CString::operator=(CString(text, length));
    } else {
        longer += CString(text, length);
        CString::operator=(longer);
    }
}
