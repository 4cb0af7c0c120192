// The bytes of "bars.cfg": the header and bar records laid out field by field, round trips, and
// the files the reader refuses whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "uiframework/BarsCfgFormat.h"

namespace {

// Bytes from a readable description: hex byte pairs, "i32:N" little-endian words, "u16:N",
// "s:TEXT" archive strings with one-byte lengths; '#' comments run to the end of the line.
std::string Bytes(const std::string& description)
{
    std::string out;
    std::istringstream lines(description);
    std::string line;
    while (std::getline(lines, line)) {
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string w;
        while (words >> w) {
            if (w.rfind("i32:", 0) == 0) {
                // Parsed as 64 bits and then reduced modulo 2^32, so negative numbers and large
                // hex words both work: -2 becomes 0xFFFFFFFE and is written as fe ff ff ff. Base 0
                // lets a 0x prefix choose hexadecimal.
                auto v = uint32_t(std::stoll(w.substr(4), nullptr, 0));
                for (int i = 0; i < 4; ++i)
                    out.push_back(char((v >> (8 * i)) & 0xFF));
            } else if (w.rfind("u16:", 0) == 0) {
                // Low byte first, as with the words: 5 becomes 05 00. The value must fit in 16
                // bits.
                auto v = uint32_t(std::stol(w.substr(4), nullptr, 0));
                out.push_back(char(v & 0xFF));
                out.push_back(char(v >> 8));
            } else if (w.rfind("s:", 0) == 0) {
                std::string text = w.substr(2);
                // Words are split at blanks, so an underscore stands for a space inside a text; a
                // real underscore can't be described.
                for (char& c : text)
                    if (c == '_')
                        c = ' ';
                // Right only for texts up to 254 bytes, as a length byte of 255 announces a longer
                // prefix. The longer prefixes are spelled out as plain bytes where a test needs
                // them.
                out.push_back(char(text.size()));
                out += text;
            } else {
                // Anything without a known prefix is taken as one hex byte, and std::stoi throws
                // on a word that isn't a number.
                out.push_back(char(std::stoi(w, nullptr, 16)));
            }
        }
    }
    return out;
}

// 51 bytes in all: strings of 13, 5 and 27 bytes with their length bytes, then 4 for the magic and
// 2 for the format version. The damaged-file test cuts and splices at these offsets.
const char Header[] = R"(
    s:Tovik_Lavrin s:6.00              # product name (12) and version string
    s:Toolbar_Configuration_File       # format title
    i32:0x1CC95556 u16:5               # magic, format version
)";

// Starts with the 4-byte bar count, which the damaged-file test strips with substr(4) to put
// another count before the same records. TwoBarRecords holds the same two bars as structures, so a
// change to one needs the same change to the other.
const char TwoBars[] = R"(
    i32:2                              # bar count
    i32:1 i32:1 i32:0x7FFFFFFF i32:0   # visible, bar id, wrap width, button size
    s:Standard                         # title
    i32:1 i32:2                        # previous position, position (top)
    i32:-2 i32:-2 i32:118 i32:26       # docked rectangle
    i32:100 i32:100                    # floating point
    i32:1 i32:1 i32:0 i32:0            # built-in, locked, press-tracking, listed-when-visible
    i32:0 i32:0 i32:0 i32:0 i32:0      # reserved
    i32:3 i32:57600 i32:0 i32:57601    # items: button, separator, button
    i32:0 i32:7 i32:300 i32:2          # hidden, id 7, wrap 300, large buttons
    s:Mine
    i32:4 i32:1                        # floating, docked left before
    i32:-2 i32:40 i32:30 i32:180
    i32:-350 i32:420                   # floating frame's corner
    i32:0 i32:0 i32:4 i32:8
    i32:0 i32:0 i32:0 i32:0 i32:0
    i32:0                              # no items
)";

// Fields left unset here rely on the defaults of BarsCfgBar matching the zeros in TwoBars, such as
// the first bar's button size and the second bar's visible flag. The five reserved words have no
// field set here.
std::vector<BarsCfgBar> TwoBarRecords()
{
    BarsCfgBar standard;
    standard.visible = 1;
    standard.barId = 1;
    standard.wrapWidth = 0x7FFFFFFF;
    standard.title = "Standard";
    standard.previousPosition = 1;
    standard.position = 2;
    standard.rect = { -2, -2, 118, 26 };
    standard.point = { 100, 100 };
    standard.builtIn = 1;
    standard.locked = 1;
    standard.commands = { 57600, 0, 57601 };
    BarsCfgBar mine;
    mine.barId = 7;
    mine.wrapWidth = 300;
    mine.buttonSize = 2;
    mine.title = "Mine";
    mine.previousPosition = 4;
    mine.position = 1;
    mine.rect = { -2, 40, 30, 180 };
    mine.point = { -350, 420 };
    // 4 and 8 differ from each other and from 1, so two neighbouring fields written in the wrong
    // order, or reduced to a plain flag, would show up in the bytes.
    mine.pressTracking = 4;
    mine.listedWhenVisible = 8;
    return { standard, mine };
}

TEST(BarsCfgFormat, WritesTheHeaderAndRecordsFieldByField)
{
    // Compared with bytes laid out by hand, because a round trip alone would miss a mistake that
    // the writer and the reader share.
    std::string file = EncodeBarsCfg("Tovik Lavrin", "6.00", TwoBarRecords());
    EXPECT_EQ(file, Bytes(Header) + Bytes(TwoBars));
    // With a 12-character product name the magic lies at 45, the format version at 49, the count
    // at 51; a record is 88 bytes, its title and 4 bytes an item.
    EXPECT_EQ(file.substr(45, 4), Bytes("i32:0x1CC95556"));
    EXPECT_EQ(file.substr(49, 2), Bytes("u16:5"));
    EXPECT_EQ(file.substr(51, 4), Bytes("i32:2"));
    // 55 bytes of header and count, then 88 + 9 + 12 = 109 for "Standard" with three items and 88
    // + 5 = 93 for "Mine" with none: 257 in all.
    EXPECT_EQ(file.size(), 55u + (88 + 9 + 12) + (88 + 5));
}

TEST(BarsCfgFormat, ReadsBackWhatItWrote)
{
    auto bars = TwoBarRecords();
    // The reader is given the same product and version strings as the writer, since a file made
    // for others is refused.
    BarsCfgContents read = DecodeBarsCfg(EncodeBarsCfg("Tovik Lavrin", "6.00", bars), "Tovik Lavrin", "6.00");
    ASSERT_EQ(read.status, BarsCfgStatus::Ok);
    EXPECT_EQ(read.bars, bars);
    // No bars is a valid file too: a frame without toolbars.
    BarsCfgContents none = DecodeBarsCfg(EncodeBarsCfg("P", "1", {}), "P", "1");
    EXPECT_EQ(none.status, BarsCfgStatus::Ok);
    EXPECT_TRUE(none.bars.empty());
}

// One byte holds lengths up to 254. From 255 an ff byte is followed by a 16-bit length, and from
// 65534 by ffff and a 32-bit length. 65534 already takes the longest form because fffe is reserved
// in the 16-bit place; 65533 is the last length that fits there.
TEST(BarsCfgFormat, LongStringsTakeTheLongerLengthPrefixes)
{
    struct Case {
        size_t length;
        std::string prefix;
    } cases[] = {
        { 0, Bytes("00") },
        { 254, Bytes("fe") },
        { 255, Bytes("ff ff 00") },
        { 65533, Bytes("ff fd ff") },
        { 65534, Bytes("ff ff ff fe ff 00 00") },
        { 70000, Bytes("ff ff ff i32:70000") },
    };
    for (const Case& c : cases) {
        std::string out;
        AppendArchiveString(out, std::string(c.length, 'x'));
        EXPECT_EQ(out.substr(0, c.prefix.size()), c.prefix) << c.length;
        // The total shows that nothing, such as a terminating zero, follows the text.
        EXPECT_EQ(out.size(), c.prefix.size() + c.length);
        auto bars = TwoBarRecords();
        // Put into the last bar's title so the prefix is also read inside a record: a wrongly read
        // length would shift the fields after it and the file would no longer end where its last
        // bar does.
        bars[1].title = std::string(c.length, 't');
        BarsCfgContents read = DecodeBarsCfg(EncodeBarsCfg("P", "1", bars), "P", "1");
        ASSERT_EQ(read.status, BarsCfgStatus::Ok) << c.length;
        EXPECT_EQ(read.bars[1].title.size(), c.length);
    }
}

// A fault in the header gives NotValid, or OtherVersion for a different format version; a fault in
// the count or the records gives Damaged. No bars come back in any of these cases, not even those
// read before the fault.
TEST(BarsCfgFormat, RefusesDamagedFilesWhole)
{
    const std::string header = Bytes(Header);
    const std::string body = Bytes(TwoBars);
    // Most entries change one thing in an otherwise good file. Counts are tried in both
    // directions: 3 runs past the end, while 1 leaves the second record as unread bytes. The item
    // count 0x40000000 matters because, at 4 bytes an item, it makes 2^32 bytes, which wraps to 0
    // in 32-bit arithmetic.
    struct Case {
        const char* what;
        std::string file;
        BarsCfgStatus status;
    } cases[] = {
        { "empty", "", BarsCfgStatus::NotValid },
        { "header cut before the version", header.substr(0, header.size() - 1), BarsCfgStatus::NotValid },
        { "no bar count", header, BarsCfgStatus::Damaged },
        { "another product",
            Bytes("s:Tovik_Player s:6.00 s:Toolbar_Configuration_File i32:0x1CC95556 u16:5") + body,
            BarsCfgStatus::NotValid },
        { "another release",
            Bytes("s:Tovik_Lavrin s:5.00 s:Toolbar_Configuration_File i32:0x1CC95556 u16:5") + body,
            BarsCfgStatus::NotValid },
        { "product differing in case",
            Bytes("s:tovik_lavrin s:6.00 s:Toolbar_Configuration_File i32:0x1CC95556 u16:5") + body,
            BarsCfgStatus::NotValid },
        { "another title",
            Bytes("s:Tovik_Lavrin s:6.00 s:Toolbar_Configuration_Filf i32:0x1CC95556 u16:5") + body,
            BarsCfgStatus::NotValid },
        { "wrong magic",
            Bytes("s:Tovik_Lavrin s:6.00 s:Toolbar_Configuration_File i32:0x1CC95557 u16:5") + body,
            BarsCfgStatus::NotValid },
        // The format version is tested before the strings.
        { "version 4 of another product",
            Bytes("s:Other s:1 s:Toolbar_Configuration_File i32:0 u16:4") + body,
            BarsCfgStatus::OtherVersion },
        { "reserved string prefix", Bytes("ff fe ff") + header.substr(13) + body, BarsCfgStatus::NotValid },
        { "string longer than the file", Bytes("ff ff ff i32:0x7FFFFFFF"), BarsCfgStatus::NotValid },
        { "negative bar count", header + Bytes("i32:-1"), BarsCfgStatus::Damaged },
        { "more bars than records", header + Bytes("i32:3") + body.substr(4), BarsCfgStatus::Damaged },
        { "huge bar count", header + Bytes("i32:0x7FFFFFFF") + body.substr(4), BarsCfgStatus::Damaged },
        { "fewer bars than records", header + Bytes("i32:1") + body.substr(4), BarsCfgStatus::Damaged },
        { "bytes after the last bar", header + body + Bytes("00"), BarsCfgStatus::Damaged },
        { "negative item count",
            header
                + Bytes("i32:1 i32:1 i32:1 i32:0 i32:0 s:A i32:1 i32:2 i32:0 i32:0 i32:0 i32:0 i32:0 i32:0 "
                        "i32:0 i32:0 i32:0 i32:0 i32:0 i32:0 i32:0 i32:0 i32:0 i32:-1"),
            BarsCfgStatus::Damaged },
        { "huge item count",
            header
                + Bytes("i32:1 i32:1 i32:1 i32:0 i32:0 s:A i32:1 i32:2 i32:0 i32:0 i32:0 i32:0 i32:0 i32:0 "
                        "i32:0 i32:0 i32:0 i32:0 i32:0 i32:0 i32:0 i32:0 i32:0 i32:0x40000000"),
            BarsCfgStatus::Damaged },
    };
    for (const Case& c : cases) {
        // The expected strings match Header exactly, so a refusal comes from the change made in
        // the entry.
        BarsCfgContents read = DecodeBarsCfg(c.file, "Tovik Lavrin", "6.00");
        EXPECT_EQ(read.status, c.status) << c.what;
        EXPECT_TRUE(read.bars.empty()) << c.what;
    }
    // Cut anywhere, the file is refused: inside the header as not valid, in the body as damaged.
    const std::string whole = header + body;
    // Stops one byte short of the full 257, which would be a valid file. A cut at 50 splits the
    // format version and is not valid; a cut at 51 leaves a complete header without a bar count
    // and is damaged.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        BarsCfgContents read = DecodeBarsCfg(whole.substr(0, cut), "Tovik Lavrin", "6.00");
        EXPECT_EQ(read.status, cut < header.size() ? BarsCfgStatus::NotValid : BarsCfgStatus::Damaged) << cut;
        EXPECT_TRUE(read.bars.empty());
    }
}

} // namespace
