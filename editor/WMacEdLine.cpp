/*
 * Translates between display columns and byte indexes by walking the line from its start, and
 * builds caret steps, word lookup, edits and searches on that translation. Methods that take a
 * column first turn it into an index, work on the bytes, and turn a resulting position back where
 * they answer a column. No layout is kept between calls, so a column is only meaningful with the
 * tab width it was made with, and that width must not be zero. Word steps, word lookup and
 * procedure headings share one delimiter table.
 */
#include "editor/WMacEdLine.h"

#include <cstring>
#include <string_view>

const char WordDelimiters[23] = " \t()|$%,;:.\"'&!#@=\\/<>";

bool IsWordDelimiter(TCHAR ch)
{
    // The table's closing NUL is left out of the search, and a NUL in the text counts as part of a
    // word.
    return ch != 0 && std::memchr(WordDelimiters, ch, sizeof(WordDelimiters) - 1) != nullptr;
}

namespace {

int NextTabStop(int column, int tabWidth)
{
    // With width 4, columns 0 to 3 lead to 4 and column 4 leads to 8, so a tab takes up at least
    // one column.
    return tabWidth * (column / tabWidth + 1);
}

RECT NoMatch()
{
    return RECT { -1, -1, -1, -1 };
}

// Byte-exact search, so that a NUL inside a line ends nothing.
int FindBytes(const CString& text, const CString& pattern, int start)
{
    std::string_view bytes(text, size_t(text.GetLength()));
    size_t found = bytes.find(std::string_view(pattern, size_t(pattern.GetLength())), size_t(start));
    return found == std::string_view::npos ? -1 : int(found);
}

} // namespace

WMacEdLine::WMacEdLine(TCHAR ch, int nRepeat)
    : CString(ch, nRepeat)
{
}

WMacEdLine::WMacEdLine(const CString& text)
    : CString(text)
{
}

WMacEdLine::WMacEdLine(LPCSTR text)
    : CString(text)
{
}

WMacEdLine& WMacEdLine::operator=(const CString& text)
{
    CString::operator=(text);
    return *this;
}

WMacEdLine& WMacEdLine::operator=(LPCSTR text)
{
    CString::operator=(text);
    return *this;
}

WMacEdLine operator+(const WMacEdLine& a, const WMacEdLine& b)
{
    // The casts select CString's own operator. Without them the expression would pick this
    // function again and recurse without end.
    return WMacEdLine(static_cast<const CString&>(a) + static_cast<const CString&>(b));
}

WMacEdLine operator+(const WMacEdLine& a, LPCSTR b)
{
    return WMacEdLine(static_cast<const CString&>(a) + b);
}

int WMacEdLine::ColumnToIndex(int column, int tabWidth) const
{
    int index = 0;
    int display = 0;
    while (index < GetLength() && display < column) {
        display = GetAt(index) == '\t' ? NextTabStop(display, tabWidth) : display + 1;
        ++index;
    }
    // Only a tab can overshoot the column. In "a", tab, "b" with width 4, column 2 makes the walk
    // stop at index 2 and display 4, so the answer steps back to 1, the tab. A negative column
    // skips the loop and gives -1 here.
    return display > column ? index - 1 : index;
}

int WMacEdLine::IndexToColumn(int n, int tabWidth) const
{
    int display = 0;
    // An index past the end stops at the text's length, which gives the full display width.
    for (int index = 0; index < n && index < GetLength(); ++index)
        display = GetAt(index) == '\t' ? NextTabStop(display, tabWidth) : display + 1;
    return display;
}

WMacEdLine WMacEdLine::ExpandTabs(int tabWidth) const
{
    WMacEdLine expanded;
    for (int index = 0; index < GetLength(); ++index) {
        if (GetAt(index) == '\t') {
            // Each byte of the expanded text fills one column, so its length so far is the current
            // display column.
            int length = expanded.GetLength();
            expanded += CString(' ', NextTabStop(length, tabWidth) - length);
        } else {
            expanded += GetAt(index);
        }
    }
    expanded.m_bBreakpoint = m_bBreakpoint;
    return expanded;
}

int WMacEdLine::DisplayLength(int tabWidth) const
{
    return ExpandTabs(tabWidth).GetLength();
}

int WMacEdLine::SnapColumn(int column, int tabWidth) const
{
    // The round trip moves a column inside a tab to the tab's left edge, and one past the end to
    // the end.
    return IndexToColumn(ColumnToIndex(column, tabWidth), tabWidth);
}

int WMacEdLine::NextCharColumn(int column, int tabWidth) const
{
    int length = DisplayLength(tabWidth);
    if (column >= length)
        return length;
    return IndexToColumn(ColumnToIndex(column, tabWidth) + 1, tabWidth);
}

int WMacEdLine::PrevCharColumn(int column, int tabWidth) const
{
    if (column <= 0)
        return 0;
    // From past the end this reaches the last character. From inside a tab it goes to the
    // character before the tab, not to the tab's own edge.
    return IndexToColumn(ColumnToIndex(column, tabWidth) - 1, tabWidth);
}

int WMacEdLine::NextWordColumn(int column, int tabWidth) const
{
    int length = DisplayLength(tabWidth);
    if (column >= length)
        return length;
    int index = ColumnToIndex(column, tabWidth);
    // Leaves the current word, then the delimiters after it: in "foo  bar", column 1 leads to 5.
    // In the last word the answer is the line's end.
    while (index < GetLength() && !IsWordDelimiter(GetAt(index)))
        ++index;
    while (index < GetLength() && IsWordDelimiter(GetAt(index)))
        ++index;
    return IndexToColumn(index, tabWidth);
}

int WMacEdLine::PrevWordColumn(int column, int tabWidth) const
{
    if (column <= 0)
        return 0;
    int index = ColumnToIndex(column, tabWidth);
    // On an empty line this makes the index -1. The loops below need an index above 0, and
    // IndexToColumn turns -1 into column 0.
    if (index > GetLength() - 1)
        index = GetLength() - 1;
    // Directly behind delimiters, the walk first crosses them to the previous word's last
    // character. In "foo  bar", column 5 goes to index 2 here, and the next loop goes on to 0.
    if (index > 0 && IsWordDelimiter(GetAt(index - 1))) {
        --index;
        while (index > 0 && IsWordDelimiter(GetAt(index)))
            --index;
    }
    while (index > 0 && !IsWordDelimiter(GetAt(index - 1)))
        --index;
    return IndexToColumn(index, tabWidth);
}

namespace {

// The byte range [start, end) of the word a caret at the column selects.
void WordSpan(const WMacEdLine& line, int column, int tabWidth, int& start, int& end)
{
    // Starts one character before the caret, so a caret right behind a word still selects it. In
    // "foo bar", column 3 gives "foo" and column 4 gives "bar". The line must not be empty, which
    // both callers check.
    int j = line.ColumnToIndex(column, tabWidth) - 1;
    if (j < 1)
        j = 0;
    while (j > 0 && !IsWordDelimiter(line.GetAt(j)))
        --j;
    // The walk back stopped on a delimiter, so the word begins one further on. It may be empty
    // when another delimiter or the line's end follows.
    if (IsWordDelimiter(line.GetAt(j)))
        ++j;
    start = j;
    end = j;
    while (end < line.GetLength() && !IsWordDelimiter(line.GetAt(end)))
        ++end;
}

} // namespace

CString WMacEdLine::GetWordAt(int column, int tabWidth) const
{
    if (IsEmpty())
        return CString();
    int start, end;
    WordSpan(*this, column, tabWidth, start, end);
    return CString::Mid(start, end - start);
}

RECT WMacEdLine::GetWordRect(int column, int tabWidth) const
{
    if (IsEmpty())
        return RECT { 0, 0, 0, 0 };
    int start, end;
    WordSpan(*this, column, tabWidth, start, end);
    int left = IndexToColumn(start, tabWidth);
    // Tab is a delimiter, so a word holds none and its byte count equals its width in columns.
    return RECT { left, 0, left + (end - start), 0 };
}

int WMacEdLine::InsertAt(int index, TCHAR ch)
{
    Insert(index, ch);
    return index + 1;
}

TCHAR WMacEdLine::DeleteAt(int column, int tabWidth)
{
    int index = ColumnToIndex(column, tabWidth);
    // Nothing is removed at the end of the line or for a negative column, and 0 tells the caller
    // so.
    if (index < 0 || index >= GetLength())
        return 0;
    TCHAR removed = GetAt(index);
    Delete(index, 1);
    return removed;
}

int WMacEdLine::OverwriteAt(int column, TCHAR ch, int tabWidth)
{
    int index = ColumnToIndex(column, tabWidth);
    // At or past the end nothing is written, and the answer is still the index plus 1.
    if (index >= 0 && index < GetLength())
        SetAt(index, ch);
    return index + 1;
}

void WMacEdLine::ExtractColumns(CString& out, int startColumn, int endColumn, int tabWidth, BOOL bCut)
{
    int first = ColumnToIndex(startColumn, tabWidth);
    int last = ColumnToIndex(endColumn, tabWidth);
    if (first < 0)
        first = 0;
    // Columns in reverse order give an empty piece, and with bCut nothing leaves the line.
    if (last < first)
        last = first;
    out = CString::Mid(first, last - first);
    if (bCut)
        Delete(first, last - first);
}

RECT WMacEdLine::FindInLine(LPCSTR pattern, int column, BOOL bMatchCase, BOOL, BOOL bDown, int tabWidth) const
{
    CString searched = *this;
    CString wanted = pattern;
    if (wanted.IsEmpty())
        return NoMatch();
    // Both strings are copies, so the line keeps its case, and the positions found apply to it as
    // well.
    if (!bMatchCase) {
        searched.MakeUpper();
        wanted.MakeUpper();
    }
    int start = ColumnToIndex(column, tabWidth);
    int found = -1;
    if (bDown) {
        if (start >= GetLength())
            return NoMatch();
        found = FindBytes(searched, wanted, start < 0 ? 0 : start);
    } else {
        if (column == 0)
            return NoMatch();
        // Cutting the text at the column keeps out matches that reach beyond it. Searching "abab
        // ab" upward from column 4 for "ab" looks through "abab", finds 0 and then 2, and answers
        // columns 2 to 4.
        CString before = searched.Left(start);
        for (int at = FindBytes(before, wanted, 0); at >= 0;
             at = FindBytes(before, wanted, at + wanted.GetLength()))
            found = at;
    }
    if (found < 0)
        return NoMatch();
    return RECT { IndexToColumn(found, tabWidth), 0, IndexToColumn(found + wanted.GetLength(), tabWidth), 0 };
}

BOOL WMacEdLine::GetProcedureName(CString& name) const
{
    if (IsEmpty())
        return FALSE;
    CString upper = *this;
    upper.MakeUpper();
    int at = 0;
    while (at < upper.GetLength() && (upper[at] == ' ' || upper[at] == '\t'))
        ++at;
    int keyword;
    // The keyword must be the first word, so "End Sub" is no heading. For "  Sub Foo(x)" the scan
    // starts at 2, the name runs from 6 up to the bracket at 9, and the answer is "FOO".
    if (upper.Mid(at, 8) == "FUNCTION")
        keyword = 8;
    else if (upper.Mid(at, 3) == "SUB")
        keyword = 3;
    else
        return FALSE;
    at += keyword;
    // A word that merely begins with a keyword (SUBTOTAL, FUNCTIONS) heads nothing.
    if (at < upper.GetLength() && !IsWordDelimiter(upper[at]))
        return FALSE;
    while (at < upper.GetLength() && (upper[at] == ' ' || upper[at] == '\t'))
        ++at;
    int end = at;
    while (end < upper.GetLength() && !IsWordDelimiter(upper[end]))
        ++end;
    name = upper.Mid(at, end - at);
    return TRUE;
}

void WMacEdLine::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The explicit length also writes bytes behind a NUL inside the line.
        ar.Write(static_cast<LPCSTR>(*this), UINT(GetLength()));
        ar.Write("\r\n", 2);
        return;
    }
    // Byte by byte, so that nothing past the line leaves the archive.
    struct ArchiveBytes {
        CArchive& ar;
        bool Next(char& byte) { return ar.Read(&byte, 1) == 1; }
    } bytes { ar };
    ReadFrom(bytes);
}
