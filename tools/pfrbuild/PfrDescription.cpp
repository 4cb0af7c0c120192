/*
 * Turns a line-based text description of fonts into a PfrDesc, the structure BuildPfr writes out
 * as a font file. ParseDescription runs a Parser over the stream; Run hands each line to Command,
 * which dispatches on its first word. Order in the text matters: font settings, glyphs and strikes
 * go to the last physical font, bitmaps to its last strike, and outline commands to the open
 * glyph. A simple glyph's outline gathers in a GlyphAssembler and becomes its program when a later
 * command or the end of input closes it. A mistake throws std::runtime_error with the line number,
 * so no partial result is returned.
 */
#include "tools/pfrbuild/PfrDescription.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace pfrbuild {

namespace {

    // Good for one description: m_desc and m_line are not reset, so a second Run would add to the
    // first result.
    class Parser {
    public:
        PfrDesc Run(std::istream& in)
        {
            std::string line;
            while (std::getline(in, line)) {
                ++m_line;
                // A # starts a comment even inside a bitmap row, so ink in a row command has to be
                // written as X. A line left blank gives no command but still counts in m_line.
                if (auto hash = line.find('#'); hash != std::string::npos)
                    line.erase(hash);
                std::istringstream words(line);
                std::string command;
                if (words >> command)
                    Command(command, words);
            }
            // No command follows the last glyph to close it, so its program is stored here;
            // without this call a description ending in an outline would leave that glyph's
            // program empty.
            FinishGlyph();
            // FreeType opens no font without glyphs.
            for (const PhysicalFontDesc& font : m_desc.physicals)
                if (font.chars.empty() && font.strikes.empty())
                    Fail("physical font " + font.name + " has no glyphs");
            return m_desc;
        }

    private:
        [[noreturn]] void Fail(const std::string& what)
        {
            // Checks made after the input has ended report the number of the last line read.
            throw std::runtime_error("line " + std::to_string(m_line) + ": " + what);
        }

        // A whole word that is a number from low to high; "60d" or "70000" for a 16-bit field is a
        // mistake, not 60 or 4464.
        static std::optional<long> Parse(const std::string& word, long low, long high)
        {
            long v = 0;
            // from_chars stops at the first character that does not fit, so the end pointer tells
            // 60 from 60d. A value too large for long comes back as an error instead of wrapping.
            auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), v);
            if (error != std::errc() || end != word.data() + word.size() || v < low || v > high)
                return std::nullopt;
            return v;
        }

        // Reads a required number. The range is checked before callers narrow the result, so their
        // casts to 16 or 8 bits keep the value.
        int Number(std::istringstream& words, long low = std::numeric_limits<int32_t>::min(),
            long high = std::numeric_limits<int32_t>::max())
        {
            std::string word;
            if (!(words >> word))
                Fail("number expected");
            // Separates a word that is no number, such as abc, from one like 70000 that deserves
            // the message naming the range. For a lone minus the index reaches the string's
            // terminating null, which is no digit. The cast is needed because isdigit is undefined
            // for negative char values.
            if (!std::isdigit(static_cast<unsigned char>(word[word[0] == '-' ? 1 : 0])))
                Fail("number expected");
            std::optional<long> v = Parse(word, low, high);
            if (!v)
                Fail("a number from " + std::to_string(low) + " to " + std::to_string(high)
                    + " expected, not " + word);
            return int(*v);
        }
        int Signed16(std::istringstream& words) { return Number(words, -32768, 32767); }
        int Unsigned16(std::istringstream& words) { return Number(words, 0, 65535); }
        int Unsigned8(std::istringstream& words) { return Number(words, 0, 255); }

        // An optional number: nothing when the words have ended.
        std::optional<int> MaybeNumber(std::istringstream& words, long low, long high)
        {
            // Skipping blanks first makes eof true after trailing spaces too. A word that is
            // present must be a valid number; it fails rather than counting as absent.
            words >> std::ws;
            if (words.eof())
                return std::nullopt;
            return Number(words, low, high);
        }

        std::vector<int16_t> Numbers(std::istringstream& words)
        {
            std::vector<int16_t> values;
            // The condition tests whether a value is present, not the value itself, so a 0 does
            // not end the list.
            while (std::optional<int> v = MaybeNumber(words, -32768, 32767))
                values.push_back(int16_t(*v));
            return values;
        }

        // Words left after a command's last value are a mistake.
        void End(std::istringstream& words)
        {
            std::string extra;
            if (words >> extra)
                Fail("unexpected " + extra);
        }

        // The reference must not be kept across a physical command, since growing the vector can
        // move the fonts.
        PhysicalFontDesc& Font()
        {
            if (m_desc.physicals.empty())
                Fail("no physical font yet");
            return m_desc.physicals.back();
        }

        // Closes the open glyph, and does nothing when none is open. It must run before a push
        // onto a vector that m_glyph points into. A compound glyph has no assembler, so its
        // program stays empty.
        void FinishGlyph()
        {
            if (m_assembler) {
                m_glyph->program = m_assembler->Finish();
                m_assembler.reset();
            }
            m_glyph = nullptr;
        }

        void StartChar(std::istringstream& words, bool compound)
        {
            FinishGlyph();
            CharDesc c;
            c.code = uint16_t(Unsigned16(words));
            c.advance = int16_t(Signed16(words));
            End(words);
            Font().chars.push_back(c);
            // Taken after the push, which may move the characters; the next push comes only after
            // FinishGlyph has dropped this pointer.
            m_glyph = &Font().chars.back();
            if (!compound)
                m_assembler = std::make_unique<GlyphAssembler>();
        }

        GlyphAssembler& Assembler()
        {
            if (!m_assembler)
                Fail("outline command outside a glyph");
            return *m_assembler;
        }

        std::vector<int16_t> Edges(std::istringstream& words)
        {
            std::vector<int16_t> edges = Numbers(words);
            if (edges.size() > 255)
                Fail("at most 255 edges");
            return edges;
        }

        void Command(const std::string& command, std::istringstream& words)
        {
            if (command == "version") {
                // FreeType reads versions up to 4.
                m_desc.version = uint16_t(Number(words, 0, 4));
            } else if (command == "physical") {
                // Adding a font can move the existing ones, and m_glyph points inside one of them.
                FinishGlyph();
                PhysicalFontDesc font;
                if (!(words >> font.name))
                    Fail("physical font name expected");
                for (std::string option; words >> option;) {
                    // Sets both resolutions, so metrics only has an effect after it: "resolution
                    // 2048 metrics 1000" gives 2048 and 1000, the reverse order 2048 twice.
                    if (option == "resolution")
                        font.outlineResolution = font.metricsResolution = uint16_t(Number(words, 1, 65535));
                    else if (option == "metrics")
                        font.metricsResolution = uint16_t(Number(words, 1, 65535));
                    else if (option == "box")
                        for (int16_t& v : font.box)
                            v = int16_t(Signed16(words));
                    else if (option == "advance")
                        font.proportional = false, font.standardAdvance = uint16_t(Unsigned16(words));
                    else if (option == "vertical")
                        font.vertical = true;
                    else
                        Fail("unknown option " + option);
                }
                m_desc.physicals.push_back(font);
            } else if (command == "blues") {
                Font().blues = Numbers(words);
                if (Font().blues.size() > 255)
                    Fail("at most 255 blue values");
            } else if (command == "stems") {
                Font().verticalStem = uint16_t(Unsigned16(words));
                Font().horizontalStem = uint16_t(Unsigned16(words));
            } else if (command == "fuzz") {
                Font().blueFuzz = uint8_t(Unsigned8(words));
            } else if (command == "scale") {
                Font().blueScale = uint8_t(Unsigned8(words));
            } else if (command == "glyph" || command == "compound") {
                StartChar(words, command == "compound");
            } else if (command == "xedges") {
                m_xEdges = Edges(words);
                // SetEdges takes both axes at once, so the other axis's list is passed again to
                // keep it.
                Assembler().SetEdges(m_xEdges, m_yEdges);
            } else if (command == "yedges") {
                m_yEdges = Edges(words);
                Assembler().SetEdges(m_xEdges, m_yEdges);
            } else if (command == "outer" || command == "inner") {
                // Read into variables first because the evaluation order of function arguments is
                // unspecified, which could swap x and y.
                int x = Signed16(words), y = Signed16(words);
                Assembler().Move(command == "outer", x, y);
            } else if (command == "line") {
                int x = Signed16(words), y = Signed16(words);
                Assembler().Line(x, y);
            } else if (command == "curve") {
                int p[6];
                for (int& v : p)
                    v = Signed16(words);
                int depth = MaybeNumber(words, 0, 7).value_or(3);
                Assembler().Curve(p[0], p[1], p[2], p[3], p[4], p[5], depth);
            } else if (command == "component") {
                // An open glyph without an assembler is a compound one.
                if (!m_glyph || m_assembler)
                    Fail("component outside a compound glyph");
                Component part;
                part.code = uint16_t(Unsigned16(words));
                // Offsets and scales come in pairs, and scales need offsets before them:
                // "component 65 100 0 2048 2048" shifts x by 100 and halves both axes, as 4096 is
                // 1.0.
                if (std::optional<int> dx = MaybeNumber(words, -32768, 32767)) {
                    part.dx = int16_t(*dx);
                    part.dy = int16_t(Signed16(words));
                    if (std::optional<int> xScale = MaybeNumber(words, -32768, 32767)) {
                        part.xScale = int16_t(*xScale);
                        part.yScale = int16_t(Signed16(words));
                    }
                }
                m_glyph->components.push_back(part);
            } else if (command == "colours") {
                m_desc.colourFlags = uint8_t(Number(words, 0, 3));
            } else if (command == "strike") {
                FinishGlyph();
                StrikeDesc strike;
                strike.xPpem = uint16_t(Unsigned16(words));
                strike.yPpem = uint16_t(Unsigned16(words));
                Font().strikes.push_back(strike);
            } else if (command == "bitmap") {
                FinishGlyph();
                Bitmap(words);
            } else if (command == "row") {
                std::string row;
                // The word is read last, so a missing row text gives the same message as a missing
                // bitmap. Rows are appended in the order given, top first.
                if (Font().strikes.empty() || Font().strikes.back().glyphs.empty() || !(words >> row))
                    Fail("row outside a bitmap");
                Font().strikes.back().glyphs.back().rows.push_back(row);
            } else if (command == "logical") {
                FinishGlyph();
                Logical(words);
            } else {
                Fail("unknown command " + command);
            }
            // Catches leftovers for every command; those that loop over options have already used
            // up their words.
            End(words);
            // Edges belong to one glyph; without this the next glyph's first edge command would
            // pass on the previous glyph's other axis.
            if (command == "glyph" || command == "compound")
                m_xEdges.clear(), m_yEdges.clear();
        }

        void Bitmap(std::istringstream& words)
        {
            if (Font().strikes.empty())
                Fail("bitmap outside a strike");
            BitmapGlyphDesc glyph;
            glyph.code = uint16_t(Unsigned16(words));
            glyph.x = Signed16(words);
            glyph.y = Signed16(words);
            for (std::string option; words >> option;) {
                // The range is that of a signed 24-bit value, in 1/256 pixel: 2560 is 10 pixels.
                if (option == "advance")
                    glyph.hasAdvance = true, glyph.advance = Number(words, -8388608, 8388607);
                else if (option == "image")
                    glyph.imageFormat = Number(words, 0, 2);
                else if (option == "position")
                    glyph.positionFormat = Number(words, 0, 3);
                else
                    Fail("unknown option " + option);
            }
            Font().strikes.back().glyphs.push_back(glyph);
        }

        void Logical(std::istringstream& words)
        {
            LogicalFontDesc logical;
            std::string name;
            words >> name;
            logical.physical = -1;
            // Only fonts already described can be named. The search does not stop at a match, so
            // of fonts sharing a name the last one is used.
            for (size_t i = 0; i < m_desc.physicals.size(); ++i)
                if (m_desc.physicals[i].name == name)
                    logical.physical = int(i);
            if (logical.physical < 0)
                Fail("no physical font " + name);
            for (std::string option; words >> option;) {
                if (option == "matrix") {
                    // 24-bit values in the file.
                    for (int32_t& v : logical.matrix)
                        v = Number(words, -8388608, 8388607);
                } else if (option == "stroke") {
                    // Style and thickness are set together, so when stroke and bold both appear
                    // the later one decides both.
                    logical.styleKind = 1;
                    logical.thickness = Unsigned16(words);
                } else if (option == "bold") {
                    logical.styleKind = 2;
                    logical.thickness = Unsigned16(words);
                } else if (option == "join") {
                    logical.lineJoin = Number(words, 0, 3);
                } else if (option == "miter") {
                    // 16.16 fixed point: 131072 is a limit of 2, and the maximum is just under
                    // 256.
                    logical.miterLimit = uint32_t(Number(words, 0, 16777215));
                } else {
                    Fail("unknown option " + option);
                }
            }
            m_desc.logicals.push_back(logical);
        }

        PfrDesc m_desc;
        // Points into the last font's chars while a glyph is open, else null. With m_assembler set
        // the glyph is simple, without it compound.
        CharDesc* m_glyph = nullptr;
        std::unique_ptr<GlyphAssembler> m_assembler;
        // Edges given so far for the open glyph, kept here because each edge command sets one axis
        // only.
        std::vector<int16_t> m_xEdges, m_yEdges;
        int m_line = 0;
    };

} // namespace

PfrDesc ParseDescription(std::istream& in)
{
    // A fresh Parser for each call keeps descriptions independent of each other.
    return Parser().Run(in);
}

} // namespace pfrbuild
