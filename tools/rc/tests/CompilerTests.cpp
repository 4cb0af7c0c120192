/*
 * Checks the resource compiler end to end: each test compiles script text held in memory and
 * compares the resulting bytes with a layout written out by hand. Expect builds those bytes
 * through chained calls, without ByteWriter, so a mistake in that class shows up as a mismatch.
 * The fixture keeps the in-memory files; anything a script includes must be added before Compile
 * is called. Faults are tested through the message of the ScriptError, which includes file and
 * line.
 */
#include <gtest/gtest.h>

#include <map>

#include "tools/rc/Compiler.h"
#include "tools/rc/Emitter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian expected bytes.
struct Expect {
    Bytes bytes;
    // Low byte first: 0x1234 is stored as 34 12. Returning the object lets a line of calls follow
    // the order of the fields.
    Expect& W(uint16_t w)
    {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
        return *this;
    }
    Expect& D(uint32_t d) { return W(static_cast<uint16_t>(d)).W(static_cast<uint16_t>(d >> 16)); }
    Expect& B(uint8_t b)
    {
        bytes.push_back(b);
        return *this;
    }
    // An empty string still adds its terminator, so S(u"") equals W(0).
    Expect& S(const std::u16string& s) // zero-terminated UTF-16
    {
        for (char16_t c : s)
            W(c);
        return W(0);
    }
    // Counts from the first byte held, so the object must contain the resource from its start.
    Expect& Align4()
    {
        while (bytes.size() % 4)
            bytes.push_back(0);
        return *this;
    }
};

// googletest makes a new fixture for each test, so files added in one are not seen by another.
class CompilerTest : public ::testing::Test {
protected:
    void AddFile(const std::string& path, const std::string& bytes) { m_files.Add(path, bytes); }

    // The script's path decides the names in error messages and the directory that relative file
    // names start from; "/include" is the only include directory. A second call replaces the
    // script but keeps the other files.
    rc::CompiledScript Compile(const std::string& script)
    {
        m_files.Add("/src/test.rc", script);
        return rc::CompileScript(m_files, "/src/test.rc", { "/include" });
    }

    // The resource of the given numeric type and name.
    Bytes Get(const rc::CompiledScript& compiled, uint16_t type, uint16_t name)
    {
        for (const rc::Resource& r : compiled.resources)
            if (r.type == rc::ResourceName::Number(type) && r.name == rc::ResourceName::Number(name))
                return r.data;
        // A non-fatal failure; the empty result then makes the caller's comparison fail as well.
        ADD_FAILURE() << "no resource " << type << "/" << name;
        return {};
    }

    // Gives "no error" when the script compiles, a text that matches none of the expected
    // messages.
    std::string ErrorOf(const std::string& script)
    {
        try {
            Compile(script);
        } catch (const rc::ScriptError& error) {
            return error.what();
        }
        return "no error";
    }

    rc::MemoryFiles m_files;
};

// A string's id picks its block and slot: id / 16 + 1 is the resource name and id % 16 the
// position. Id 1 is in slot 1 of block 1, and id 17 in slot 1 of block 2. Each slot holds a length
// word and the characters without terminator, and an unused one is a zero length. The adjacent "A"
// "B" join into one string of length 2.
TEST_F(CompilerTest, StringTablesGoInBlocksOfSixteen)
{
    auto compiled = Compile("STRINGTABLE\nBEGIN\n  1, \"Hi\"\n  2 \"A\" \"B\"\n  17 \"x\\ty\"\nEND\n");
    Expect block1;
    block1.W(0).W(2).W('H').W('i').W(2).W('A').W('B');
    for (int i = 3; i < 16; ++i)
        block1.W(0);
    EXPECT_EQ(Get(compiled, 6, 1), block1.bytes);
    Expect block2;
    block2.W(0).W(3).W('x').W('\t').W('y');
    for (int i = 2; i < 16; ++i)
        block2.W(0);
    EXPECT_EQ(Get(compiled, 6, 2), block2.bytes);
}

// Flag 0x80 marks the last item of each level: "E&xit" ends the popup and "&Help" ends the menu,
// so the popup itself has only 0x10. A popup entry has no id word.
TEST_F(CompilerTest, MenuItemsFollowTheTemplateLayout)
{
    auto compiled = Compile("100 MENU\nBEGIN\n"
                            "  POPUP \"&File\"\n  BEGIN\n"
                            "    MENUITEM \"&Open\\tCtrl+O\", 10\n"
                            "    MENUITEM SEPARATOR\n"
                            "    MENUITEM \"E&xit\", 11, GRAYED, CHECKED\n"
                            "  END\n"
                            "  MENUITEM \"&Help\", 12, HELP MENUBREAK\n"
                            "END\n");
    Expect menu;
    menu.W(0).W(0);
    menu.W(0x10).S(u"&File");
    menu.W(0).W(10).S(u"&Open\tCtrl+O");
    // A separator is an item with zero flags, zero id and empty text.
    menu.W(0).W(0).W(0);
    menu.W(0x80 | 0x1 | 0x8).W(11).S(u"E&xit");
    menu.W(0x80 | 0x4000 | 0x40).W(12).S(u"&Help");
    EXPECT_EQ(Get(compiled, 4, 100), menu.bytes);
}

// Each entry takes four words: flags, key, id and padding, with 0x80 added to the last one's
// flags. "^C" becomes control code 3. With VIRTKEY the letter "a" is stored as 'A', while the
// ASCII "q" keeps its case.
TEST_F(CompilerTest, AcceleratorEntries)
{
    auto compiled = Compile("5 ACCELERATORS\nBEGIN\n"
                            "  \"^C\", 1\n"
                            "  \"a\", 2, VIRTKEY, CONTROL, SHIFT\n"
                            "  VK_F1, 3, VIRTKEY, ALT, NOINVERT\n"
                            "  \"q\", 4, ASCII\n"
                            "END\n");
    Expect table;
    table.W(0).W(3).W(1).W(0);
    table.W(0x01 | 0x08 | 0x04).W('A').W(2).W(0);
    table.W(0x01 | 0x10 | 0x02).W(0x70).W(3).W(0);
    table.W(0x80).W('q').W(4).W(0);
    EXPECT_EQ(Get(compiled, 9, 5), table.bytes);
}

// Covers the header and five controls that differ in class, title and default style. The header
// file also holds a C declaration, which must be skipped, and IDC_NAME refers to IDC_BASE before
// its definition, which works because macros are expanded where they are used, giving 1001.
TEST_F(CompilerTest, DialogTemplate)
{
    AddFile("/include/ids.h",
        "#pragma once\n#define IDD_ABOUT 200\n#define IDC_NAME (IDC_BASE + 1)\n"
        "#define IDC_BASE 1000\nint NotForScripts(void);\n");
    auto compiled
        = Compile("#include \"ids.h\"\n"
                  "IDD_ABOUT DIALOG 10, 20, 180, 60\n"
                  "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
                  "CAPTION \"About\"\n"
                  "FONT 8, \"MS Sans Serif\"\n"
                  "BEGIN\n"
                  "  LTEXT \"Name:\", IDC_STATIC, 5, 5, 40, 8\n"
                  "  EDITTEXT IDC_NAME, 50, 5, 100, 12, ES_AUTOHSCROLL | NOT WS_BORDER\n"
                  "  DEFPUSHBUTTON \"OK\", IDOK, 60, 40, 50, 14\n"
                  "  CONTROL \"\", 1002, \"msctls_trackbar32\", TBS_AUTOTICKS | WS_TABSTOP, 5, 25, 100, 10\n"
                  "  ICON 128, 1003, 150, 30\n"
                  "END\n");
    Expect dlg;
    // The final 0x40 is not in the STYLE line: it is the flag that the FONT statement sets. The
    // word after the extended style is the number of controls.
    dlg.D(0x80 | 0x80000000 | 0x00C00000 | 0x00080000 | 0x40).D(0).W(5).W(10).W(20).W(180).W(60);
    dlg.W(0).W(0).S(u"About").W(8).S(u"MS Sans Serif");
    // Controls start on DWORD boundaries. The edit control, for example, fills bytes 100 to 125,
    // so two zero bytes precede the button at 128. IDC_STATIC is stored as 0xFFFF.
    dlg.Align4().D(0x50000000 | 0x00020000).D(0).W(5).W(5).W(40).W(8).W(0xFFFF);
    dlg.W(0xFFFF).W(0x82).S(u"Name:").W(0);
    // NOT WS_BORDER takes away a default style of EDITTEXT, so 0x00800000 is absent here.
    dlg.Align4().D(0x50000000 | 0x00010000 | 0x80).D(0).W(50).W(5).W(100).W(12).W(1001);
    dlg.W(0xFFFF).W(0x81).W(0).W(0);
    dlg.Align4().D(0x50000000 | 0x00010000 | 0x1).D(0).W(60).W(40).W(50).W(14).W(1);
    dlg.W(0xFFFF).W(0x80).S(u"OK").W(0);
    dlg.Align4().D(0x50000000 | 0x00010000 | 0x1).D(0).W(5).W(25).W(100).W(10).W(1002);
    // A class without a predefined number is stored as its name, in place of 0xFFFF and a number.
    dlg.S(u"msctls_trackbar32").W(0).W(0);
    // ICON was given no size, so width and height are zero. Its title is the icon's number,
    // written as 0xFFFF and 128.
    dlg.Align4().D(0x50000000 | 0x3).D(0).W(150).W(30).W(0).W(0).W(1003);
    dlg.W(0xFFFF).W(0x82).W(0xFFFF).W(128).W(0);
    EXPECT_EQ(Get(compiled, 5, 200), dlg.bytes);
}

// The extended template begins with 1 and 0xFFFF and puts the help id and extended style before
// the style. A control's id is a DWORD here, not a word as in DIALOG.
TEST_F(CompilerTest, DialogExTemplate)
{
    auto compiled = Compile("7 DIALOGEX 0, 0, 100, 50, 77\n"
                            "EXSTYLE WS_EX_CONTEXTHELP\n"
                            "CAPTION \"Ex\"\n"
                            "MENU 9\n"
                            "FONT 8, \"Tahoma\", 700, 1, 0\n"
                            "BEGIN\n"
                            "  PUSHBUTTON \"Go\", 300, 1, 2, 30, 14, WS_DISABLED, WS_EX_STATICEDGE, 55\n"
                            "END\n");
    Expect dlg;
    // The script has no STYLE line, so the default 0x80880000 applies, with the caption and font
    // flags added by their statements.
    dlg.W(1).W(0xFFFF).D(77).D(0x400).D(0x80880000 | 0x00C00000 | 0x40).W(1).W(0).W(0).W(100).W(50);
    dlg.W(0xFFFF).W(9).W(0).S(u"Ex").W(8).W(700).B(1).B(0).S(u"Tahoma");
    dlg.Align4().D(55).D(0x20000).D(0x50000000 | 0x00010000 | 0x08000000).W(1).W(2).W(30).W(14).D(300);
    dlg.W(0xFFFF).W(0x80).S(u"Go").W(0);
    EXPECT_EQ(Get(compiled, 5, 7), dlg.bytes);
}

// A expands to (0x10 | 1) + 2 = 0x13 and B to -(3 - 5) = 2. 7 * 3 / 2 must be worked out from the
// left: 21 / 2 is 10, whereas 7 * (3 / 2) would be 7. Only the number with the L suffix takes four
// bytes. An #error in a branch not taken must stay silent.
TEST_F(CompilerTest, ConditionsAndExpressions)
{
    auto compiled
        = Compile("#define BASE 0x10\n"
                  "#ifdef BASE\n#define A (BASE | 1) + 2\n#else\n#define A 0\n#endif\n"
                  "#if defined(MISSING) || BASE < 8\n#error not taken\n#elif BASE == 16\n#define B -(3 - 5)\n"
                  "#endif\n"
                  "#ifndef RC_INVOKED\n#error rc defines RC_INVOKED\n#endif\n"
                  "1 RCDATA { A, B, ~0 & 0xFF, 7 * 3 / 2, 1L << 20 }\n");
    Expect data;
    data.W(0x13).W(2).W(0xFF).W(10).D(0x100000);
    EXPECT_EQ(Get(compiled, 10, 1), data.bytes);
}

// A header supplies only its macros, so the C++ code in shared.h is ignored, while the included
// .rc file adds its resource to the result.
TEST_F(CompilerTest, IncludedScriptsAddResourcesAndHeadersOnlyDefinitions)
{
    AddFile("/include/shared.h",
        "#ifndef SHARED_H\n#define SHARED_H\n#define ID_ONE 1\n"
        "inline const char* Name() { return \"x\"; } char c = 'a';\n"
        "#endif\n");
    AddFile("/src/parts/more.rc", "#include \"shared.h\"\nID_ONE RCDATA { ID_ONE }\n");
    auto compiled = Compile("#include <windows.h>\n#include \"parts/more.rc\"\n#include \"shared.h\"\n"
                            "2 RCDATA { ID_ONE + 1 }\n");
    EXPECT_EQ(Get(compiled, 10, 1), (Bytes { 1, 0 }));
    EXPECT_EQ(Get(compiled, 10, 2), (Bytes { 2, 0 }));
    // Files are listed once each, in the order they are first read, although shared.h is included
    // twice. windows.h needs no file and is not listed.
    EXPECT_EQ(compiled.dependencies,
        (std::vector<std::string> { "/src/test.rc", "/src/parts/more.rc", "/include/shared.h" }));
}

// Covers a type given by number with its data in a file, a type given by name with inline data,
// and a quoted name "#12" that means the number 12. Memory options are accepted without effect on
// the bytes.
TEST_F(CompilerTest, CustomTypesByNumberAndName)
{
    AddFile("/src/data/table.txt", "abc");
    auto compiled = Compile("400 4096 \"data\\\\table.txt\"\n"
                            "click WAVE { \"RIFF\", 0x1234, L\"\\x263A\" }\n"
                            "\"#12\" \"Custom Type\" MOVEABLE DISCARDABLE BEGIN 1 END\n");
    EXPECT_EQ(Get(compiled, 4096, 400), (Bytes { 'a', 'b', 'c' }));
    ASSERT_EQ(compiled.resources.size(), 3u);
    // These point into compiled.resources, so compiled must stay alive and unchanged while they
    // are used.
    const rc::Resource* wave = nullptr;
    const rc::Resource* custom = nullptr;
    for (const rc::Resource& r : compiled.resources) {
        if (r.type == rc::ResourceName::Text(u"WAVE"))
            wave = &r;
        if (r.type == rc::ResourceName::Text(u"CUSTOM TYPE"))
            custom = &r;
    }
    // Stops the test before a null pointer is dereferenced below.
    ASSERT_TRUE(wave && custom);
    EXPECT_EQ(wave->name, rc::ResourceName::Text(u"CLICK"));
    // Strings in raw data have no terminator. A narrow one gives a byte for each character, and
    // the wide one gives U+263A as 3A 26.
    EXPECT_EQ(wave->data, (Bytes { 'R', 'I', 'F', 'F', 0x34, 0x12, 0x3A, 0x26 }));
    EXPECT_EQ(custom->name, rc::ResourceName::Number(12));
    EXPECT_EQ(compiled.dependencies, (std::vector<std::string> { "/src/test.rc", "/src/data/table.txt" }));
}

std::string BitmapFile(uint32_t width, uint32_t height)
{
    Expect f;
    // Rows are padded to 4 bytes: a width of 3 needs 72 bits, and (72 + 31) / 32 * 4 gives 12
    // bytes.
    uint32_t rowBytes = (width * 24 + 31) / 32 * 4;
    f.W('B' | ('M' << 8)).D(14 + 40 + rowBytes * height).D(0).D(14 + 40);
    f.D(40).D(width).D(height).W(1).W(24).D(0).D(rowBytes * height).D(0).D(0).D(0).D(0);
    for (uint32_t i = 0; i < rowBytes * height; ++i)
        f.B(static_cast<uint8_t>(i));
    return std::string(f.bytes.begin(), f.bytes.end());
}

// An icon or cursor file with one 1-bit 16 x 16 image.
std::string IconFile(bool cursor)
{
    Expect image;
    // The height of 32 is twice the image's 16, because the colour rows and the mask rows are
    // counted together. Two palette entries follow the 40-byte header.
    image.D(40).D(16).D(32).W(1).W(1).D(0).D(0).D(0).D(0).D(0).D(0).D(0xFFFFFF).D(0);
    // A row of 16 one-bit pixels takes 2 bytes, padded to 4, so colours and mask need 64 bytes
    // each.
    for (int i = 0; i < 64 + 64; ++i)
        image.B(0x55);
    Expect f;
    // A 6-byte header and one 16-byte entry put the image at offset 22. In a cursor file the two
    // words before the size hold the hotspot, here 3 and 5, where an icon has planes and bit
    // count.
    f.W(0).W(cursor ? 2 : 1).W(1);
    f.B(16)
        .B(16)
        .B(cursor ? 0 : 2)
        .B(0)
        .W(cursor ? 3 : 1)
        .W(cursor ? 5 : 1)
        .D(static_cast<uint32_t>(image.bytes.size()))
        .D(22);
    f.bytes.insert(f.bytes.end(), image.bytes.begin(), image.bytes.end());
    return std::string(f.bytes.begin(), f.bytes.end());
}

TEST_F(CompilerTest, BitmapsIconsAndCursors)
{
    std::string bmp = BitmapFile(3, 2);
    AddFile("/src/a.bmp", bmp);
    AddFile("/src/a.ico", IconFile(false));
    AddFile("/src/a.cur", IconFile(true));
    auto compiled = Compile("553 BITMAP \"a.bmp\"\n128 ICON \"a.ico\"\n0x5010 CURSOR \"a.cur\"\n");
    // The resource omits the 14-byte file header and starts at the bitmap information header.
    EXPECT_EQ(Get(compiled, 2, 553), Bytes(bmp.begin() + 14, bmp.end()));

    std::string ico = IconFile(false);
    // One ICON statement makes two resources: the image under type 3 with a generated id, and a
    // group under type 14 with the script's name.
    EXPECT_EQ(Get(compiled, 3, 1), Bytes(ico.begin() + 22, ico.end()));
    Expect group;
    // The group entry repeats the one in the file, except that a two-byte image id replaces the
    // four-byte offset.
    group.W(0).W(1).W(1).B(16).B(16).B(2).B(0).W(1).W(1).D(static_cast<uint32_t>(ico.size() - 22)).W(1);
    EXPECT_EQ(Get(compiled, 14, 128), group.bytes);

    std::string cur = IconFile(true);
    Expect image;
    // A cursor's image starts with its hotspot, and those 4 bytes count in the size given by the
    // group. Its id can be 1 like the icon's, since the types differ.
    image.W(3).W(5);
    image.bytes.insert(image.bytes.end(), cur.begin() + 22, cur.end());
    EXPECT_EQ(Get(compiled, 1, 1), image.bytes);
    Expect cursorGroup;
    // Cursor entries store width and height as words, with the height doubled to 32 as in the
    // image header.
    cursorGroup.W(0).W(2).W(1).W(16).W(32).W(1).W(1).D(static_cast<uint32_t>(image.bytes.size())).W(1);
    EXPECT_EQ(Get(compiled, 12, 0x5010), cursorGroup.bytes);
}

// Builds the nested version nodes in file order with zero lengths, then patches each length at its
// remembered offset. The name VS_VERSION_INFO stands for the number 1.
TEST_F(CompilerTest, VersionInformation)
{
    auto compiled = Compile(
        "VS_VERSION_INFO VERSIONINFO\n"
        " FILEVERSION 1,2,3,4\n PRODUCTVERSION 5,6\n FILEFLAGSMASK 0x3fL\n FILEOS VOS_NT_WINDOWS32\n"
        " FILETYPE VFT_DLL\n"
        "BEGIN\n"
        "  BLOCK \"StringFileInfo\"\n  BEGIN\n"
        "    BLOCK \"040904b0\"\n    BEGIN\n      VALUE \"FileVersion\", \"1.2\"\n    END\n"
        "  END\n"
        "  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x409, 1200\n  END\n"
        "END\n");
    Expect v;
    v.W(0).W(52).W(0).S(u"VS_VERSION_INFO").Align4();
    v.D(0xFEEF04BD)
        .D(0x10000)
        .D(0x10002)
        .D(0x30004)
        .D(0x50006)
        .D(0)
        .D(0x3F)
        .D(0)
        .D(0x40004)
        .D(2)
        .D(0)
        .D(0)
        .D(0);
    size_t sfi = v.bytes.size();
    v.W(0).W(0).W(1).S(u"StringFileInfo").Align4();
    size_t table = v.bytes.size();
    v.W(0).W(0).W(1).S(u"040904b0").Align4();
    size_t value = v.bytes.size();
    // The value length of 4 counts the characters of "1.2" and the terminator, whereas the 4 for
    // Translation below counts bytes.
    v.W(0).W(4).W(1).S(u"FileVersion").Align4().S(u"1.2");
    // Stores the distance from a node's start to the current end, so it must run when the node is
    // complete and before anything else is appended. The FileVersion node gets 40: 6 bytes of
    // header, 24 of key, 2 of padding and 8 of text.
    auto patch = [&](size_t at) {
        v.bytes[at] = static_cast<uint8_t>(v.bytes.size() - at);
        v.bytes[at + 1] = static_cast<uint8_t>((v.bytes.size() - at) >> 8);
    };
    // All three nodes end at the same byte, so they can be patched together.
    patch(value);
    patch(table);
    patch(sfi);
    v.Align4();
    size_t vfi = v.bytes.size();
    v.W(0).W(0).W(1).S(u"VarFileInfo").Align4();
    size_t translation = v.bytes.size();
    v.W(0).W(4).W(0).S(u"Translation").Align4().W(0x409).W(1200);
    patch(translation);
    patch(vfi);
    // The root spans the whole resource, 260 bytes or 0x104, so here the high byte matters too.
    patch(0);
    EXPECT_EQ(Get(compiled, 16, 1), v.bytes);
}

// Each case gives a faulty script and the start of its message. A missing END is reported at the
// last token's line, a missing #endif at the line of its #if, and a fault in a header under the
// header's own name and line. The macros A and B refer to each other, so expansion has to stop and
// leave A undefined.
TEST_F(CompilerTest, FaultsAreReportedWithFileAndLine)
{
    AddFile("/include/bad.h", "#define OK 1\n#if\n");
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        { "STRINGTABLE\nBEGIN\n 1 \"open\nEND\n", "/src/test.rc(3): error: unterminated string" },
        { "1 RCDATA { NOPE }\n", "/src/test.rc(1): error: undefined identifier 'NOPE'" },
        { "1 MENU\nBEGIN\n MENUITEM \"a\", 1\n", "/src/test.rc(3): error: MENU without END" },
        { "1 RCDATA { 1 }\n1 RCDATA { 2 }\n", "/src/test.rc(2): error: duplicate resource: type 10, name 1" },
        { "\n2 BITMAP \"missing.bmp\"\n", "/src/test.rc(2): error: cannot find file \"missing.bmp\"" },
        { "#else\n", "/src/test.rc(1): error: #else without #if" },
        { "#ifdef X\n", "/src/test.rc(1): error: #if without #endif" },
        { "1 DIALOG 0,0,1,1\nBEGIN\n SLIDER 1, 2\nEND\n", "/src/test.rc(3): error: unknown control SLIDER" },
        { "1 RCDATA { 1 / (2 - 2) }\n", "/src/test.rc(1): error: division by zero" },
        { "#define F(x) x\n1 RCDATA { F(1) }\n",
            "/src/test.rc(2): error: function-like macro 'F' cannot be used here" },
        { "#error stop here\n", "/src/test.rc(1): error: #error stop here" },
        { "#include \"bad.h\"\n", "/include/bad.h(2): error: expected an expression after #if" },
        { "#include \"nowhere.h\"\n", "/src/test.rc(1): error: cannot find include file \"nowhere.h\"" },
        { "1 DIALOG 0,0,1,1 STYLE DS_SETFONT BEGIN END\n",
            "/src/test.rc(1): error: DS_SETFONT without a FONT statement" },
        { "0 RCDATA { 1 }\n", "/src/test.rc(1): error: id out of range (1 to 65535) of the resource" },
        { "1 MENU BEGIN POPUP \"x\" BEGIN END END\n", "/src/test.rc(1): error: POPUP without items" },
        { "1 ACCELERATORS BEGIN \"^1\", 5 END\n",
            "/src/test.rc(1): error: a control key \"^x\" needs a letter" },
        { "1 RCDATA { \"\xff\" }\n", "/src/test.rc(1): error: invalid UTF-8 text in a string" },
        { "#define A B\n#define B A\n1 RCDATA { A }\n", "/src/test.rc(3): error: undefined identifier 'A'" },
        { "\"\xe2\x98\xba\" RCDATA { 1 }\n", "/src/test.rc(1): error: character outside code page 1252" },
    };
    // Searching for the text lets a message go on after the expected part, such as with the token
    // it was found at. The second ErrorOf call runs only when the check fails.
    for (const Case& c : cases)
        EXPECT_NE(ErrorOf(c.script).find(c.message), std::string::npos)
            << c.script << "\n => " << ErrorOf(c.script);
}

// The name is upper-cased and its quote written as \042. Three octal digits end the escape, so the
// B after it stays a separate character, which a \x22 escape would take in as another digit. A
// numeric type has a null string, and the 2 is the data's size in bytes.
TEST_F(CompilerTest, EmittedTableNamesItsResources)
{
    auto compiled = Compile("\"A\\\"b\" RCDATA { 1 }\n");
    std::string source = rc::EmitTable(compiled.resources, "test.rc");
    EXPECT_NE(source.find("{{nullptr, 10}, {\"A\\042B\", 0}, data0, 2}"), std::string::npos) << source;
    EXPECT_NE(source.find("ResourceTableRegistrar registrar(table)"), std::string::npos);
}

} // namespace
