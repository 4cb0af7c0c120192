/*
 * Records glyph output as text: a table of callbacks appends drawing calls, with their points and
 * numbers, to one static list that tests compare as strings. Install empties the list and hooks
 * the table into a context, the engine then drives the callbacks, and Joined flattens what was
 * logged. The list and the repeat counter are static, so contexts recorded at the same time share
 * them.
 */
#include "fonts/tests/RecordingModule.h"

namespace enginetest {

using namespace fontengine;

std::vector<std::string> RecordingModule::calls;
int RecordingModule::extraCharRuns = 0;

namespace {

    std::string P(uint32_t p)
    {
        return std::to_string(PointX(p)) + "," + std::to_string(PointY(p));
    }
    void Log(std::string s)
    {
        RecordingModule::calls.push_back(std::move(s));
    }

    // Accepts the transform and leaves no entry in the log.
    int SetTransform(FontEngineContext*, const TransformRecord*)
    {
        return 1;
    }
    void BeginChar(FontEngineContext*, uint32_t e, uint32_t, uint32_t)
    {
        Log("begin " + P(e));
    }
    void BeginSubChar(FontEngineContext*, uint32_t, uint32_t, uint32_t)
    {
        Log("sub");
    }
    void StemHint(FontEngineContext*, const StemRecord* s)
    {
        Log("stem " + std::to_string(s->kind) + " " + std::to_string(s->edge1) + " "
            + std::to_string(s->edge2));
    }
    void BeginContour(FontEngineContext*, uint32_t p, uint8_t outer)
    {
        Log((outer ? "outer " : "inner ") + P(p));
    }
    void CurveTo(FontEngineContext*, uint32_t a, uint32_t b, uint32_t c, int16_t depth)
    {
        Log("curve " + P(a) + " " + P(b) + " " + P(c) + " depth " + std::to_string(depth));
    }
    void LineTo(FontEngineContext*, uint32_t p)
    {
        Log("line " + P(p));
    }
    void EndContour(FontEngineContext*)
    {
        Log("end");
    }
    int EndSubChar(FontEngineContext*)
    {
        Log("endsub");
        return 1;
    }
    int EndChar(FontEngineContext*)
    {
        Log("endchar");
        // With extraCharRuns at 2, two calls answer 0 and the third answers 1, and all three log
        // "endchar".
        if (RecordingModule::extraCharRuns > 0) {
            --RecordingModule::extraCharRuns;
            return 0;
        }
        return 1;
    }

} // namespace

// Entries are matched to the fields by position, so their order must follow GlyphOutputModule.
const GlyphOutputModule RecordingModule::table = { SetTransform, BeginChar, BeginSubChar, StemHint,
    BeginContour, CurveTo, LineTo, EndContour, EndSubChar, EndChar };

void RecordingModule::Install(FontEngineContext* context)
{
    // The repeat counter is left alone here, so a test may set it before or after installing.
    calls.clear();
    if (context->m_pNextModule)
        context->m_pNextModule = &table;
    else
        context->m_pModule = &table;
}

std::string RecordingModule::Joined()
{
    std::string out;
    // The separator depends on the text so far: "sub" and "end" give "sub; end", and an empty log
    // gives an empty string.
    for (const std::string& c : calls)
        out += (out.empty() ? "" : "; ") + c;
    return out;
}

} // namespace enginetest
