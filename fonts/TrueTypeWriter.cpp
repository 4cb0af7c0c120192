/*
 * Writes the selected font through the caller's write, seek and tell callbacks, either as a
 * TrueType file or in printer form. TTWriteSetup must come first: it stores the callbacks and
 * makes the engine deliver outlines in a 2048-unit em. TTWriteFont and TTWriteDownloadChar then
 * choose a font and hand it to WriteAll, which sizes all glyphs before writing any. Everything
 * lives in one shared writer state, so only one write can run at a time, and an error left in it
 * makes later writes return at once until the next setup.
 */
#include "fonts/TrueTypeWriter.h"

#include "fonts/GlyphRecords.h"
#include "fonts/PclSoftFont.h"
#include "fonts/TrueTypeTables.h"
#include "fonts/TrueTypeWriterState.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <new>

namespace fontengine {

namespace {

    WriterState g_writer;

    constexpr uint16_t TableCount = 14;
    // 12 + 16 * 14 = 236 bytes, which is also the offset of the first table.
    constexpr uint32_t DirectorySize = 12 + 16 * TableCount;
    constexpr int32_t OutputEm = 2048;
    const char DefaultFamilyName[] = "PFRFONT0"; // the last two characters become digits
    constexpr uint16_t AuxFamilyName = 1, AuxTextMetrics = 2;

    // This order is used for the tags, the lengths and the tables in the file. It is also
    // ascending by tag, as the directory's binary search needs, with capitals before small
    // letters.
    enum Table { Os2, Cmap, Cvt, Fpgm, Gdir, Glyf, Head, Hhea, Hmtx, Loca, Maxp, Name, Post, Prep };
    const char* const Tags[TableCount] = { "OS/2", "cmap", "cvt ", "fpgm", "gdir", "glyf", "head", "hhea",
        "hmtx", "loca", "maxp", "name", "post", "prep" };

    // Table lengths are kept unpadded; the offsets are derived from them and must be computed
    // again after a length changes.
    struct Directory {
        std::array<uint32_t, TableCount> offsets {}, lengths {};

        void ComputeOffsets()
        {
            uint32_t offset = DirectorySize;
            for (size_t i = 0; i < TableCount; ++i) {
                offsets[i] = offset;
                // Each table starts on a multiple of 4: OS/2 with 78 bytes at 236 puts cmap at
                // 316.
                offset += (lengths[i] + 3) & ~uint32_t(3);
            }
            // The table is empty, so it takes no room and points nowhere.
            offsets[Gdir] = 0;
        }

        std::vector<uint8_t> Bytes() const
        {
            std::vector<uint8_t> out;
            PutU32(out, 0x00010000);
            PutU16(out, TableCount);
            // The largest power of two within 14 tables is 8, so the range is 8 * 16 = 128, the
            // selector 3 and the shift 224 - 128 = 96.
            PutU16(out, 128); // searchRange
            PutU16(out, 3); // entrySelector
            PutU16(out, TableCount * 16 - 128); // rangeShift
            for (size_t i = 0; i < TableCount; ++i) {
                out.insert(out.end(), Tags[i], Tags[i] + 4);
                PutU32(out, 0); // checksum
                PutU32(out, offsets[i]);
                PutU32(out, lengths[i]);
            }
            return out;
        }
    };

    // Copies the family name and the text metrics out of the auxiliary records.
    void ReadAuxRecords(WriterState& w)
    {
        const uint8_t* p = w.info.auxData;
        // Missing auxiliary data counts as zero bytes, so the loop does not run.
        uint32_t left = p ? w.info.auxSize : 0;
        while (left >= 4) {
            // A record starts with a big-endian length, which includes these 4 header bytes, and a
            // type. A length of 10 therefore leaves a 6-byte body.
            uint32_t length = uint32_t(p[0] << 8 | p[1]), type = uint32_t(p[2] << 8 | p[3]);
            if (length == 0)
                break;
            // A record shorter than its header or longer than what is left ends the scan; values
            // already read are kept.
            if (length < 4 || length > left)
                break;
            const uint8_t* body = p + 4;
            uint32_t size = length - 4;
            if (type == AuxFamilyName) {
                size_t n = 0;
                // The name ends at the first zero byte or at the end of the body, so it need not
                // be terminated.
                while (n < size && body[n])
                    ++n;
                w.familyName.assign(reinterpret_cast<const char*>(body), n);
            } else if (type == AuxTextMetrics) {
                w.hasTextMetrics = true;
                // A short record leaves the remaining metrics at zero and a long one is cut to the
                // buffer.
                std::memset(w.textMetrics, 0, sizeof w.textMetrics);
                std::memcpy(w.textMetrics, body, std::min<size_t>(size, sizeof w.textMetrics));
            }
            p += length;
            left -= length;
        }
    }

    void SetUpHinting(WriterState& w)
    {
        HintingValues& h = w.hinting;
        h = {};
        // Blue values form bottom and top pairs, so an odd last value is dropped.
        size_t count = w.info.blueValues ? w.info.blueValueCount & ~1u : 0;
        for (size_t i = 0; i < count; ++i)
            h.blues.push_back(ScaleToEm(w.info.blueValues[i]));
        h.fuzz = ScaleToEm(w.info.blueFuzz);
        h.blueScaleThreshold = w.info.blueScale;
        h.verticalStem = ScaleToEm(w.info.verticalStem);
        h.horizontalStem = ScaleToEm(w.info.horizontalStem);
    }

    // Writes bytes and pads them to a multiple of 4.
    int WriteTable(const std::vector<uint8_t>& bytes)
    {
        int result = WriteBytes(bytes.data(), bytes.size());
        if (!result) {
            static const uint8_t zeros[3] = {};
            // The outer mask turns a pad of 4 into 0 for lengths already aligned: 78 bytes get 2
            // zeros, 80 get none.
            size_t pad = (4 - (bytes.size() & 3)) & 3;
            if (pad)
                result = WriteBytes(zeros, pad);
        }
        return result;
    }

    // Glyphs are written one by one rather than through WriteTable, so the padding of their table
    // comes separately at the end.
    int PadGlyphData(uint32_t total)
    {
        static const uint8_t zeros[3] = {};
        size_t pad = (4 - (uint16_t(total) & 3)) & 3;
        return pad ? WriteBytes(zeros, pad) : 0;
    }

    // Clears what belongs to one font. The callbacks, the list of downloaded fonts and the last
    // error stay for the next call.
    void ReleaseWorkingMemory(WriterState& w)
    {
        w.glyphOffsets = {};
        w.metrics = {};
        w.statistics = {};
        w.codes = {};
        w.glyphs = {};
        w.boxes = {};
        w.controlValues = {};
        w.fontProgram = {};
        w.controlValueProgram = {};
        w.glyph = {};
        w.curves = {};
        w.hinting = {};
    }

    // Sizing pass, directory, tables, directory again.
    void WriteAll(WriterState& w)
    {
        w.familyName = DefaultFamilyName;
        // The last two digits of the reference number replace the final characters: 123 gives
        // PFRFON23. This precedes ReadAuxRecords so that a name found there wins.
        w.familyName[6] = char('0' + w.referenceNumber / 10 % 10);
        w.familyName[7] = char('0' + w.referenceNumber % 10);
        w.hasTextMetrics = false;
        ReadAuxRecords(w);
        SetUpHinting(w);

        uint16_t n = w.info.charCount;
        w.glyphCount = n;
        w.glyphOffsets.assign(size_t(n) + 1, 0);
        w.metrics.assign(n, {});
        w.statistics.assign(n, {});
        // One element more than the characters, all 0xFFFF, so that the list has its end marker
        // whatever number of codes is filled in.
        w.codes.assign(size_t(n) + 1, 0xFFFF);
        w.glyphs.assign(n, {});
        w.boxes.assign(n, {});

        w.glyphIndex = 0;
        w.glyphDataTotal = 0;
        w.largestPoints = w.largestContours = 0;
        w.largestAdvance = -32767;
        w.controlValues = BuildControlValueTable(w.hinting);
        w.fontProgram = BuildFontProgram(w.hinting);
        w.controlValueProgram = BuildControlValueProgram(w.hinting);
        if (w.fontProgram.failed || w.controlValueProgram.failed) {
            w.Fail(TTWRITE_ERR_MEMORY);
            return;
        }
        // The maxima start from the font-wide programs, so maxp covers these even if every glyph
        // needs less.
        w.largestInstructions = uint16_t(w.controlValueProgram.bytes.size());
        w.largestPushSection
            = std::max(w.fontProgram.pushSectionLength, w.controlValueProgram.pushSectionLength);
        int result = FontEngineEnumChars(w.context, SizeGlyph);
        // The boxes of the characters made, in one pass: a character's box failing comes before
        // any failure of the characters after it.
        int sizingError = w.lastError ? w.lastError : result;
        // The saved error is handed to Fail only after BoxGlyphs, so an error from the boxes is in
        // place first.
        w.lastError = 0;
        BoxGlyphs();
        w.Fail(sizingError);
        if (w.lastError)
            return;
        // The enumeration may find fewer characters than the font counts.
        w.glyphCount = w.glyphIndex;
        // Moves the end marker and the closing offset down to the real glyph count, before
        // CountSegments reads the codes.
        w.codes[w.glyphCount] = 0xFFFF;
        w.glyphOffsets[w.glyphCount] = w.glyphDataTotal;
        w.segmentCount = CountSegments(w);
        // The printer form takes over here and needs none of the directory or table writing below.
        if (w.printer) {
            result = WritePrinterForm(w);
            w.Fail(result == -1 ? TTWRITE_ERR_WRITE : result);
            return;
        }

        Directory directory;
        // Listed in the order of the Table enum. Glyph data has only its size from the sizing pass
        // so far.
        directory.lengths = { 78, CmapLength(w.segmentCount), uint32_t(w.controlValues.size()),
            uint32_t(w.fontProgram.bytes.size()), 0, w.glyphDataTotal, 54, 36, 4 * uint32_t(w.glyphCount),
            4 * (uint32_t(w.glyphCount) + 1), 32, NameTableLength(w), 34 + 2 * uint32_t(w.glyphCount),
            uint32_t(w.controlValueProgram.bytes.size()) };
        directory.ComputeOffsets();

        // The directory is written now to reserve its place and again at the end, when the glyph
        // data's length is final.
        uint32_t directoryStart = w.tell();
        result = WriteBytes(directory.Bytes().data(), DirectorySize);
        if (!result)
            result = WriteTable(BuildOs2Table(w));
        if (!result)
            result = WriteTable(BuildCmapTable(w));
        if (!result)
            result = WriteTable(w.controlValues);
        if (!result)
            result = WriteTable(w.fontProgram.bytes);
        if (!result) {
            // The writing pass counts glyphs and bytes afresh. The loop ends only when WriteGlyph
            // has advanced glyphIndex to the count or returned an error.
            w.glyphIndex = 0;
            w.glyphDataTotal = 0;
            while (!result && w.glyphIndex < w.glyphCount)
                result = WriteGlyph();
            w.glyphOffsets[w.glyphCount] = w.glyphDataTotal;
            if (!result)
                result = PadGlyphData(w.glyphDataTotal);
        }
        // These come after the glyphs because that pass settles the values they hold, such as the
        // offsets in loca. After the first failure the remaining tables are skipped.
        for (auto build : { BuildHeadTable, BuildHheaTable, BuildHmtxTable, BuildLocaTable, BuildMaxpTable,
                 BuildNameTable, BuildPostTable })
            if (!result)
                result = WriteTable(build(w));
        if (!result)
            result = WriteTable(w.controlValueProgram.bytes);

        // If the length differs from the sizing pass, every table after glyf has moved too, so the
        // offsets are worked out again.
        directory.lengths[Glyf] = w.glyphDataTotal;
        directory.ComputeOffsets();
        if (w.seek(directoryStart) != 0) {
            // An earlier write error takes precedence over the failed seek.
            if (!result)
                result = TTWRITE_ERR_SEEK;
        } else if (!result)
            result = WriteBytes(directory.Bytes().data(), DirectorySize);
        // Callbacks report failure as -1, which callers must see as the writer's own error code.
        if (result == -1)
            result = TTWRITE_ERR_WRITE;
        if (w.lastError == -1)
            w.lastError = TTWRITE_ERR_WRITE;
        w.Fail(result);
    }

} // namespace

WriterState& Writer()
{
    return g_writer;
}

int16_t ScaleToEm(int32_t v)
{
    int32_t upm = g_writer.info.outlineResolution;
    if (!upm)
        return int16_t(v);
    // Adding half the divisor rounds positive values to the nearest unit: at 1000 units per em,
    // 333 becomes 682484 / 1000 = 682. The 64-bit product cannot overflow, and the result is cut
    // to 16 bits. A resolution of zero leaves the value unscaled.
    return int16_t(uint16_t((int64_t(v) * OutputEm + upm / 2) / upm));
}

// Adds the bytes to a running sum modulo 256, so FF followed by 02 leaves 01. An empty write never
// reaches the callback. Output that should count in the sum has to pass through here.
int WriteBytes(const void* data, size_t count)
{
    if (!count)
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t sum = g_writer.byteSum;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    g_writer.byteSum = uint8_t(sum);
    return g_writer.write(data, uint32_t(count));
}

} // namespace fontengine

using namespace fontengine;

int TTWriteSetup(FontEngineContext* context, TTWriteProc write, TTSeekProc seek, TTTellProc tell,
    const int32_t* transform, uint32_t printerFlag)
{
    WriterState& w = g_writer;
    w.lastError = 0;
    // Only the low byte of the flag counts.
    w.printer = (printerFlag & 0xFF) != 0;
    for (int i = 0; i < 4; ++i)
        w.transform[i] = transform ? transform[i] : (i == 0 || i == 3 ? 0x10000 : 0);
    FontOutputSpec spec {};
    spec.mode = FONT_MODE_OUTLINE;
    // An em of 2048 in 16.16, so captured coordinates are already in output units.
    spec.matrix[0] = spec.matrix[3] = OutputEm << 16;
    spec.orientation = nullptr;
    spec.verticalStem = CaptureVerticalStem;
    spec.horizontalStem = CaptureHorizontalStem;
    spec.moveTo = CaptureMove;
    spec.lineTo = CaptureLine;
    spec.curveTo = CaptureCurve;
    spec.closePath = CaptureClose;
    int result = FontEngineSetOutputSpec(context, &spec);
    // The callbacks are not stored on failure, and the recorded error stops later write calls.
    if (result) {
        w.lastError = result;
        return result;
    }
    w.context = context;
    w.write = write;
    w.seek = seek;
    w.tell = tell;
    try {
        // One entry per font index; 0xFFFF means that the font has not been downloaded.
        w.fontNumbers.assign(FontEngineFontCount(context), 0xFFFF);
    } catch (const std::bad_alloc&) {
        w.lastError = TTWRITE_ERR_MEMORY;
        return w.lastError;
    }
    return 0;
}

void TTWriteFont(FontEngineContext* context, const char* faceName, const char* alternateName)
{
    WriterState& w = g_writer;
    if (w.lastError)
        return;
    if (!w.write || !w.seek || !w.tell) {
        w.Fail(FONT_ERR_CONTEXT);
        return;
    }
    w.context = context;
    int result = FontEngineGetFontInfo(context, &w.referenceNumber, &w.info, &w.style);
    // Raised before the instance is created, since the instance is made from this style.
    if (w.style.styleKind == FONT_STYLE_STROKED && w.style.thickness < 6)
        w.style.thickness = 6;
    uint16_t instance = 0;
    bool created = false;
    if (!result) {
        result = FontEngineCreateInstance(
            context, alternateName ? alternateName : faceName, OutputEm, &w.style, &instance);
        created = !result;
    }
    if (!result)
        result = FontEngineSelectFont(context, instance);
    // The selection has changed, so the information is read again for the instance, which is what
    // WriteAll works from.
    if (!result)
        result = FontEngineGetFontInfo(context, &w.referenceNumber, &w.info, &w.style);
    if (result)
        w.Fail(result);
    else {
        try {
            WriteAll(w);
        } catch (const std::bad_alloc&) {
            // Running out of memory becomes an error code, so the clean-up below still runs.
            w.Fail(TTWRITE_ERR_MEMORY);
        }
    }
    ReleaseWorkingMemory(w);
    // The instance served this write only; 32 may live at once.
    if (created)
        FontEngineDeleteInstance(context, instance);
}

int TTWriteLastError()
{
    return g_writer.lastError;
}

// Sends the whole font the first time its reference number is seen, and on a printer selects it
// with its size on each call.
void TTWriteDownloadChar(FontEngineContext* context, uint16_t fontIndex)
{
    WriterState& w = g_writer;
    if (w.lastError)
        return;
    if (!w.write || !w.seek || !w.tell) {
        w.Fail(FONT_ERR_CONTEXT);
        return;
    }
    w.context = context;
    int result = FontEngineSelectFont(context, fontIndex);
    if (!result)
        result = FontEngineGetFontInfo(context, &w.referenceNumber, &w.info, &w.style);
    // The list was sized at setup, so an index beyond it cannot be recorded.
    if (!result && fontIndex >= w.fontNumbers.size())
        result = FONT_ERR_FONT_NUMBER;
    if (result) {
        w.Fail(result);
        return;
    }
    if (!w.info.charCount)
        return;
    // The printer's font ID: reference number 23 becomes 1023. It is announced before the data so
    // that the download is stored under it.
    long id = long(w.referenceNumber) + 1000;
    if (w.printer && WritePclCommand("\x1B*c%ldD", id)) {
        w.Fail(TTWRITE_ERR_WRITE);
        return;
    }
    uint16_t& number = w.fontNumbers[fontIndex];
    if (number == 0xFFFF) {
        bool downloaded = false;
        // Several indexes can share one reference number and then need one download. The search
        // comes before the number is stored, or it would find this very entry.
        for (uint16_t other : w.fontNumbers)
            downloaded = downloaded || other == w.referenceNumber;
        number = w.referenceNumber;
        if (!downloaded) {
            try {
                WriteAll(w);
            } catch (const std::bad_alloc&) {
                w.Fail(TTWRITE_ERR_MEMORY);
            }
            ReleaseWorkingMemory(w);
        }
    }
    // Selecting a font and setting its height are printer commands, so file output ends here.
    if (w.lastError || !w.printer)
        return;
    // The height in points of a 300-dpi transform.
    double t[4], s2 = w.style.matrix[2] / 65536.0, s3 = w.style.matrix[3] / 65536.0;
    for (int i = 0; i < 4; ++i)
        t[i] = w.transform[i] / 65536.0;
    // With an identity transform and a vertical scale of 50 dots, 50 * 72 / 300 gives 12.00
    // points.
    double height = ((t[0] + t[1]) * s2 + (t[2] + t[3]) * s3) * (72.0 / 300.0);
    char text[48];
    int length = std::snprintf(text, sizeof text, "\x1B(s%.2fV", height);
    // The font is selected by its ID first, and the height command then applies to it.
    if (WritePclCommand("\x1B(%ldX", id) || WriteBytes(text, size_t(length)))
        w.Fail(TTWRITE_ERR_WRITE);
}

// After this, write calls fail with FONT_ERR_CONTEXT until TTWriteSetup supplies callbacks again.
// The last error is kept and can still be read.
void TTWriteRelease()
{
    g_writer.fontNumbers = {};
    g_writer.write = nullptr;
    g_writer.seek = nullptr;
    g_writer.tell = nullptr;
    g_writer.context = nullptr;
}
