// The printer form of the writer: the PCL soft font's header, segments and checksums, the
// character downloads (each the glyph record of the file form), and the selection commands.
#include "fonts/TrueTypeWriter.h"
#include "fonts/tests/EngineFixture.h"
#include "fonts/tests/TrueTypeCheck.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

using namespace enginetest;

namespace {

// Every writer callback works on this one buffer. A test clears it before the call whose output it
// checks, so that earlier bytes do not count.
std::vector<uint8_t> g_stream;

int Write(const void* data, uint32_t count)
{
    auto* bytes = static_cast<const uint8_t*>(data);
    g_stream.insert(g_stream.end(), bytes, bytes + count);
    return 0;
}
// Write appends wherever the writer believes it stands, so a seek moves nothing. Lengths and
// checksums must therefore be right when first written, since they cannot be patched afterwards.
int Seek(uint32_t)
{
    return 0;
}
// The position is the count of bytes written so far, which holds because the stream only grows.
uint32_t Tell()
{
    return uint32_t(g_stream.size());
}

// Eight physical fonts; logical fonts 0 and 1 name the last (reference number 7), 2 the first.
pfrbuild::PfrDesc EightFonts()
{
    pfrbuild::PfrDesc desc;
    for (int i = 0; i < 8; ++i) {
        pfrbuild::PhysicalFontDesc font;
        font.name = "Font" + std::to_string(i);
        // The space is listed last although its code is the lowest; the glyph numbers expected
        // below (space 0, 'A' 1, 'B' 2) follow code order, not this order.
        font.chars = { Char('A', 600, RingProgram(0, 700, 200, 500)),
            Char('B', 500, SquareProgram(0, 0, 400, 700)), Char(' ', 300, { 0x00, 0x00 }) };
        font.aux = AuxRecords("Family" + std::to_string(i), true);
        desc.physicals.push_back(font);
    }
    // Two logical fonts share physical font 7, so that one download can be asked for under two
    // indexes.
    for (int physical : { 7, 7, 0 }) {
        pfrbuild::LogicalFontDesc logical;
        logical.physical = physical;
        desc.logicals.push_back(logical);
    }
    return desc;
}

// Reads "ESC <text> <number> <letter>" at the cursor.
std::string CommandAt(const std::vector<uint8_t>& s, size_t& at, long* number)
{
    EXPECT_LT(at, s.size());
    // No command is ever named "?", so the caller's comparison fails; the number is not set in
    // this case.
    if (at >= s.size() || s[at] != 0x1B)
        return "?";
    size_t start = ++at;
    while (at < s.size() && !std::isdigit(s[at]) && s[at] != '-')
        ++at;
    std::string prefix(s.begin() + long(start), s.begin() + long(at));
    // The point is collected too, but stol stops at it, so "12.00" reads as 12. A command without
    // digits gives -1.
    std::string digits;
    while (at < s.size() && (std::isdigit(s[at]) || s[at] == '.'))
        digits += char(s[at++]);
    *number = digits.empty() ? -1 : std::stol(digits);
    // The cursor ends just past the letter, which is where the binary data of a W command begins.
    // ESC *c1007D returns "*cD" with 1007.
    return prefix + char(s[at++]);
}

// Adds the bytes from first to last, the end excluded, modulo 256.
uint8_t Sum(const std::vector<uint8_t>& s, size_t from, size_t to)
{
    uint8_t sum = 0;
    for (size_t i = from; i < to; ++i)
        sum = uint8_t(sum + s[i]);
    return sum;
}

} // namespace

TEST(PclSoftFont, HeaderSegmentsAndCharacterDownloads)
{
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(EightFonts()));
    ASSERT_EQ(files.Open(), 0);

    // The file form of the same font, for its glyph records.
    ASSERT_EQ(FontEngineSelectFont(files.context, 0), 0);
    int error = -1;
    std::vector<uint8_t> file = WriteTrueType(files.context, "Font7", &error);
    ASSERT_EQ(error, 0);
    auto tables = ReadDirectory(file);
    // The loca entries are read as four-byte offsets into glyf, and a glyph ends where the next
    // begins: glyph 1 lies between the offsets at loca + 4 and loca + 8.
    auto glyfRecord = [&](uint16_t glyph) {
        size_t loca = tables["loca"].offset, glyf = tables["glyf"].offset;
        uint32_t from = U32(file, loca + 4 * glyph), to = U32(file, loca + 4 * glyph + 4);
        return std::vector<uint8_t>(file.begin() + long(glyf + from), file.begin() + long(glyf + to));
    };

    g_stream.clear();
    const int32_t transform[4] = { 50 << 16, 0, 0, 50 << 16 };
    ASSERT_EQ(TTWriteSetup(files.context, Write, Seek, Tell, transform, 1), 0);
    TTWriteDownloadChar(files.context, 0);
    ASSERT_EQ(TTWriteLastError(), 0);
    const std::vector<uint8_t> s = g_stream;
    size_t at = 0;
    long n;
    // The number is 1000 plus the physical font's number, 7 here; logical font 2 names physical
    // font 0 and gets 1000.
    EXPECT_EQ(CommandAt(s, at, &n), "*cD");
    EXPECT_EQ(n, 1007);
    ASSERT_EQ(CommandAt(s, at, &n), ")sW");
    size_t header = at, end = at + size_t(n);
    ASSERT_LE(end, s.size());
    EXPECT_EQ(U16(s, header), 72u);
    EXPECT_EQ(s[header + 2], 15);
    EXPECT_EQ(s[header + 25], 7); // typeface bytes of font number 7
    EXPECT_EQ(s[header + 26], 32);
    // The last two bytes are 0x03EF, which is 1007, the number of the command above.
    EXPECT_EQ(std::vector<uint8_t>(s.begin() + long(header + 44), s.begin() + long(header + 48)),
        (std::vector<uint8_t> { 0x42, 0x00, 0x03, 0xEF }));
    EXPECT_EQ(U16(s, header + 64), 2048u);
    // Segments follow the 72 header bytes. This one takes 14 bytes: two of tag, two of size and
    // the ten of data that the size counts.
    size_t pa = header + 72;
    EXPECT_EQ(std::string(s.begin() + long(pa), s.begin() + long(pa + 2)), "PA");
    EXPECT_EQ(U16(s, pa + 2), 10u);
    size_t gt = pa + 14;
    EXPECT_EQ(std::string(s.begin() + long(gt), s.begin() + long(gt + 2)), "GT");
    size_t gtSize = U16(s, gt + 2);
    // The 96 bytes are the header's 72, the PA segment's 14, the tag and size of GT, 4, and the
    // closing 6 bytes that end in the checksum.
    EXPECT_EQ(size_t(n), gtSize + 96); // every byte counted
    // Table offsets count from the start of the segment's data, so the directory is read from a
    // copy that begins there.
    std::vector<uint8_t> data(s.begin() + long(gt + 4), s.begin() + long(gt + 4 + gtSize));
    std::vector<std::string> order;
    auto gtTables = ReadDirectory(data, &order);
    // There is no glyf or loca table: the outlines travel in the character downloads instead.
    EXPECT_EQ(
        order, (std::vector<std::string> { "cvt ", "fpgm", "gdir", "head", "hhea", "hmtx", "maxp", "prep" }));
    EXPECT_EQ(U32(data, gtTables["head"].offset + 12), 0x5F0F3CF5u);
    for (const auto& [tag, entry] : gtTables)
        EXPECT_LE(entry.offset + entry.length, data.size()) << tag;
    size_t null = gt + 4 + gtSize;
    EXPECT_EQ(U16(s, null), 0xFFFFu);
    EXPECT_EQ(U16(s, null + 2), 0u);
    EXPECT_EQ(s[null + 4], 0);
    EXPECT_EQ(null + 6, end);
    // The sum starts at byte 64, so the header bytes before it are outside the checksum.
    EXPECT_EQ(Sum(s, header + 64, end), 0); // the checksum byte makes the covered bytes sum to 0
    at = end;

    // ' ' has no contours and sends nothing; 'A' and 'B' are glyphs 1 and 2 in code order.
    for (uint16_t glyph : { 1, 2 }) {
        EXPECT_EQ(CommandAt(s, at, &n), "*cE");
        EXPECT_EQ(n, glyph == 1 ? 'A' : 'B');
        ASSERT_EQ(CommandAt(s, at, &n), "(sW");
        size_t c = at, cEnd = at + size_t(n);
        ASSERT_LE(cEnd, s.size());
        EXPECT_EQ(std::vector<uint8_t>(s.begin() + long(c), s.begin() + long(c + 4)),
            (std::vector<uint8_t> { 15, 0, 2, 15 }));
        // The size counts itself, the glyph number and the record, but not the four bytes before
        // it or the two after. A record of 60 bytes gives a size of 64 and a command number of 70.
        size_t size = U16(s, c + 4);
        EXPECT_EQ(size + 6, size_t(n));
        EXPECT_EQ(U16(s, c + 6), glyph);
        std::vector<uint8_t> record(s.begin() + long(c + 8), s.begin() + long(c + 8 + size - 4));
        EXPECT_EQ(record, glyfRecord(glyph)) << "glyph " << glyph;
        EXPECT_EQ(s[cEnd - 2], 0);
        EXPECT_EQ(Sum(s, c + 4, cEnd), 0) << "glyph " << glyph;
        at = cEnd;
    }
    EXPECT_EQ(CommandAt(s, at, &n), "(X");
    EXPECT_EQ(n, 1007);
    // 50 dots * 72 / 300 dpi = 12 points.
    EXPECT_EQ(CommandAt(s, at, &n), "(sV");
    EXPECT_EQ(n, 12); // 50 dots at 300 dpi with the font's scale 1
    EXPECT_EQ(at, s.size());

    // A font already downloaded, under its index or another index of the same font number, is
    // only selected again.
    for (uint16_t index : { 0, 1 }) {
        g_stream.clear();
        TTWriteDownloadChar(files.context, index);
        EXPECT_EQ(TTWriteLastError(), 0);
        std::string expected = "\x1B*c1007D\x1B(1007X\x1B(s12.00V";
        EXPECT_EQ(std::string(g_stream.begin(), g_stream.end()), expected) << "index " << index;
    }
    // Another font number is downloaded.
    g_stream.clear();
    TTWriteDownloadChar(files.context, 2);
    EXPECT_EQ(TTWriteLastError(), 0);
    // Selecting alone takes 24 bytes, so a stream this long shows that the font itself was sent.
    EXPECT_GT(g_stream.size(), 200u);
    EXPECT_EQ(std::string(g_stream.begin(), g_stream.begin() + 8), "\x1B*c1000D");
    TTWriteRelease();
}

TEST(PclSoftFont, FailedCommandWritesAreReported)
{
    FontFiles files;
    files.files.push_back(pfrbuild::BuildPfr(EightFonts()));
    ASSERT_EQ(files.Open(), 0);
    auto failing = [](const void*, uint32_t) { return -1; };
    // Setup is expected to succeed even with this callback; the failure must show only after the
    // download, through the last error.
    ASSERT_EQ(TTWriteSetup(files.context, failing, Seek, Tell, nullptr, 1), 0);
    TTWriteDownloadChar(files.context, 0);
    EXPECT_EQ(TTWriteLastError(), TTWRITE_ERR_WRITE);
    TTWriteRelease();
}
