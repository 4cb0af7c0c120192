/*
 * Checks the script document by itself, without a view: loading and saving, edits, undo records,
 * breakpoints, searches and lookups. A test fills the document with lines, calls a method with a
 * column and a line, and compares the returned caret or range and the text read back by TextOf.
 * Columns count screen cells, with tabs 4 wide, so one may lie inside a tab. Message boxes are
 * collected in App().m_boxes and answered by App().m_answer, which lets a test check both the
 * question and the effect of the reply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "editor/EditorIds.h"
#include "editor/WMacEdDoc.h"

using namespace editor_test;
using Lines = std::vector<std::string>;

namespace {

class ScriptDocument : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The document is a member of the fixture, so MFC must not delete it when it closes.
        m_doc.m_bAutoDelete = FALSE;
        // The expected columns in the tables below depend on this width.
        m_doc.SetTabWidth(4);
    }
    WMacEdDoc m_doc;
};

// Loads each file, saves it under another name and loads the result again. Saving ends each line
// with CR LF, the last one included, whatever the input used. A final line break does not start
// another line: "a" with three breaks is three lines, not four. An empty file becomes one empty
// line and is therefore saved as a single CR LF. The 300-character line shows that the limit on
// typed lines does not apply to loading.
TEST_F(ScriptDocument, LoadsAndSavesScriptFiles)
{
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
        std::string saved;
    } cases[] = {
        { "CR LF", "ab\r\ncd", { "ab", "cd" }, "ab\r\ncd\r\n" },
        { "final CR LF", "ab\r\ncd\r\n", { "ab", "cd" }, "ab\r\ncd\r\n" },
        { "LF only", "ab\ncd\n\nef", { "ab", "cd", "", "ef" }, "ab\r\ncd\r\n\r\nef\r\n" },
        { "empty file", "", { "" }, "\r\n" },
        { "stray CR", "a\rb\r\r\n", { "ab" }, "ab\r\n" },
        { "blank lines at the end", "a\r\n\r\n\r\n", { "a", "", "" }, "a\r\n\r\n\r\n" },
        { "code page 1252", "caf\xe9 \x80\x9f\xff\r\n", { "caf\xe9 \x80\x9f\xff" },
            "caf\xe9 \x80\x9f\xff\r\n" },
        { "long line", std::string(300, 'y') + "\r\nz\r\n", { std::string(300, 'y'), "z" },
            std::string(300, 'y') + "\r\nz\r\n" },
    };
    for (const Case& c : cases) {
        // The file is written from the host side and then opened through drive D:, so the test
        // controls its exact bytes.
        WriteHost("IN.QVB", c.bytes);
        ASSERT_TRUE(m_doc.OnOpenDocument("D:\\IN.QVB")) << c.what;
        EXPECT_EQ(TextOf(m_doc), c.lines) << c.what;
        EXPECT_FALSE(m_doc.IsModified()) << c.what;
        ASSERT_TRUE(m_doc.OnSaveDocument("D:\\OUT.QVB")) << c.what;
        EXPECT_EQ(ReadHost("OUT.QVB"), c.saved) << c.what;
        // GetText must give the same bytes as the saved file, line ends included.
        EXPECT_EQ(std::string(m_doc.GetText()), c.saved) << c.what;
        ASSERT_TRUE(m_doc.OnOpenDocument("D:\\OUT.QVB")) << c.what;
        EXPECT_EQ(TextOf(m_doc), c.lines) << c.what << ": the saved file reads back the same";
    }
    // Checked once after the loop: none of the loads and saves may have shown a message.
    EXPECT_TRUE(App().m_boxes.empty());
}

// A document whose saving fails half way, as a full disk would.
class FailingDocument : public WMacEdDoc {
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.Write("partial", 7);
            // Pushes the bytes out of the archive's buffer, so that the file being written already
            // has content when the exception comes.
            ar.Flush();
            AfxThrowFileException(CFileException::diskFull);
        }
        // Loading is left to the real document, because the test must open the file before it can
        // fail to save it.
        WMacEdDoc::Serialize(ar);
    }
};

TEST_F(ScriptDocument, AFailedSaveReportsAndKeepsTheOldFile)
{
    WriteHost("KEEP.QVB", "old\r\ntext\r\n");
    FailingDocument doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.OnOpenDocument("D:\\KEEP.QVB"));
    // Makes the document differ from its file, so that the modified flag has something to keep
    // after the failed save.
    doc.InsertChar(0, 0, 'x');
    EXPECT_FALSE(doc.OnSaveDocument("D:\\KEEP.QVB"));
    EXPECT_EQ(ReadHost("KEEP.QVB"), "old\r\ntext\r\n");
    EXPECT_EQ(App().m_boxes.size(), 1u) << "the failure is reported";
    EXPECT_TRUE(doc.IsModified());
    // Counts the plain files in the test's directory. KEEP.QVB is the one expected; a second would
    // be a temporary file that the failed save did not remove.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_root))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "no work file is left beside it";
}

TEST_F(ScriptDocument, TheSaveCommandWritesTheScript)
{
    WriteHost("CMD.QVB", "a\n");
    ASSERT_TRUE(m_doc.OnOpenDocument("D:\\CMD.QVB"));
    // In MFC, OnOpenDocument does not store the path, so it is set here for the save command to
    // find. FALSE keeps it out of the recent files list.
    m_doc.SetPathName("D:\\CMD.QVB", FALSE);
    m_doc.InsertChar(1, 0, 'b');
    // Sends the command through the document's own routing, as a menu would, and not by calling
    // the save method.
    EXPECT_TRUE(m_doc.OnCmdMsg(ID_SCRIPT_SAVE, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(ReadHost("CMD.QVB"), "ab\r\n");
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(ScriptDocument, EnterSplitsAndBackspaceJoins)
{
    Fill(m_doc, { "abcd", "ef" });
    // Clears the flag, so that the check below speaks for the split alone.
    m_doc.SetModifiedFlag(FALSE);
    POINT caret = m_doc.InsertChar(2, 0, '\r');
    EXPECT_EQ(TextOf(m_doc), (Lines { "ab", "cd", "ef" }));
    EXPECT_EQ(caret.x, 0);
    EXPECT_EQ(caret.y, 1);
    EXPECT_TRUE(m_doc.IsModified());

    // Backspace at column 0 joins the line to the one above. The caret goes to the seam, column 2,
    // where "ab" ended.
    caret = m_doc.DeleteChar(0, 1, TRUE);
    EXPECT_EQ(TextOf(m_doc), (Lines { "abcd", "ef" }));
    EXPECT_EQ(caret.x, 2);
    EXPECT_EQ(caret.y, 0);

    // Column 4 is the end of "abcd", so the forward delete removes the line break and pulls up
    // "ef".
    caret = m_doc.DeleteChar(4, 0, FALSE);
    EXPECT_EQ(TextOf(m_doc), (Lines { "abcdef" })) << "forward delete at a line's end joins";
    caret = m_doc.DeleteChar(6, 0, FALSE);
    EXPECT_EQ(TextOf(m_doc), (Lines { "abcdef" }))
        << "forward delete at the end of the last line does nothing";
    EXPECT_EQ(caret.x, 6);
}

// The caret to return is part of each edit's contract. In "a\tb" the tab covers columns 1 to 3 and
// b stands at 4. An insert at column 3 therefore goes before the tab and returns 2, and a delete
// at column 2 removes the whole tab and returns its start, 1. A column past the end counts as the
// end. Overtyping a tab or Enter moves the caret without changing the text, except that Enter on
// the last line adds a line.
TEST_F(ScriptDocument, CharacterEditsAnswerTheCaret)
{
    struct Case {
        const char* what;
        Lines before;
        char edit; // i insert, o overtype, b backspace, d delete
        int column;
        int line;
        char ch;
        Lines after;
        POINT caret;
    } cases[] = {
        { "insert", { "ac" }, 'i', 1, 0, 'b', { "abc" }, { 2, 0 } },
        { "insert a tab", { "ab" }, 'i', 1, 0, '\t', { "a\tb" }, { 4, 0 } },
        { "insert inside a tab goes before it", { "a\tb" }, 'i', 3, 0, 'x', { "ax\tb" }, { 2, 0 } },
        { "insert past the end appends", { "ab" }, 'i', 9, 0, 'c', { "abc" }, { 3, 0 } },
        { "overtype", { "abc" }, 'o', 1, 0, 'X', { "aXc" }, { 2, 0 } },
        { "overtype at the end appends", { "ab" }, 'o', 5, 0, 'c', { "abc" }, { 3, 0 } },
        { "overtype tab moves", { "abcdef" }, 'o', 1, 0, '\t', { "abcdef" }, { 4, 0 } },
        { "overtype Enter on the last line appends a line", { "ab", "cd" }, 'o', 1, 1, '\r',
            { "ab", "cd", "" }, { 0, 2 } },
        { "overtype Enter elsewhere moves", { "ab", "cd" }, 'o', 1, 0, '\r', { "ab", "cd" }, { 0, 1 } },
        { "overtype past the last line", { "ab" }, 'o', 1, 3, 'x', { "ab" }, { 0, 0 } },
        { "backspace over a tab", { "a\tb" }, 'b', 4, 0, 0, { "ab" }, { 1, 0 } },
        { "delete a tab", { "a\tb" }, 'd', 2, 0, 0, { "ab" }, { 1, 0 } },
    };
    for (const Case& c : cases) {
        // Each case starts from its own text, so an earlier edit cannot affect it.
        Fill(m_doc, c.before);
        POINT caret {};
        if (c.edit == 'i')
            caret = m_doc.InsertChar(c.column, c.line, c.ch);
        else if (c.edit == 'o')
            caret = m_doc.OvertypeChar(c.column, c.line, c.ch);
        else
            caret = m_doc.DeleteChar(c.column, c.line, c.edit == 'b');
        EXPECT_EQ(TextOf(m_doc), c.after) << c.what;
        EXPECT_EQ(caret.x, c.caret.x) << c.what;
        EXPECT_EQ(caret.y, c.caret.y) << c.what;
    }
}

// A refused character leaves the text and caret alone, shows one box and adds no undo record.
TEST_F(ScriptDocument, LinesStopGrowingAtTheWidthLimit)
{
    Fill(m_doc, { std::string(255, 'a') });
    POINT caret = m_doc.InsertChar(3, 0, 'b');
    EXPECT_EQ(caret.x, 3);
    EXPECT_EQ(TextOf(m_doc)[0], std::string(255, 'a'));
    ASSERT_EQ(App().m_boxes.size(), 1u);
    EXPECT_EQ(App().m_boxes[0].prompt, "A line can hold at most 255 characters.");
    EXPECT_EQ(m_doc.GetUndoCount(), 0);

    // A split makes lines shorter, so it is allowed at the limit: 255 characters become 100 and
    // 155.
    m_doc.InsertChar(100, 0, '\r');
    EXPECT_EQ(TextOf(m_doc), (Lines { std::string(100, 'a'), std::string(155, 'a') }))
        << "Enter still splits a line at the limit";

    // The box count at the end of the test must cover the two InsertText calls alone.
    App().m_boxes.clear();
    Fill(m_doc, { "ab" });
    // One character before the caret and 253 new ones make 254 columns, which is just accepted;
    // with the "b" behind them the line is 255 long.
    std::string wide(253, 'w');
    m_doc.InsertText(1, 0, wide.c_str());
    EXPECT_EQ(TextOf(m_doc), (Lines { "a" + wide + "b" })) << "the text after the caret is not counted";
    // The piece that is too wide comes after a line break, and the text must stay unchanged, so
    // the insertion is refused as a whole and the break is not applied either.
    m_doc.InsertText(0, 0, ("\r\n" + std::string(255, 'v')).c_str());
    EXPECT_EQ(TextOf(m_doc), (Lines { "a" + wide + "b" })) << "a piece wider than 254 columns is refused";
    EXPECT_EQ(App().m_boxes.size(), 1u);
}

TEST_F(ScriptDocument, InsertTextSplitsAtLineBreaks)
{
    struct Case {
        const char* what;
        const char* text;
        Lines after;
        POINT caret;
    } cases[] = {
        { "CR LF", "1\r\n2\r\n3", { "ab1", "2", "3cd" }, { 1, 2 } },
        { "LF only keeps every character", "1\n2\n3", { "ab1", "2", "3cd" }, { 1, 2 } },
        { "a final line break", "xy\r\n", { "abxy", "cd" }, { 0, 1 } },
        { "one line", "x\ty", { "abx\tycd" }, { 5, 0 } },
        { "lone CR", "x\ry", { "abxycd" }, { 4, 0 } },
    };
    for (const Case& c : cases) {
        Fill(m_doc, { "abcd" });
        POINT caret = m_doc.InsertText(2, 0, c.text);
        EXPECT_EQ(TextOf(m_doc), c.after) << c.what;
        EXPECT_EQ(caret.x, c.caret.x) << c.what;
        EXPECT_EQ(caret.y, c.caret.y) << c.what;
    }
}

// A range is start column, start line, end column, end line, and the end is not included: columns
// 1 to 4 of "second" give "eco". From the end of one line to column 0 of the next, it holds just
// the line break.
TEST_F(ScriptDocument, RangesAreCopiedAndCut)
{
    Fill(m_doc, { "first", "second", "third", "fourth" });
    EXPECT_STREQ(m_doc.CopyRange(2, 0, 3, 2), "rst\r\nsecond\r\nthi");
    EXPECT_STREQ(m_doc.CopyRange(1, 1, 4, 1), "eco");
    EXPECT_STREQ(m_doc.CopyRange(5, 0, 0, 1), "\r\n");
    // Copying must leave no trace: no modified flag and no undo record.
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetUndoCount(), 0);

    // Cuts the same range that was copied above. What remains of the first and third lines, "fi"
    // and "rd", is joined into "fird".
    EXPECT_STREQ(m_doc.CutRange(2, 0, 3, 2), "rst\r\nsecond\r\nthi");
    EXPECT_EQ(TextOf(m_doc), (Lines { "fird", "fourth" }));
    EXPECT_EQ(m_doc.GetUndoCount(), 1) << "the join is part of the one record";
    m_doc.DeleteRange(4, 0, 0, 1);
    EXPECT_EQ(TextOf(m_doc), (Lines { "firdfourth" }));
}

TEST_F(ScriptDocument, LineBlocksIndentAndComment)
{
    Fill(m_doc, { "l0", "l1", "l2", "l3", "l4", "l5" });
    EXPECT_TRUE(m_doc.IndentLines(0, 2, 0, 5, TRUE));
    EXPECT_EQ(TextOf(m_doc), (Lines { "l0", "l1", "\tl2", "\tl3", "\tl4", "l5" }));
    m_doc.Undo();
    EXPECT_EQ(TextOf(m_doc), (Lines { "l0", "l1", "l2", "l3", "l4", "l5" }));

    EXPECT_FALSE(m_doc.IndentLines(0, 0, 2, 1, FALSE)) << "nothing to unindent";
    // The range starts and ends at column 1, but the comment mark still goes to the start of both
    // lines.
    EXPECT_TRUE(m_doc.CommentLines(1, 1, 1, 2, TRUE));
    EXPECT_EQ(TextOf(m_doc), (Lines { "l0", "'l1", "'l2", "l3", "l4", "l5" }));
    EXPECT_TRUE(m_doc.CommentLines(0, 0, 2, 2, FALSE));
    EXPECT_EQ(TextOf(m_doc), (Lines { "l0", "l1", "l2", "l3", "l4", "l5" }));
}

// Tries the same question with both answers: Cancel must keep text, caret and run as they were,
// while OK stops the run and lets the edit through.
TEST_F(ScriptDocument, ARunningScriptAsksBeforeItIsEdited)
{
    Fill(m_doc, { "ab" });
    m_doc.SetRunActive(TRUE);
    App().m_answer = IDCANCEL;
    POINT caret = m_doc.InsertChar(1, 0, 'x');
    EXPECT_EQ(caret.x, 1);
    EXPECT_EQ(TextOf(m_doc), (Lines { "ab" }));
    ASSERT_EQ(App().m_boxes.size(), 1u);
    EXPECT_EQ(App().m_boxes[0].prompt, "The script is running. Stop it to change the text?");
    // The second button is the default, so pressing Enter by habit cancels and does not stop the
    // script.
    EXPECT_EQ(App().m_boxes[0].type, UINT(MB_OKCANCEL | MB_DEFBUTTON2));
    EXPECT_TRUE(m_doc.IsRunActive());

    EXPECT_TRUE(m_doc.IndentLines(0, 0, 1, 0, TRUE)) << "line blocks do not ask";
    EXPECT_EQ(App().m_boxes.size(), 1u);

    App().m_answer = IDOK;
    // The indenting above made the text "\tab". Column 4 is the first one after the tab, so "a" is
    // deleted.
    m_doc.DeleteChar(4, 0, FALSE);
    EXPECT_EQ(TextOf(m_doc), (Lines { "\tb" }));
    EXPECT_FALSE(m_doc.IsRunActive()) << "OK stops the run";
}

TEST_F(ScriptDocument, BreakpointsAreCountedNotEdits)
{
    Fill(m_doc, { "a", "b", "c" });
    m_doc.SetModifiedFlag(FALSE);
    EXPECT_TRUE(m_doc.ToggleBreakpoint(1));
    EXPECT_TRUE(m_doc.ToggleBreakpoint(2));
    EXPECT_FALSE(m_doc.ToggleBreakpoint(2));
    EXPECT_TRUE(m_doc.ToggleBreakpoint(0));
    EXPECT_EQ(m_doc.GetBreakpointCount(), 2);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetUndoCount(), 0);
    m_doc.DeleteChar(0, 1, TRUE);
    EXPECT_EQ(m_doc.GetBreakpointCount(), 2) << "removing a line keeps the count";
    m_doc.ClearBreakpoints();
    EXPECT_EQ(m_doc.GetBreakpointCount(), 0);
    // Looks at the flag of each line too, since a count of 0 alone would not show that the lines
    // were cleared.
    for (int i = 0; i < m_doc.GetLineCount(); ++i)
        EXPECT_FALSE(m_doc.GetLine(i)->m_bBreakpoint);
}

TEST_F(ScriptDocument, FindsTextWithoutWrapping)
{
    Fill(m_doc, { "dim a", "x = a", "", "A = 2" });
    struct Case {
        const char* text;
        int column;
        int line;
        BOOL matchCase;
        BOOL down;
        RECT found;
    } cases[] = {
        { "a", 0, 0, TRUE, TRUE, { 4, 0, 5, 0 } },
        { "a", 5, 0, TRUE, TRUE, { 4, 1, 5, 1 } },
        { "a", 5, 1, TRUE, TRUE, { -1, -1, -1, -1 } },
        { "a", 5, 1, FALSE, TRUE, { 0, 3, 1, 3 } },
        { "a", 0, 3, FALSE, FALSE, { 4, 1, 5, 1 } },
        { "dim", 0, 3, TRUE, FALSE, { 0, 0, 3, 0 } },
        { "DIM", 2, 3, TRUE, FALSE, { -1, -1, -1, -1 } },
        { "DIM", 2, 3, FALSE, FALSE, { 0, 0, 3, 0 } },
    };
    for (const Case& c : cases) {
        RECT found = m_doc.FindText(c.text, c.column, c.line, c.matchCase, FALSE, c.down);
        EXPECT_EQ(found.left, c.found.left) << c.text << " from " << c.column << "," << c.line;
        EXPECT_EQ(found.top, c.found.top) << c.text << " from " << c.column << "," << c.line;
        EXPECT_EQ(found.right, c.found.right) << c.text << " from " << c.column << "," << c.line;
        EXPECT_EQ(found.bottom, c.found.bottom) << c.text << " from " << c.column << "," << c.line;
    }
}

TEST_F(ScriptDocument, FunctionNamesAndWords)
{
    Fill(m_doc, { "FUNCTION Top()", "x = 1", "END FUNCTION", "Sub Second", "\ttotal = x", "End Sub" });
    EXPECT_STREQ(m_doc.GetFunctionName(0), "(MAIN)") << "line 0 is the top level even on a header";
    EXPECT_STREQ(m_doc.GetFunctionName(1), "TOP");
    EXPECT_STREQ(m_doc.GetFunctionName(3), "SECOND");
    EXPECT_STREQ(m_doc.GetFunctionName(5), "SECOND");
    Fill(m_doc, { "x = 1", "y = 2" });
    EXPECT_STREQ(m_doc.GetFunctionName(1), "(MAIN)");

    Fill(m_doc, { "\ttotal = x" });
    // The tab covers columns 0 to 3, so "total" stands at 4 to 8 and column 6 is inside it. The
    // range ends at 9, one past the last letter.
    EXPECT_STREQ(m_doc.GetWordAt(6, 0), "total");
    RECT word = m_doc.GetWordRange(6, 0);
    EXPECT_EQ(word.left, 4);
    EXPECT_EQ(word.top, 0);
    EXPECT_EQ(word.right, 9);
    EXPECT_EQ(word.bottom, 0);
}

// The block runs from column 0 of the Begin line to the end of the End line; "End Dialog" has ten
// characters, hence the 10. A caret on either of these two lines counts as inside. Outside a block
// the answer is an empty range at the caret, such as 3,4 to 3,4. Capitals make no difference.
TEST_F(ScriptDocument, FindsTheDialogBlockAroundTheCaret)
{
    Fill(m_doc,
        { "x = 1", "Begin Dialog D 10, 10", "  OKButton 1, 1, 40, 14", "End Dialog", "y = 2",
            "BEGIN DIALOG E 0, 0", "END DIALOG" });
    struct Case {
        int line;
        RECT block;
    } cases[] = {
        { 2, { 0, 1, 10, 3 } },
        { 3, { 0, 1, 10, 3 } },
        { 1, { 0, 1, 10, 3 } },
        { 4, { 3, 4, 3, 4 } },
        { 0, { 3, 0, 3, 0 } },
        { 6, { 0, 5, 10, 6 } },
    };
    for (const Case& c : cases) {
        RECT block = m_doc.FindDialogBlock(3, c.line);
        EXPECT_EQ(block.left, c.block.left) << "caret on line " << c.line;
        EXPECT_EQ(block.top, c.block.top) << "caret on line " << c.line;
        EXPECT_EQ(block.right, c.block.right) << "caret on line " << c.line;
        EXPECT_EQ(block.bottom, c.block.bottom) << "caret on line " << c.line;
    }
}

TEST_F(ScriptDocument, TheFirstUntouchedUntitledDocumentCloses)
{
    // On the heap and with automatic deletion left on, because the last call deletes the document.
    // Nothing may use the pointer after that.
    auto* doc = new WMacEdDoc;
    doc->SetTitle("Script2");
    doc->CloseIfUntitled();
    EXPECT_STREQ(doc->GetTitle(), "Script2") << "only the first untitled document";
    doc->SetTitle("Script1");
    // The title now fits, so the modified flag alone keeps the document open.
    doc->SetModifiedFlag();
    doc->CloseIfUntitled();
    EXPECT_STREQ(doc->GetTitle(), "Script1") << "a changed one stays";
    doc->SetModifiedFlag(FALSE);
    doc->CloseIfUntitled(); // deletes the document
}

} // namespace
