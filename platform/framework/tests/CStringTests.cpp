/*
 * Pins down the observable behaviour of CString: construction, copying, comparison, slicing,
 * searching, editing, formatting, direct buffer access and loading from string resources. Results
 * mostly pass through Text, which turns a CString into a std::string for comparison. The edge
 * cases matter most: out-of-range positions are clamped or answered with -1, and edits return
 * either a count or the new length. The resource tests also change the process-wide resource
 * handle, which their fixture resets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/framework.h"

namespace {

// Copies by GetLength and not up to the first zero, so a wrong stored length or an embedded zero
// shows up in comparisons.
std::string Text(const CString& s)
{
    return std::string(LPCSTR(s), size_t(s.GetLength()));
}

TEST(CStringTest, ConstructionForms)
{
    EXPECT_EQ(Text(CString()), "");
    EXPECT_EQ(Text(CString(static_cast<LPCSTR>(nullptr))), "");
    EXPECT_EQ(Text(CString('-', 4)), "----");
    EXPECT_EQ(Text(CString('-', 0)), "");
    EXPECT_EQ(Text(CString("abcdef", 3)), "abc");
    CString s = "x";
    s = 'y';
    EXPECT_EQ(Text(s), "y");
}

TEST(CStringTest, CopiesAreIndependent)
{
    CString a = "line";
    // Keeps a's own buffer in view: if b shared storage with a and edited it in place, this
    // pointer would show the change.
    LPCSTR before = a;
    CString b = a;
    b.SetAt(0, 'L');
    b += "s";
    EXPECT_EQ(Text(a), "line");
    EXPECT_STREQ(before, "line");
    EXPECT_EQ(Text(b), "Lines");
    EXPECT_EQ(b[4], 's');
    EXPECT_EQ(b.GetAt(0), 'L');
}

TEST(CStringTest, Concatenation)
{
    CString a = "ab";
    EXPECT_EQ(Text(a + CString("cd")), "abcd");
    EXPECT_EQ(Text(a + "cd"), "abcd");
    EXPECT_EQ(Text("cd" + a), "cdab");
    EXPECT_EQ(Text(a + 'c'), "abc");
    EXPECT_EQ(Text('c' + a), "cab");
}

TEST(CStringTest, Comparisons)
{
    CString a = "apple";
    EXPECT_TRUE(a == "apple");
    EXPECT_TRUE("apple" == a);
    EXPECT_TRUE(a != "Apple");
    EXPECT_TRUE(a < "banana");
    EXPECT_TRUE(a > "Apple");
    EXPECT_TRUE(a <= CString("apple"));
    EXPECT_TRUE(a >= "apple");
    EXPECT_GT(a.Compare("Apple"), 0);
    EXPECT_EQ(a.CompareNoCase("APPLE"), 0);
    EXPECT_LT(a.CompareNoCase("APPLES"), 0);
    EXPECT_EQ(a.Collate("apple"), 0);
}

TEST(CStringTest, MidLeftRightClampToTheString)
{
    struct Case {
        int first;
        int count;
        const char* mid;
    };
    const CString s = "abcdef";
    // A negative start becomes 0 while the count stays as given, so (-2, 3) yields "abc" and not
    // "a". A start at or past the end, or a negative count, yields an empty string.
    const Case cases[] = {
        { 0, 3, "abc" },
        { 2, 2, "cd" },
        { 4, 10, "ef" },
        { -2, 3, "abc" },
        { 6, 1, "" },
        { 9, 1, "" },
        { 1, -1, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(s.Mid(c.first, c.count)), c.mid) << c.first << "," << c.count;
    EXPECT_EQ(Text(s.Mid(3)), "def");
    EXPECT_EQ(Text(s.Left(2)), "ab");
    EXPECT_EQ(Text(s.Left(-1)), "");
    EXPECT_EQ(Text(s.Left(99)), "abcdef");
    EXPECT_EQ(Text(s.Right(2)), "ef");
    EXPECT_EQ(Text(s.Right(99)), "abcdef");
    EXPECT_EQ(Text(s.Right(-3)), "");
}

TEST(CStringTest, Searching)
{
    const CString s = "a.b.c";
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find('.', 4), -1);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.Find('.', -1), -1);
    EXPECT_EQ(s.Find("b.c"), 2);
    EXPECT_EQ(s.Find("b", 3), -1);
    EXPECT_EQ(s.Find(""), 0);
    // An empty search text matches where the search starts, and a start equal to the length 5 is
    // still valid. Start 6 is past the end and answers -1.
    EXPECT_EQ(s.Find("", 5), 5);
    EXPECT_EQ(s.Find("a", 6), -1);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
}

TEST(CStringTest, EditsAnswerCountsOrLengths)
{
    CString s = "banana";
    EXPECT_EQ(s.Replace('a', 'o'), 3);
    EXPECT_EQ(Text(s), "bonono");
    // "bonono" holds "on" twice, giving b + ee + ee + o. Replace and Remove answer how many
    // matches they changed, while Insert and Delete below answer the resulting length.
    EXPECT_EQ(s.Replace("on", "ee"), 2);
    EXPECT_EQ(Text(s), "beeeeo");
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace("e", ""), 4);
    EXPECT_EQ(Text(s), "bo");
    EXPECT_EQ(s.Remove('o'), 1);
    EXPECT_EQ(Text(s), "b");

    CString t = "ace";
    EXPECT_EQ(t.Insert(1, 'b'), 4);
    EXPECT_EQ(t.Insert(3, "d"), 5);
    // Insert clamps its index: 99 appends and -5 puts the text in front.
    EXPECT_EQ(t.Insert(99, "!"), 6);
    EXPECT_EQ(t.Insert(-5, '>'), 7);
    EXPECT_EQ(Text(t), ">abcde!");
    EXPECT_EQ(t.Delete(0), 6);
    // From "abcde!" only two characters follow index 4, so a count of 10 removes "e!" and leaves
    // length 4. A start past the end or a zero count changes nothing.
    EXPECT_EQ(t.Delete(4, 10), 4);
    EXPECT_EQ(t.Delete(9, 1), 4);
    EXPECT_EQ(t.Delete(1, 0), 4);
    EXPECT_EQ(Text(t), "abcd");
}

TEST(CStringTest, Trimming)
{
    CString s = " \t\r\n text \n ";
    s.TrimLeft();
    EXPECT_EQ(Text(s), "text \n ");
    s.TrimRight();
    EXPECT_EQ(Text(s), "text");
    CString t = "xxtextxx";
    t.TrimLeft('x');
    t.TrimRight('x');
    EXPECT_EQ(Text(t), "text");
    CString u = "-=text=-";
    // The argument is a set of characters, so their order does not matter.
    u.TrimLeft("=-");
    u.TrimRight("-=");
    EXPECT_EQ(Text(u), "text");
    CString all = "    ";
    all.TrimRight();
    EXPECT_TRUE(all.IsEmpty());
}

TEST(CStringTest, CaseAndReverse)
{
    CString s = "Caf\xE9 Noir";
    s.MakeUpper();
    EXPECT_EQ(Text(s), "CAF\xC9 NOIR");
    s.MakeLower();
    EXPECT_EQ(Text(s), "caf\xE9 noir");
    s.MakeReverse();
    // The literal is split because f, a and c are hex digits and would otherwise be read as part
    // of the \xE9 escape.
    EXPECT_EQ(Text(s),
        "rion \xE9"
        "fac");
}

TEST(CStringTest, FormatHasNoLengthLimit)
{
    CString s;
    s.Format("%d-%05.1f-%s-%c-%x", 42, 3.14159, "str", 'z', 255u);
    EXPECT_EQ(Text(s), "42-003.1-str-z-ff");
    std::string big(5000, 'q');
    s.Format("[%s]", big.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
}

TEST(CStringTest, BufferAccess)
{
    CString s = "abc";
    char* buffer = s.GetBuffer(10);
    std::strcpy(buffer, "0123456789");
    // Without an argument the length is found from the terminator, so the buffer must hold one.
    s.ReleaseBuffer();
    EXPECT_EQ(Text(s), "0123456789");

    buffer = s.GetBuffer(0);
    buffer[4] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(Text(s), "0123");

    buffer = s.GetBuffer(20);
    std::memcpy(buffer, "xyz", 3);
    // memcpy wrote no terminator, so the length has to be passed.
    s.ReleaseBuffer(3);
    EXPECT_EQ(Text(s), "xyz");

    buffer = s.GetBufferSetLength(5);
    std::memcpy(buffer, "hello", 5);
    s.ReleaseBuffer(5);
    EXPECT_EQ(Text(s), "hello");

    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetLength(), 0);
}

} // namespace

namespace {

class CStringResources : public ::testing::Test {
protected:
    // The handle is shared by the whole process; left set, it would redirect string lookups in
    // later tests.
    void TearDown() override { AfxSetResourceHandle(nullptr); }
};

TEST_F(CStringResources, LoadFromTheResourceHandleThenTheExecutable)
{
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandle(nullptr));
    CString s;
    EXPECT_TRUE(s.LoadString(1));
    EXPECT_EQ(Text(s), "From the executable");
    EXPECT_EQ(Text(CString(MAKEINTRESOURCE(2))), "Only in the executable");

    HMODULE library = LoadLibrary("TESTMOD.DLL");
    ASSERT_NE(library, nullptr);
    AfxSetResourceHandle(library);
    EXPECT_EQ(AfxGetResourceHandle(), library);
    // String 1 exists in both places and the module wins; string 2 is missing from the module, so
    // the lookup falls back to the executable.
    EXPECT_TRUE(s.LoadString(1));
    EXPECT_EQ(Text(s), "From the module");
    EXPECT_TRUE(s.LoadString(2));
    EXPECT_EQ(Text(s), "Only in the executable");
    FreeLibrary(library);
}

TEST_F(CStringResources, LongAndMissingStrings)
{
    CString s("previous");
    EXPECT_TRUE(s.LoadString(3));
    EXPECT_EQ(s.GetLength(), 403);
    EXPECT_EQ(Text(s.Right(3)), "end");
    // A failed load empties the string and does not keep the text loaded before.
    EXPECT_FALSE(s.LoadString(999));
    EXPECT_TRUE(s.IsEmpty());
}

} // namespace
