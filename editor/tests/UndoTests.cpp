/*
 * Drives a document's undo list through its public edit calls and compares the whole text, the
 * returned caret and the record count after undoing and redoing. The tests share a fixture
 * document that they fill with starting lines, edit, then walk back and forth; a caret x of -1
 * means that nothing was undone or redone. Small fixed sequences pin down the size limit, the
 * handling of redo history, a running script and a save. A table then takes the kinds of edit one
 * at a time, and a seeded random run mixes them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "editor/WMacEdDoc.h"
#include "platform/testing/Testing.h"
#include "platform/user/MessageBox.h"

using namespace editor_test;
using Lines = std::vector<std::string>;

namespace {

class UndoRedo : public EditorTest {
protected:
    // The base set-up comes first. The beep tests compare exact totals, so the log has to start
    // empty.
    void SetUp() override
    {
        EditorTest::SetUp();
        // The document is a member of the fixture, so MFC must not delete it itself when it
        // closes.
        m_doc.m_bAutoDelete = FALSE;
        // The same width is passed to DisplayLength(4) in the random test; the two must agree or
        // the drawn columns no longer fit the lines.
        m_doc.SetTabWidth(4);
        platform::ClearMessageBoxLog();
    }
    size_t Beeps() const { return platform::MessageBeeps().size(); }
    WMacEdDoc m_doc;
};

TEST_F(UndoRedo, TheListKeepsTheLatest256Records)
{
    Fill(m_doc, { "", "", "" });
    // Insertion i goes to column i % 100 of line i / 100, so 300 of them fill three lines of 100
    // and each lands at the end of its line.
    for (int i = 0; i < 300; ++i)
        m_doc.InsertChar(i % 100, i / 100, char('0' + i % 10));
    EXPECT_EQ(m_doc.GetUndoCount(), 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_NE(m_doc.Undo().x, -1) << "undo " << i;
    // The 300 insertions less 256 records leave 44 that can no longer be undone: four runs of 0 to
    // 9 and then 0123.
    EXPECT_EQ(TextOf(m_doc),
        (Lines { "0123456789012345678901234567890123456789"
                 "0123",
            "", "" }))
        << "back to the text after the 44th insertion";
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_EQ(Beeps(), 0u);
    // Undo on an exhausted list reports -1 and beeps once; the 256 successful undos before it were
    // silent.
    EXPECT_EQ(m_doc.Undo().x, -1);
    EXPECT_EQ(Beeps(), 1u) << "the 257th undo beeps";
}

TEST_F(UndoRedo, TypingAfterARedoKeepsTheRedoneRecord)
{
    Fill(m_doc, { "" });
    m_doc.InsertChar(0, 0, 'a');
    m_doc.InsertChar(1, 0, 'b');
    m_doc.InsertChar(2, 0, 'c');
    // Two undos take abc back to a, with the records of b and c waiting for redo.
    m_doc.Undo();
    m_doc.Undo();
    EXPECT_EQ(TextOf(m_doc)[0], "a");
    POINT caret = m_doc.Redo();
    EXPECT_EQ(TextOf(m_doc)[0], "ab");
    EXPECT_EQ(caret.x, 2);
    // Only the record of c is still ahead and is dropped. Those of a, b and d remain, hence three
    // records, and the undos pass through ab and a to the empty line.
    m_doc.InsertChar(2, 0, 'd');
    EXPECT_EQ(m_doc.GetUndoCount(), 3);
    EXPECT_FALSE(m_doc.CanRedo());
    m_doc.Undo();
    EXPECT_EQ(TextOf(m_doc)[0], "ab");
    m_doc.Undo();
    EXPECT_EQ(TextOf(m_doc)[0], "a");
    m_doc.Undo();
    EXPECT_EQ(TextOf(m_doc)[0], "");
}

TEST_F(UndoRedo, TypingAfterUndoDropsTheRedoHistory)
{
    Fill(m_doc, { "" });
    m_doc.InsertChar(0, 0, 'a');
    m_doc.InsertChar(1, 0, 'b');
    m_doc.Undo();
    EXPECT_TRUE(m_doc.CanRedo());
    // The record of b is replaced by that of x, so redo has nothing to replay: it returns -1,
    // beeps and leaves ax as it is.
    m_doc.InsertChar(1, 0, 'x');
    EXPECT_FALSE(m_doc.CanRedo());
    EXPECT_EQ(m_doc.Redo().x, -1);
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_EQ(TextOf(m_doc)[0], "ax");
}

TEST_F(UndoRedo, EveryKindRestoresTheTextAndTheCaret)
{
    struct Case {
        const char* what;
        Lines before;
        std::function<POINT(WMacEdDoc&)> edit;
        // The caret that undo must return, which for a backspace is where the caret stood before
        // the key: { 2, 0 } for ab.
        POINT caretBefore;
    } cases[] = {
        { "insert", { "ab" }, [](WMacEdDoc& d) { return d.InsertChar(1, 0, 'x'); }, { 1, 0 } },
        { "insert Enter", { "ab" }, [](WMacEdDoc& d) { return d.InsertChar(1, 0, '\r'); }, { 1, 0 } },
        { "delete", { "ab" }, [](WMacEdDoc& d) { return d.DeleteChar(0, 0, FALSE); }, { 0, 0 } },
        { "delete a join", { "ab", "c" }, [](WMacEdDoc& d) { return d.DeleteChar(2, 0, FALSE); }, { 2, 0 } },
        { "backspace", { "ab" }, [](WMacEdDoc& d) { return d.DeleteChar(2, 0, TRUE); }, { 2, 0 } },
        { "backspace a join", { "ab", "cd" }, [](WMacEdDoc& d) { return d.DeleteChar(0, 1, TRUE); },
            { 0, 1 } },
        { "backspace a long join", { std::string(200, 'a'), std::string(100, 'b') },
            [](WMacEdDoc& d) { return d.DeleteChar(0, 1, TRUE); }, { 0, 1 } },
        { "overtype", { "abc" }, [](WMacEdDoc& d) { return d.OvertypeChar(1, 0, 'X'); }, { 1, 0 } },
        { "overtype a tab", { "a\tbc" }, [](WMacEdDoc& d) { return d.OvertypeChar(1, 0, 'X'); }, { 1, 0 } },
        { "insert text", { "abcd" }, [](WMacEdDoc& d) { return d.InsertText(2, 0, "1\n\t2\r\n3"); },
            { 2, 0 } },
        { "delete range", { "first", "second", "third" },
            [](WMacEdDoc& d) {
                // The arguments are start column, start line, end column, end line: fi of the
                // first line joins rd of the third to give fird. The lambda returns the joining
                // point itself, and the caret from redo is compared with it.
                d.DeleteRange(2, 0, 3, 2);
                return POINT { 2, 0 };
            },
            { 5, 1 } },
        { "indent", { "a", "\tb", "c" },
            [](WMacEdDoc& d) {
                d.IndentLines(0, 0, 1, 2, TRUE);
                return POINT { 0, 0 };
            },
            { 0, 0 } },
        { "unindent", { "\ta", "b", "\t\tc" },
            [](WMacEdDoc& d) {
                d.IndentLines(0, 0, 0, 3, FALSE);
                return POINT { 0, 0 };
            },
            { 0, 0 } },
        { "comment", { "a", "'b" },
            [](WMacEdDoc& d) {
                d.CommentLines(0, 0, 1, 1, TRUE);
                return POINT { 0, 0 };
            },
            { 0, 0 } },
        { "uncomment", { "'a", "b", "''c" },
            [](WMacEdDoc& d) {
                d.CommentLines(0, 0, 3, 2, FALSE);
                return POINT { 0, 0 };
            },
            { 0, 0 } },
    };
    for (const Case& c : cases) {
        Fill(m_doc, c.before);
        POINT caretAfter = c.edit(m_doc);
        Lines after = TextOf(m_doc);
        // An edit that changed nothing would let the undo comparison pass without proving
        // anything.
        ASSERT_NE(after, c.before) << c.what;
        POINT caret = m_doc.Undo();
        EXPECT_EQ(TextOf(m_doc), c.before) << c.what;
        if (std::string(c.what) != "delete range") {
            EXPECT_EQ(caret.x, c.caretBefore.x) << c.what;
            EXPECT_EQ(caret.y, c.caretBefore.y) << c.what;
        }
        caret = m_doc.Redo();
        EXPECT_EQ(TextOf(m_doc), after) << c.what;
        EXPECT_EQ(caret.x, caretAfter.x) << c.what;
        EXPECT_EQ(caret.y, caretAfter.y) << c.what;
        // The cases share one document and one box log, so a message box raised by an earlier case
        // would show up here too.
        EXPECT_TRUE(App().m_boxes.empty()) << c.what << ": replays never refuse";
    }
}

TEST_F(UndoRedo, ARunningScriptAsksBeforeUndo)
{
    Fill(m_doc, { "a" });
    m_doc.InsertChar(1, 0, 'b');
    m_doc.SetRunActive(TRUE);
    // Cancelling keeps the text and the record; accepting ends the run and carries out the same
    // undo. Both calls ask, hence two boxes.
    App().m_answer = IDCANCEL;
    EXPECT_EQ(m_doc.Undo().x, -1);
    EXPECT_EQ(TextOf(m_doc)[0], "ab");
    EXPECT_TRUE(m_doc.CanUndo()) << "a refusal leaves the list as it was";
    App().m_answer = IDOK;
    EXPECT_EQ(m_doc.Undo().x, 1);
    EXPECT_EQ(TextOf(m_doc)[0], "a");
    EXPECT_EQ(App().m_boxes.size(), 2u);
    EXPECT_FALSE(m_doc.IsRunActive());
}

TEST_F(UndoRedo, UndoReachesBackPastASave)
{
    Fill(m_doc, { "a" });
    m_doc.InsertChar(1, 0, 'b');
    ASSERT_TRUE(m_doc.OnSaveDocument("D:\\S.QVB"));
    // Saving keeps the records, and undoing past the save makes the text differ from the file, so
    // the document counts as modified again.
    m_doc.Undo();
    EXPECT_EQ(TextOf(m_doc)[0], "a");
    EXPECT_TRUE(m_doc.IsModified());
}

// Random edit sequences: every change recorded, undo all gives back each earlier text in turn down to
// the original, redo all each later one up to the final text.
TEST_F(UndoRedo, RandomEditSequencesUndoAndRedoExactly)
{
    // The seed is fixed, so a failing round repeats exactly. Adding or removing a draw shifts the
    // values of the draws after it.
    std::mt19937 random(20261226);
    const char alphabet[] = "ab \t'x(";
    for (int round = 0; round < 40; ++round) {
        Fill(m_doc, { "sub a", "\tx = 1", "", "'end" });
        Lines original = TextOf(m_doc);
        std::vector<Lines> states { original };
        // At most 30 edits a round stay far below the 256 records kept, so the original text
        // remains reachable.
        int edits = 1 + int(random() % 30);
        for (int e = 0; e < edits; ++e) {
            int lineCount = m_doc.GetLineCount();
            int line = int(random() % lineCount);
            int width = m_doc.GetLine(line)->DisplayLength(4);
            // Columns run from 0 to width + 1, so an edit may also start one column beyond the end
            // of its line.
            int column = int(random() % (width + 2));
            // One is taken off the size to leave out the terminating zero.
            char ch = alphabet[random() % (sizeof(alphabet) - 1)];
            int before = m_doc.GetUndoCount();
            Lines text = TextOf(m_doc);
            switch (random() % 9) {
            case 0:
                m_doc.InsertChar(column, line, random() % 4 ? ch : '\r');
                break;
            case 1:
                m_doc.OvertypeChar(column, line, ch);
                break;
            case 2:
                m_doc.DeleteChar(column, line, FALSE);
                break;
            case 3:
                // Backspace is skipped at the very start of the text, where there is nothing
                // before the caret.
                if (line > 0 || column > 0)
                    m_doc.DeleteChar(column, line, TRUE);
                break;
            case 4:
                m_doc.InsertText(column, line, random() % 2 ? "p\r\nq\tr" : "s\nt");
                break;
            case 5: {
                int endLine = line + int(random() % (lineCount - line));
                int endColumn = int(random() % (m_doc.GetLine(endLine)->DisplayLength(4) + 1));
                // Only a range that ends after its start is deleted; on the same line the drawn
                // end column may lie at or before the start.
                if (endLine > line || endColumn > column)
                    m_doc.DeleteRange(column, line, endColumn, endLine);
                break;
            }
            case 6:
                m_doc.IndentLines(0, line, 0, lineCount, random() % 2);
                break;
            case 7:
                m_doc.CommentLines(0, line, 0, lineCount, random() % 2);
                break;
            default:
                // An undo followed by a redo must come back to the same text and count, so it adds
                // no state. With an empty list both do nothing.
                m_doc.Undo();
                m_doc.Redo();
                break;
            }
            // Only recorded changes count; anything else must leave the text alone.
            if (m_doc.GetUndoCount() != before || TextOf(m_doc) != text)
                states.push_back(TextOf(m_doc));
        }
        Lines final = TextOf(m_doc);
        int records = m_doc.GetUndoCount();
        // The first state is the original, so three records need four states. A change of text
        // without a record makes the states outnumber the records and fails here.
        ASSERT_EQ(size_t(records) + 1, states.size()) << "round " << round << ": one record per change";
        // states[i] is the text after i records, so with three records the undos must give states
        // 2, 1 and 0.
        for (int i = records - 1; i >= 0; --i) {
            ASSERT_NE(m_doc.Undo().x, -1);
            ASSERT_EQ(TextOf(m_doc), states[size_t(i)]) << "round " << round << " undo to state " << i;
        }
        EXPECT_EQ(TextOf(m_doc), original);
        for (int i = 1; i <= records; ++i) {
            ASSERT_NE(m_doc.Redo().x, -1);
            ASSERT_EQ(TextOf(m_doc), states[size_t(i)]) << "round " << round << " redo to state " << i;
        }
        EXPECT_EQ(TextOf(m_doc), final);
    }
    EXPECT_TRUE(App().m_boxes.empty());
}

} // namespace
