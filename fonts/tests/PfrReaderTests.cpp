// Opening PFR files: header acceptance, sizing and residency, damaged data, reads on demand.
#include "fonts/EngineContext.h"
#include "fonts/tests/EngineFixture.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Holds three characters: a square (65), a curved shape (66) and 67, which has no program of its
// own and is put together from the other two. Char 67 must stay last, because SimpleFile removes
// it with pop_back.
pfrbuild::PfrDesc TwoCharFont()
{
    pfrbuild::GlyphAssembler curve;
    curve.Move(true, 0, 0);
    curve.Curve(0, 400, 400, 800, 800, 800, 2);
    curve.Line(800, 0);
    curve.Line(0, 0);
    pfrbuild::CharDesc compound;
    compound.code = 67;
    compound.advance = 1500;
    compound.components.push_back({ 65, 0, 0 });
    compound.components.push_back({ 66, 600, 0, 4096, 8192 });
    return SimpleFont(
        { Char(65, 600, SquareProgram(100, 0, 500, 700, true)), Char(66, 900, curve.Finish()), compound });
}

// Three physical fonts with a logical font each, so that sections hold more than one record.
pfrbuild::PfrDesc ThreeFontFile()
{
    pfrbuild::PfrDesc desc = TwoCharFont();
    for (const char* name : { "Second", "Third" }) {
        // The copy is made before push_back, which may move the vector's elements and would leave
        // a reference to the first one dangling.
        pfrbuild::PhysicalFontDesc font = desc.physicals[0];
        font.name = name;
        desc.physicals.push_back(font);
        pfrbuild::LogicalFontDesc logical;
        // Refers to the physical font just added: index 1 for "Second", 2 for "Third".
        logical.physical = int(desc.physicals.size()) - 1;
        desc.logicals.push_back(logical);
    }
    return desc;
}

std::vector<uint8_t> TwoCharFile()
{
    return pfrbuild::BuildPfr(TwoCharFont());
}

// The first two characters only, so that the largest glyph program is smaller than the section.
std::vector<uint8_t> SimpleFile()
{
    pfrbuild::PfrDesc desc = TwoCharFont();
    desc.physicals[0].chars.pop_back();
    return pfrbuild::BuildPfr(desc);
}

int OpenBytes(std::vector<uint8_t> bytes, bool callback = false)
{
    FontFiles files;
    files.files.push_back(std::move(bytes));
    files.throughCallback = callback;
    return files.Open();
}

} // namespace

// Each case overwrites one byte of a good file, so a refusal comes from that byte. Bytes 8 and 9
// hold the header size, high byte first: 42 is refused, 43 is accepted, and 0x80 in the high byte
// makes the signed 16-bit value negative.
TEST(PfrReader, HeaderAcceptance)
{
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
        int expected;
    } cases[] = {
        { "intact", 0, 'P', 0 },
        { "signature", 3, '1', FONT_ERR_FORMAT },
        { "carriage return", 6, 0x0A, FONT_ERR_FORMAT },
        { "line feed", 7, 0x0D, FONT_ERR_FORMAT },
        { "header size 42", 9, 42, FONT_ERR_FORMAT },
        { "header size 43", 9, 43, 0 },
        { "negative header size", 8, 0x80, FONT_ERR_FORMAT },
    };
    for (const Case& c : cases) {
        for (bool callback : { false, true }) {
            std::vector<uint8_t> bytes = TwoCharFile();
            bytes[c.offset] = c.value;
            EXPECT_EQ(OpenBytes(bytes, callback), c.expected)
                << c.what << (callback ? " (callback)" : " (memory)");
        }
    }
}

// The first Open serves to learn the minimum, medium and full sizes the engine asks for, which may
// be equal but must not fall. The second gets one byte less than the minimum.
TEST(PfrReader, GrantBelowTheMinimumFailsAndStoresNoContext)
{
    FontFiles files;
    files.files.push_back(TwoCharFile());
    ASSERT_EQ(files.Open(), 0);
    uint32_t minimum = files.offered[0];
    EXPECT_LE(files.offered[0], files.offered[1]);
    EXPECT_LE(files.offered[1], files.offered[2]);
    files.grantOverride = minimum - 1;
    EXPECT_EQ(files.Open(), FONT_ERR_MEMORY);
    EXPECT_EQ(files.context, nullptr);
}

// Draws the same three characters under each grant and compares the calls with those of the first
// case. A smaller grant sets more of the low five residency bits: none at full, 0x10 at medium,
// and 0x17, which is 0x10 plus 0x07, at minimum.
TEST(PfrReader, ResidencyFollowsTheGrantAndOutlinesStayTheSame)
{
    struct Case {
        Grant grant;
        uint16_t residency;
    } cases[] = { { Grant::Full, 0 }, { Grant::Medium, 0x10 }, { Grant::Minimum, 0x17 } };
    std::vector<std::string> reference;
    for (const Case& c : cases) {
        FontFiles files;
        files.files.push_back(pfrbuild::BuildPfr(ThreeFontFile()));
        files.throughCallback = true;
        files.grant = c.grant;
        ASSERT_EQ(files.Open(), 0);
        EXPECT_EQ(files.context->m_residency & 0x1F, c.residency);
        ASSERT_EQ(FontEngineSelectFont(files.context, 2), 0);
        std::vector<std::string> captured;
        for (uint16_t code : { 65, 66, 67 }) {
            int error;
            auto calls = files.Capture(code, 1000, &error);
            EXPECT_EQ(error, 0);
            captured.insert(captured.end(), calls.begin(), calls.end());
        }
        if (reference.empty())
            reference = captured;
        EXPECT_EQ(captured, reference);
    }
    // Without this check the test would also pass if no case had drawn a thing.
    EXPECT_FALSE(reference.empty());
}

TEST(PfrReader, MemorySourcesAreReadInPlace)
{
    FontFiles files;
    files.files.push_back(TwoCharFile());
    files.grant = Grant::Minimum;
    ASSERT_EQ(files.Open(), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    int error;
    files.Capture(65, 1000, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(files.recorder.calls.size(), 8u); // two stems, move, four lines, close
}

TEST(PfrReader, ReadFailuresGiveThree)
{
    std::vector<uint8_t> bytes = SimpleFile();
    // Bytes 35 to 37 are the file offset of the glyph section, high byte first: 0x00, 0x01, 0x20
    // would give 0x120, or 288.
    uint32_t glyphOffset = uint32_t(bytes[35]) << 16 | uint32_t(bytes[36]) << 8 | bytes[37];
    FontFiles files;
    files.files.push_back(bytes);
    files.throughCallback = true;
    // Offset 20 lies inside the header, so Open itself has to report the failure.
    files.readFailureAt = 20;
    EXPECT_EQ(files.Open(), FONT_ERR_READ);

    // Glyph programs read on demand: the failure surfaces when the character is made.
    files.readFailureAt = int(glyphOffset);
    // The medium grant leaves the glyph programs in the file, so the first read at the failing
    // offset comes from Capture. This needs a section larger than its largest program, hence
    // SimpleFile.
    files.grant = Grant::Medium;
    ASSERT_EQ(files.Open(), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    int error;
    files.Capture(65, 1000, &error);
    EXPECT_EQ(error, FONT_ERR_READ);
}

// The expected 7 is the source kind itself handed back as the error, not the result of the grant
// function, which refuses memory by returning null.
TEST(PfrReader, UnknownSourceKindFailsWithItsKind)
{
    std::vector<uint8_t> bytes = TwoCharFile();
    FontSource source {};
    source.kind = 7;
    source.data = bytes.data();
    FontEngineContext* context = nullptr;
    auto grant = [](uint32_t, uint32_t, uint32_t, uint32_t*, void*) -> void* { return nullptr; };
    EXPECT_EQ(FontEngineOpen(&context, nullptr, 0, 1, &source, grant, nullptr), 7);
    EXPECT_EQ(context, nullptr);
}

// The first file has one logical font and the second two, so together they are numbered 0 to 2.
// While a source is selected, its fonts are numbered from 0 again.
TEST(PfrReader, TwoSourcesNumberTheirLogicalFontsOnwards)
{
    pfrbuild::PfrDesc two = TwoCharFont();
    two.logicals.push_back({});
    FontFiles files;
    files.files.push_back(TwoCharFile());
    files.files.push_back(pfrbuild::BuildPfr(two));
    ASSERT_EQ(files.Open(), 0);
    EXPECT_EQ(FontEngineFontCount(files.context), 3);
    ASSERT_EQ(FontEngineSelectSource(files.context, 1), 0);
    EXPECT_EQ(FontEngineFontCount(files.context), 2);
    EXPECT_EQ(FontEngineSelectFont(files.context, 2), FONT_ERR_FONT_NUMBER);
    ASSERT_EQ(FontEngineSelectFont(files.context, 1), 0);
    uint16_t reference = 99;
    ASSERT_EQ(FontEngineGetFontInfo(files.context, &reference, nullptr, nullptr), 0);
    EXPECT_EQ(reference, 0); // counted within the selected source
    // Source -1 ends the selection and brings back the joint numbering, where font 2 is the same
    // font that was 1 within the second file. Its reference is now 0 plus 1.
    ASSERT_EQ(FontEngineSelectSource(files.context, -1), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, 2), 0);
    ASSERT_EQ(FontEngineGetFontInfo(files.context, &reference, nullptr, nullptr), 0);
    EXPECT_EQ(reference, 1); // plus the source's first logical number
    EXPECT_EQ(FontEngineSelectSource(files.context, 2), FONT_ERR_SOURCE);
}

// A physical font record past 64 KB (9000 characters of 8-byte records) makes every logical font
// record of its file carry a third byte of its physical record's size, in memory or read through
// the callback; the records of a second file of small fonts have none.
TEST(PfrReader, PhysicalRecordsPastSixtyFourKilobytes)
{
    // Codes run from 300 to 9299, so the records take 9000 x 8 = 72000 bytes, more than the 65535
    // that two size bytes can express. The width follows from the code: 9299 % 500 + 10 is 309 and
    // 300 % 500 + 10 is 310, so reading a neighbouring record shows up in the outline.
    std::vector<pfrbuild::CharDesc> chars;
    for (uint16_t code = 300; code < 9300; ++code)
        chars.push_back(Char(code, 600, SquareProgram(0, 0, code % 500 + 10, 700)));
    pfrbuild::PfrDesc big = SimpleFont(std::move(chars));
    pfrbuild::PfrDesc small = SimpleFont({ Char(65, 600, SquareProgram(100, 0, 500, 700)) });
    // The big file also gets the small font as physical font 1, used by logical font 1. Its
    // logical record has the third size byte too, although its own physical record is small.
    big.physicals.push_back(small.physicals[0]);
    big.logicals.push_back({ 1 });
    const std::vector<uint8_t> bigFile = pfrbuild::BuildPfr(big), smallFile = pfrbuild::BuildPfr(small);
    const char* square309 = "move 0 0; line 309 0; line 309 700; line 0 700; line 0 0; close";
    const char* square310 = "move 0 0; line 310 0; line 310 700; line 0 700; line 0 0; close";
    const char* smallSquare = "move 100 0; line 500 0; line 500 700; line 100 700; line 100 0; close";
    struct Draw {
        int logical;
        uint16_t code;
        const char* outline;
    };
    // Logical fonts 0 and 1 belong to the big file, so 2 is the small file's font. Drawing 2
    // before 0 makes the engine switch from records without the third byte to records with it.
    struct Case {
        const char* name;
        bool throughCallback, secondFile;
        std::vector<Draw> draws;
    } cases[] = {
        { "in memory", false, false,
            { { 0, 9299, square309 }, { 1, 65, smallSquare }, { 0, 300, square310 } } },
        { "through the callback", true, false, { { 0, 9299, square309 }, { 1, 65, smallSquare } } },
        { "beside a small file, in memory", false, true, { { 2, 65, smallSquare }, { 0, 300, square310 } } },
        { "beside a small file, through the callback", true, true,
            { { 2, 65, smallSquare }, { 0, 300, square310 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontFiles files;
        files.files.push_back(bigFile);
        if (c.secondFile)
            files.files.push_back(smallFile);
        files.throughCallback = c.throughCallback;
        ASSERT_EQ(files.Open(), 0);
        for (const Draw& d : c.draws) {
            SCOPED_TRACE(d.code);
            ASSERT_EQ(FontEngineSelectFont(files.context, d.logical), 0);
            int error;
            files.Capture(d.code, 1000, &error);
            EXPECT_EQ(error, 0);
            EXPECT_EQ(files.recorder.Joined(), d.outline);
        }
    }
}

// The character still has to draw by font number, while creating an instance by name is expected
// to fail with FONT_ERR_NAME.
TEST(PfrReader, VersionOneFileOpensWithoutPhysicalFontCount)
{
    pfrbuild::PfrDesc desc = TwoCharFont();
    desc.version = 1;
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(desc));
    ASSERT_EQ(files.Open(), 0);
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    int error;
    files.Capture(65, 1000, &error);
    EXPECT_EQ(error, 0);
    FontStyle style {};
    style.matrix[0] = style.matrix[3] = 0x10000;
    uint16_t id;
    EXPECT_EQ(FontEngineCreateInstance(files.context, "Test", 1000, &style, &id), FONT_ERR_NAME);
}

// Damaged files: every offset and size is checked against the file and the header maxima.
TEST(PfrReader, DamagedOffsetsAndSizesAreRefused)
{
    std::vector<uint8_t> intact = TwoCharFile();
    // Reads big-endian values as put writes them: 0xFFF0 in two bytes is stored as 0xFF, then
    // 0xF0.
    auto field = [&](size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | intact[at + size_t(i)];
        return v;
    };
    auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * (bytes - 1 - i)));
    };
    uint32_t directory = field(12, 2);
    // The directory starts with a two-byte count, and its first entry is a two-byte record size
    // followed by a three-byte offset, so that offset sits 4 bytes in.
    uint32_t logicalEntryOffset = directory + 2 + 2;
    struct Case {
        const char* what;
        size_t at;
        int bytes;
        uint32_t value;
        int inMemory; // a memory file is as long as its header says
        int throughReads; // a file read through a callback
    } cases[] = {
        { "glyph section runs past the file", 32, 3, 0xFFFFFF, -1, FONT_ERR_READ },
        { "directory runs past the file", 12, 2, 0xFFF0, FONT_ERR_FORMAT, FONT_ERR_READ },
        { "directory count beyond its size", directory, 2, 500, FONT_ERR_FORMAT, FONT_ERR_FORMAT },
        { "logical record outside its section", logicalEntryOffset, 3, 3, FONT_ERR_READ, FONT_ERR_READ },
        { "logical record size beyond its section", directory + 2, 2, 0xFFFF, FONT_ERR_READ, FONT_ERR_READ },
    };
    for (const Case& c : cases) {
        for (bool callback : { false, true }) {
            int expected = callback ? c.throughReads : c.inMemory;
            // A negative expectation marks a combination that is left out, here the oversized
            // glyph section in memory, where the header's own sizes define the file's length.
            if (expected < 0)
                continue;
            std::vector<uint8_t> bytes = intact;
            put(bytes, c.at, c.value, c.bytes);
            FontFiles files;
            files.files.push_back(bytes);
            files.throughCallback = callback;
            EXPECT_EQ(files.Open(), expected) << c.what << (callback ? " (callback)" : " (memory)");
        }
    }
}

TEST(PfrReader, CharacterRecordsPointingOutsideTheGlyphSectionAreRefused)
{
    for (bool callback : { false, true }) {
        std::vector<uint8_t> bytes = SimpleFile();
        // Shrink the glyph section so that the second program lies outside it; keep the trailer.
        uint32_t size = uint32_t(bytes[32]) << 16 | uint32_t(bytes[33]) << 8 | bytes[34];
        // Taking off four bytes cuts into the program of 66, while 65 still fits. The bytes
        // themselves stay in the file, so the refusal must come from the section size and not from
        // a failed read.
        uint32_t smaller = size - 4;
        bytes[32] = uint8_t(smaller >> 16);
        bytes[33] = uint8_t(smaller >> 8);
        bytes[34] = uint8_t(smaller);
        FontFiles files;
        files.files.push_back(bytes);
        files.throughCallback = callback;
        ASSERT_EQ(files.Open(), 0);
        ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
        int error;
        files.Capture(65, 1000, &error);
        EXPECT_EQ(error, 0);
        files.Capture(66, 1000, &error);
        EXPECT_EQ(error, FONT_ERR_READ);
    }
}

// Each prefix lacking at least one byte before the trailer has to fail: for a 100-byte file the
// lengths would run from 0 to 91. Adding 8 to the length, instead of taking 8 from the size, keeps
// the unsigned arithmetic from wrapping.
TEST(PfrReader, TruncatedFilesNeverReadOutside)
{
    std::vector<uint8_t> intact = TwoCharFile();
    // The 8-byte trailer is never read.
    for (size_t length = 0; length + 8 < intact.size(); ++length) {
        std::vector<uint8_t> bytes(intact.begin(), intact.begin() + long(length));
        EXPECT_NE(OpenBytes(bytes, true), 0) << length;
    }
}
