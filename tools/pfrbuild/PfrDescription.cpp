#include "tools/pfrbuild/PfrDescription.h"

#include <memory>
#include <sstream>
#include <stdexcept>

namespace pfrbuild {

namespace {

    class Parser {
    public:
        PfrDesc Run(std::istream& in)
        {
            std::string line;
            while (std::getline(in, line)) {
                ++m_line;
                if (auto hash = line.find('#'); hash != std::string::npos)
                    line.erase(hash);
                std::istringstream words(line);
                std::string command;
                if (words >> command)
                    Command(command, words);
            }
            FinishGlyph();
            return m_desc;
        }

    private:
        [[noreturn]] void Fail(const std::string& what)
        {
            throw std::runtime_error("line " + std::to_string(m_line) + ": " + what);
        }

        int Number(std::istringstream& words)
        {
            long v;
            if (!(words >> v))
                Fail("number expected");
            return int(v);
        }

        std::vector<int16_t> Numbers(std::istringstream& words)
        {
            std::vector<int16_t> values;
            long v;
            while (words >> v)
                values.push_back(int16_t(v));
            return values;
        }

        PhysicalFontDesc& Font()
        {
            if (m_desc.physicals.empty())
                Fail("no physical font yet");
            return m_desc.physicals.back();
        }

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
            c.code = uint16_t(Number(words));
            c.advance = int16_t(Number(words));
            Font().chars.push_back(c);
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

        void Command(const std::string& command, std::istringstream& words)
        {
            if (command == "version") {
                m_desc.version = uint16_t(Number(words));
            } else if (command == "physical") {
                FinishGlyph();
                PhysicalFontDesc font;
                words >> font.name;
                for (std::string option; words >> option;) {
                    if (option == "resolution")
                        font.outlineResolution = font.metricsResolution = uint16_t(Number(words));
                    else if (option == "metrics")
                        font.metricsResolution = uint16_t(Number(words));
                    else if (option == "box")
                        for (int16_t& v : font.box)
                            v = int16_t(Number(words));
                    else if (option == "advance")
                        font.proportional = false, font.standardAdvance = uint16_t(Number(words));
                    else if (option == "vertical")
                        font.vertical = true;
                    else
                        Fail("unknown option " + option);
                }
                m_desc.physicals.push_back(font);
            } else if (command == "blues") {
                Font().blues = Numbers(words);
            } else if (command == "stems") {
                Font().verticalStem = uint16_t(Number(words));
                Font().horizontalStem = uint16_t(Number(words));
            } else if (command == "fuzz") {
                Font().blueFuzz = uint8_t(Number(words));
            } else if (command == "scale") {
                Font().blueScale = uint8_t(Number(words));
            } else if (command == "glyph" || command == "compound") {
                StartChar(words, command == "compound");
            } else if (command == "xedges") {
                m_xEdges = Numbers(words);
                Assembler().SetEdges(m_xEdges, m_yEdges);
            } else if (command == "yedges") {
                m_yEdges = Numbers(words);
                Assembler().SetEdges(m_xEdges, m_yEdges);
            } else if (command == "outer" || command == "inner") {
                int x = Number(words), y = Number(words);
                Assembler().Move(command == "outer", x, y);
            } else if (command == "line") {
                int x = Number(words), y = Number(words);
                Assembler().Line(x, y);
            } else if (command == "curve") {
                int p[6];
                for (int& v : p)
                    v = Number(words);
                int depth = 3;
                words >> depth;
                Assembler().Curve(p[0], p[1], p[2], p[3], p[4], p[5], depth);
            } else if (command == "component") {
                if (!m_glyph || m_assembler)
                    Fail("component outside a compound glyph");
                Component part;
                part.code = uint16_t(Number(words));
                long v;
                if (words >> v) {
                    part.dx = int16_t(v);
                    part.dy = int16_t(Number(words));
                    if (words >> v) {
                        part.xScale = int16_t(v);
                        part.yScale = int16_t(Number(words));
                    }
                }
                m_glyph->components.push_back(part);
            } else if (command == "colours") {
                m_desc.colourFlags = uint8_t(Number(words));
            } else if (command == "strike") {
                FinishGlyph();
                StrikeDesc strike;
                strike.xPpem = uint16_t(Number(words));
                strike.yPpem = uint16_t(Number(words));
                Font().strikes.push_back(strike);
            } else if (command == "bitmap") {
                FinishGlyph();
                Bitmap(words);
            } else if (command == "row") {
                std::string row;
                if (Font().strikes.empty() || Font().strikes.back().glyphs.empty() || !(words >> row))
                    Fail("row outside a bitmap");
                Font().strikes.back().glyphs.back().rows.push_back(row);
            } else if (command == "logical") {
                FinishGlyph();
                Logical(words);
            } else {
                Fail("unknown command " + command);
            }
            if (command == "glyph" || command == "compound")
                m_xEdges.clear(), m_yEdges.clear();
        }

        void Bitmap(std::istringstream& words)
        {
            if (Font().strikes.empty())
                Fail("bitmap outside a strike");
            BitmapGlyphDesc glyph;
            glyph.code = uint16_t(Number(words));
            glyph.x = Number(words);
            glyph.y = Number(words);
            for (std::string option; words >> option;) {
                if (option == "advance")
                    glyph.hasAdvance = true, glyph.advance = Number(words);
                else if (option == "image")
                    glyph.imageFormat = Number(words);
                else if (option == "position")
                    glyph.positionFormat = Number(words);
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
            for (size_t i = 0; i < m_desc.physicals.size(); ++i)
                if (m_desc.physicals[i].name == name)
                    logical.physical = int(i);
            if (logical.physical < 0)
                Fail("no physical font " + name);
            for (std::string option; words >> option;) {
                if (option == "matrix") {
                    for (int32_t& v : logical.matrix)
                        v = Number(words);
                } else if (option == "stroke") {
                    logical.styleKind = 1;
                    logical.thickness = Number(words);
                } else if (option == "bold") {
                    logical.styleKind = 2;
                    logical.thickness = Number(words);
                } else if (option == "join") {
                    logical.lineJoin = Number(words);
                } else if (option == "miter") {
                    logical.miterLimit = uint32_t(Number(words));
                } else {
                    Fail("unknown option " + option);
                }
            }
            m_desc.logicals.push_back(logical);
        }

        PfrDesc m_desc;
        CharDesc* m_glyph = nullptr;
        std::unique_ptr<GlyphAssembler> m_assembler;
        std::vector<int16_t> m_xEdges, m_yEdges;
        int m_line = 0;
    };

} // namespace

PfrDesc ParseDescription(std::istream& in)
{
    return Parser().Run(in);
}

} // namespace pfrbuild
