/*
 * Exercises one editor line in isolation, from its text to what callers see in display columns,
 * where a tab fills the cells up to the next stop. Table tests build a fresh line for each case
 * and compare the result, while the edit test carries one line through a chain of changes, so each
 * step there depends on the text left by the one before. Archive tests run lines through a memory
 * file, and reading relies on the end-of-file flag of the line to know when to stop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/WMacEdLine.h"

namespace {

// The meaning of argument depends on the operation: a character index for IndexToColumn, a display
// column for the others, and unused for DisplayLength.
struct ColumnCase {
    const char* text;
    int tabWidth;
    const char* operation;
    int argument;
    int expected;
};

int Apply(const WMacEdLine& line, const ColumnCase& c)
{
    std::string op = c.operation;
    if (op == "ColumnToIndex")
        return line.ColumnToIndex(c.argument, c.tabWidth);
    if (op == "IndexToColumn")
        return line.IndexToColumn(c.argument, c.tabWidth);
    if (op == "SnapColumn")
        return line.SnapColumn(c.argument, c.tabWidth);
    if (op == "NextCharColumn")
        return line.NextCharColumn(c.argument, c.tabWidth);
    if (op == "PrevCharColumn")
        return line.PrevCharColumn(c.argument, c.tabWidth);
    if (op == "NextWordColumn")
        return line.NextWordColumn(c.argument, c.tabWidth);
    if (op == "PrevWordColumn")
        return line.PrevWordColumn(c.argument, c.tabWidth);
    if (op == "DisplayLength")
        return line.DisplayLength(c.tabWidth);
    // The failure is recorded separately, since the 0 returned below could equal the expected
    // value and hide a misspelt operation.
    ADD_FAILURE() << "unknown operation " << op;
    return 0;
}

TEST(ScriptLine, ColumnsWordsAndCaretSteps)
{
    // In "a\tb" with width 4, a is column 0, the tab covers 1 to 3 and b is column 4, giving
    // length 5. Column 2 therefore maps to index 1 and snaps back to column 1. Columns past the
    // end give the text length, 3, while a negative column stays -1. Word steps pass over blanks
    // and punctuation: from 0 in "x = foo(bar)" the next word is at 4.
    const ColumnCase cases[] = {
        { "a\tb", 4, "IndexToColumn", 2, 4 },
        { "a\tb", 4, "ColumnToIndex", 2, 1 },
        { "a\tb", 4, "ColumnToIndex", 4, 2 },
        { "a\tb", 4, "ColumnToIndex", 99, 3 },
        { "a\tb", 4, "ColumnToIndex", -1, -1 },
        { "a\tb", 4, "SnapColumn", 3, 1 },
        { "a\tb", 4, "NextCharColumn", 1, 4 },
        { "a\tb", 4, "NextCharColumn", 5, 5 },
        { "a\tb", 4, "PrevCharColumn", 4, 1 },
        { "a\tb", 4, "PrevCharColumn", 0, 0 },
        { "a\tb", 4, "DisplayLength", 0, 5 },
        { "\t", 4, "DisplayLength", 0, 4 },
        { "\t\t", 3, "DisplayLength", 0, 6 },
        { "abc", 4, "IndexToColumn", 0, 0 },
        { "abc", 4, "IndexToColumn", -2, 0 },
        { "x = foo(bar)", 4, "NextWordColumn", 0, 4 },
        { "x = foo(bar)", 4, "NextWordColumn", 5, 8 },
        { "x = foo(bar)", 4, "NextWordColumn", 12, 12 },
        { "ab cd", 4, "PrevWordColumn", 5, 3 },
        { "ab cd", 4, "PrevWordColumn", 3, 0 },
        { "abcd", 4, "PrevWordColumn", 2, 0 },
        { "", 4, "PrevWordColumn", 3, 0 },
        { "ab  cd", 4, "PrevWordColumn", 4, 0 },
    };
    for (const ColumnCase& c : cases)
        EXPECT_EQ(Apply(WMacEdLine(c.text), c), c.expected)
            << c.operation << "(" << c.argument << ") on \"" << c.text << "\" with tab width " << c.tabWidth;
}

TEST(ScriptLine, TabsExpandToTheNextStopStrictlyRight)
{
    // The a fills column 0, so the tab becomes three blanks up to column 4. In "abcd\t" the tab
    // already sits on a stop and still advances, by four blanks to column 8.
    WMacEdLine line("a\tb");
    line.m_bBreakpoint = 1;
    WMacEdLine expanded = line.ExpandTabs(4);
    EXPECT_STREQ(expanded, "a   b");
    EXPECT_EQ(expanded.m_bBreakpoint, 1);
    EXPECT_STREQ(WMacEdLine("\tx").ExpandTabs(4), "    x");
    EXPECT_STREQ(WMacEdLine("abcd\t").ExpandTabs(4), "abcd    ");
}

TEST(ScriptLine, WordAtTheCaret)
{
    struct Case {
        const char* text;
        int column;
        const char* word;
        // Display column where the word begins, or the caret column itself when no word is found.
        // A caret just behind a word still finds it, as column 3 of "abc def" does.
        int left;
    } cases[] = {
        { "abc def", 3, "abc", 0 },
        { "abc def", 4, "def", 4 },
        { "(abc", 1, "abc", 1 },
        { "(abc", 0, "abc", 1 },
        { "a  b", 2, "", 2 },
        { "", 0, "", 0 },
        { "\tname = 1", 6, "name", 4 },
    };
    for (const Case& c : cases) {
        WMacEdLine line(c.text);
        EXPECT_STREQ(line.GetWordAt(c.column, 4), c.word) << c.text << " at " << c.column;
        RECT rect = line.GetWordRect(c.column, 4);
        EXPECT_EQ(rect.left, c.left) << c.text << " at " << c.column;
        // The right edge is exclusive. Adding the character count works because the words hold no
        // tabs, so each character takes one column.
        EXPECT_EQ(rect.right, c.left + int(std::string(c.word).size()));
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.bottom, 0);
    }
}

TEST(ScriptLine, EditsAtColumns)
{
    WMacEdLine line("a\tbc");
    line.m_bBreakpoint = 1;
    EXPECT_EQ(line.DeleteAt(2, 4), '\t') << "a column inside a tab names the tab";
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(line.OverwriteAt(1, 'X', 4), 2);
    EXPECT_STREQ(line, "aXc");
    // The result is the character index after the insertion, 1, and not the display column, which
    // would be 4 behind the tab.
    EXPECT_EQ(line.InsertAt(0, '\t'), 1);
    EXPECT_STREQ(line, "\taXc");
    // The tab takes four columns and "aXc" three, so column 7 is the end of the line.
    EXPECT_EQ(line.DeleteAt(7, 4), 0) << "nothing at the end";
    EXPECT_EQ(line.m_bBreakpoint, 1) << "edits keep the flags";

    CString out;
    // The end column is exclusive: 4 to 6 takes the characters at 4 and 5. FALSE copies them,
    // while TRUE below also cuts them from the line.
    line.ExtractColumns(out, 4, 6, 4, FALSE);
    EXPECT_STREQ(out, "aX");
    EXPECT_STREQ(line, "\taXc");
    line.ExtractColumns(out, 0, 5, 4, TRUE);
    EXPECT_STREQ(out, "\ta");
    EXPECT_STREQ(line, "Xc");

    line = "new text";
    EXPECT_EQ(line.m_bBreakpoint, 1) << "assigning text keeps the flags";
    EXPECT_EQ(line.Left(3).m_bBreakpoint, 0) << "pieces start with clear flags";
    EXPECT_EQ((line + "x").m_bBreakpoint, 0);
}

TEST(ScriptLine, SearchWithinTheLine)
{
    // A downward match may start at the given column, but an upward one must end at or before it:
    // in "\tx = x" the second x covers 8 to 9, so it is found from 9 and missed from 8. Upward
    // from 3 in "aaa" the answer is 0 to 2, not the overlapping 1 to 3. An empty pattern matches
    // nothing.
    struct Case {
        const char* text;
        const char* pattern;
        int column;
        BOOL matchCase;
        BOOL down;
        int left;
        int right;
    } cases[] = {
        { "aaa", "aa", 3, TRUE, FALSE, 0, 2 },
        { "aaa", "aa", 0, TRUE, TRUE, 0, 2 },
        { "aaa", "aa", 1, TRUE, TRUE, 1, 3 },
        { "aaa", "aa", 0, TRUE, FALSE, -1, -1 },
        { "aaa", "a", 3, TRUE, TRUE, -1, -1 },
        { "Dim x", "DIM", 0, FALSE, TRUE, 0, 3 },
        { "Dim x", "DIM", 0, TRUE, TRUE, -1, -1 },
        { "\tx = x", "x", 9, TRUE, FALSE, 8, 9 },
        { "\tx = x", "x", 8, TRUE, FALSE, 4, 5 },
        { "ab ab", "ab", 4, TRUE, FALSE, 0, 2 },
        { "abc", "", 0, TRUE, TRUE, -1, -1 },
        { "\xe9t\xe9", "\xc9T", 0, FALSE, TRUE, 0, 2 },
    };
    for (const Case& c : cases) {
        RECT found = WMacEdLine(c.text).FindInLine(c.pattern, c.column, c.matchCase, FALSE, c.down, 4);
        EXPECT_EQ(found.left, c.left) << c.pattern << " in " << c.text << " from " << c.column;
        EXPECT_EQ(found.right, c.right) << c.pattern << " in " << c.text << " from " << c.column;
        // A miss sets all four edges to -1, so a caller can test any of them.
        EXPECT_EQ(found.top, c.left < 0 ? -1 : 0);
        EXPECT_EQ(found.bottom, c.left < 0 ? -1 : 0);
    }
}

TEST(ScriptLine, ProcedureHeaders)
{
    // Case and leading blanks don't matter, but the keyword must stand alone, which rules out
    // SUBTOTAL. A bare FUNCTION counts as a header with an empty name.
    struct Case {
        const char* text;
        BOOL isHeader;
        const char* name;
    } cases[] = {
        { "   Sub Main()", TRUE, "MAIN" },
        { "\tfunction Area(w, h)", TRUE, "AREA" },
        { "FUNCTION", TRUE, "" },
        { "SUB\tx", TRUE, "X" },
        { "END FUNCTION", FALSE, "" },
        { "SUBTOTAL = 5", FALSE, "" },
        { "FUNCTIONS = 1", FALSE, "" },
        { "", FALSE, "" },
        { "' Sub Main", FALSE, "" },
    };
    for (const Case& c : cases) {
        // The preset text shows that the bare FUNCTION case really stores an empty name.
        CString name = "unchanged";
        EXPECT_EQ(WMacEdLine(c.text).GetProcedureName(name), c.isHeader) << c.text;
        if (c.isHeader) {
            EXPECT_STREQ(name, c.name) << c.text;
        }
    }
}

std::vector<WMacEdLine> ReadLines(const std::string& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    // Writing leaves the position at the end, where the archive would find nothing to read.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    std::vector<WMacEdLine> lines;
    for (;;) {
        WMacEdLine line;
        line.Serialize(ar);
        lines.push_back(line);
        // The flag is tested after the line is stored, so even an empty file yields one line.
        if (line.m_bEndOfFile)
            return lines;
    }
}

TEST(ScriptLine, ReadsLinesOfAFile)
{
    // A line feed ends a line and carriage returns are dropped wherever they stand, so "a\rb\n"
    // reads as "ab". A final line break leaves one more, empty line.
    struct Case {
        std::string bytes;
        std::vector<std::string> lines; // the last one read with the end-of-file flag
    } cases[] = {
        { "ab\r\ncd", { "ab", "cd" } },
        { "ab\r\ncd\r\n", { "ab", "cd", "" } },
        { "\r\r\n", { "", "" } },
        { "a\rb\n\nc", { "ab", "", "c" } },
        { "", { "" } },
        { std::string(300, 'x') + "\r\n", { std::string(300, 'x'), "" } },
        { "caf\xe9\t\x80\r\n", { "caf\xe9\t\x80", "" } },
    };
    for (const Case& c : cases) {
        std::vector<WMacEdLine> lines = ReadLines(c.bytes);
        // A fatal check, because the loop below indexes both vectors with the same i.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.bytes;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(std::string(lines[i], lines[i].GetLength()), c.lines[i]) << c.bytes << " line " << i;
            EXPECT_EQ(lines[i].m_bEndOfFile, i + 1 == lines.size()) << c.bytes << " line " << i;
        }
    }
}

TEST(ScriptLine, WritesTheTextAndCrLf)
{
    CMemFile file;
    {
        // The inner block destroys the archive, which flushes its buffer into the file before the
        // length is taken.
        CArchive ar(&file, CArchive::store);
        WMacEdLine("x").Serialize(ar);
        WMacEdLine("").Serialize(ar);
        WMacEdLine("\t\xe9").Serialize(ar);
    }
    std::string bytes(file.GetLength(), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    EXPECT_EQ(bytes, "x\r\n\r\n\t\xe9\r\n");
}

TEST(ScriptLine, ANulByteIsACharacterLikeAnyOther)
{
    // The explicit length keeps the text from ending at the first NUL. The columns are NUL 0, tab
    // 1 to 3, x 4, NUL 5 and x 6, so the line is 7 wide.
    WMacEdLine line(CString("\0\tx\0x", 5));
    EXPECT_EQ(line.DisplayLength(4), 7);
    EXPECT_EQ(line.IndexToColumn(5, 4), 7);
    RECT found = line.FindInLine("x", 0, TRUE, FALSE, TRUE, 4);
    EXPECT_EQ(found.left, 4);
    found = line.FindInLine("x", 7, TRUE, FALSE, FALSE, 4);
    EXPECT_EQ(found.left, 6) << "the search goes on past the NUL";
}

} // namespace
