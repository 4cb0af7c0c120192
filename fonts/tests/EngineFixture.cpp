/*
 * Runs the font engine over fonts held in memory and turns its drawing callbacks into lines of
 * text that a test can compare. Open gives the engine the sources, a memory grant callback and the
 * object itself as user value; the callbacks cast that value back, so reads, grants and drawing
 * all meet in one FontFiles. Spec wires the drawing callbacks, and Capture puts such a spec in
 * force and makes one character, which needs a successful Open and a selected font first. The free
 * functions at the end build small fonts and glyph programs.
 */
#include "fonts/tests/EngineFixture.h"

#include <cstring>

namespace enginetest {

namespace {

    int ReadFile(void* buffer, int32_t count, int32_t offset, void* sourceUser, void* engineUser)
    {
        auto* files = static_cast<FontFiles*>(engineUser);
        auto* file = static_cast<const std::vector<uint8_t>*>(sourceUser);
        // The sign tests come first because a negative value cast to size_t would become huge. A
        // read of zero bytes exactly at the end of the file passes.
        if (offset < 0 || count < 0 || size_t(offset) + size_t(count) > file->size())
            return 1;
        // Fails a read whose range covers the chosen offset: with readFailureAt 100, 50 bytes at
        // 80 fail but 20 bytes at 80 succeed. The default -1 lies below any valid offset, so it
        // fails nothing.
        if (files->readFailureAt >= offset && files->readFailureAt < offset + count)
            return 1;
        std::memcpy(buffer, file->data() + offset, size_t(count));
        return 0;
    }

    void* GrantBlock(uint32_t minimum, uint32_t medium, uint32_t full, uint32_t* granted, void* engineUser)
    {
        auto* files = static_cast<FontFiles*>(engineUser);
        files->offered[0] = minimum;
        files->offered[1] = medium;
        files->offered[2] = full;
        // A nonzero override wins over the grant choice, so a test can hand out a size the engine
        // did not offer; 0 means no override.
        uint32_t size = files->grantOverride ? files->grantOverride
            : files->grant == Grant::Minimum ? minimum
            : files->grant == Grant::Medium  ? medium
                                             : full;
        // The arena is filled with 0xCD, not zeros, so engine code that reads a field before
        // writing it does not find a convenient 0. Assigning again on a second Open ends the use
        // of the earlier arena.
        files->block.assign(size, 0xCD);
        *granted = size;
        return files->block.data();
    }

    void Move(int16_t x, int16_t y, void* user)
    {
        static_cast<FontFiles*>(user)->recorder.calls.push_back(
            "move " + std::to_string(x) + " " + std::to_string(y));
    }
    void Line(int16_t x, int16_t y, void* user)
    {
        static_cast<FontFiles*>(user)->recorder.calls.push_back(
            "line " + std::to_string(x) + " " + std::to_string(y));
    }
    void Curve(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, void* user)
    {
        static_cast<FontFiles*>(user)->recorder.calls.push_back("curve " + std::to_string(x1) + " "
            + std::to_string(y1) + " " + std::to_string(x2) + " " + std::to_string(y2) + " "
            + std::to_string(x3) + " " + std::to_string(y3));
    }
    void Close(void* user)
    {
        static_cast<FontFiles*>(user)->recorder.calls.push_back("close");
    }
    void VStem(int16_t a, int16_t b, void* user)
    {
        static_cast<FontFiles*>(user)->recorder.calls.push_back(
            "vstem " + std::to_string(a) + " " + std::to_string(b));
    }
    void HStem(int16_t a, int16_t b, void* user)
    {
        static_cast<FontFiles*>(user)->recorder.calls.push_back(
            "hstem " + std::to_string(a) + " " + std::to_string(b));
    }

} // namespace

int FontFiles::Open()
{
    std::vector<FontSource> sources(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (throughCallback) {
            sources[i].kind = FONT_SOURCE_READ_WITH_USER;
            sources[i].readWithUser = ReadFile;
            // Each source's user value is its own file's vector, which ReadFile casts back, so the
            // files must not be added to or moved while the engine reads them.
            sources[i].userValue = &files[i];
        } else {
            sources[i].kind = FONT_SOURCE_MEMORY;
            sources[i].data = files[i].data();
        }
    }
    context = nullptr;
    // The engine keeps working with this address as its user value, so the object has to stay in
    // place while the context is used.
    return FontEngineOpen(
        &context, nullptr, pointCapacity, int16_t(sources.size()), sources.data(), GrantBlock, this);
}

FontOutputSpec FontFiles::Spec(int32_t unitsPerEm)
{
    // The scale is 16.16 fixed point on the diagonal, so unitsPerEm has to stay below 32768 to
    // fit.
    int32_t matrix[4] = { unitsPerEm << 16, 0, 0, unitsPerEm << 16 };
    return Spec(matrix);
}

FontOutputSpec FontFiles::Spec(const int32_t matrix[4])
{
    FontOutputSpec spec {};
    spec.mode = FONT_MODE_OUTLINE;
    // The size comes from the spec's own array because the parameter is really a pointer.
    std::memcpy(spec.matrix, matrix, sizeof spec.matrix);
    spec.orientation = &recorder.orientation;
    spec.verticalStem = VStem;
    spec.horizontalStem = HStem;
    spec.moveTo = Move;
    spec.lineTo = Line;
    // Without curves the callback is left null, which tells the engine that the caller takes none.
    spec.curveTo = recorder.withCurves ? Curve : nullptr;
    spec.closePath = Close;
    return spec;
}

std::string OutlineRecorder::Joined() const
{
    std::string out;
    for (const std::string& c : calls)
        out += (out.empty() ? "" : "; ") + c;
    return out;
}

std::vector<std::string> FontFiles::Capture(uint16_t code, int32_t unitsPerEm, int* error)
{
    recorder.calls.clear();
    FontOutputSpec spec = Spec(unitsPerEm);
    // A refused spec skips the character, so the first error is the one reported and the returned
    // list is empty.
    int result = FontEngineSetOutputSpec(context, &spec);
    int32_t x = 0, y = 0;
    if (!result)
        result = FontEngineMakeChar(context, code, &x, &y);
    if (error)
        *error = result;
    return recorder.calls;
}

pfrbuild::PfrDesc SimpleFont(std::vector<pfrbuild::CharDesc> chars, uint16_t resolution)
{
    pfrbuild::PfrDesc desc;
    pfrbuild::PhysicalFontDesc font;
    font.name = "Test";
    font.outlineResolution = font.metricsResolution = resolution;
    font.box[0] = 0;
    font.box[1] = 0;
    font.box[2] = int16_t(resolution);
    font.box[3] = int16_t(resolution);
    font.chars = std::move(chars);
    desc.physicals.push_back(font);
    desc.logicals.push_back({});
    return desc;
}

std::vector<uint8_t> SquareProgram(int x0, int y0, int x1, int y1, bool withEdges)
{
    pfrbuild::GlyphAssembler a;
    if (withEdges)
        a.SetEdges({ int16_t(x0), int16_t(x1) }, { int16_t(y0), int16_t(y1) });
    a.Move(true, x0, y0);
    a.Line(x1, y0);
    a.Line(x1, y1);
    a.Line(x0, y1);
    a.Line(x0, y0);
    return a.Finish();
}

std::vector<uint8_t> RingProgram(int outer0, int outer1, int inner0, int inner1)
{
    pfrbuild::GlyphAssembler a;
    a.Move(true, outer0, outer0);
    a.Line(outer1, outer0);
    a.Line(outer1, outer1);
    a.Line(outer0, outer1);
    a.Line(outer0, outer0);
    a.Move(false, inner0, inner0);
    a.Line(inner0, inner1);
    a.Line(inner1, inner1);
    a.Line(inner1, inner0);
    a.Line(inner0, inner0);
    return a.Finish();
}

pfrbuild::CharDesc Char(uint16_t code, int16_t advance, std::vector<uint8_t> program)
{
    pfrbuild::CharDesc c;
    c.code = code;
    c.advance = advance;
    c.program = std::move(program);
    return c;
}

} // namespace enginetest
