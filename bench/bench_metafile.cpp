// Playing an enhanced metafile of 10,000 records (pens, brushes and colours selected, lines,
// rectangles, ellipses, text) onto a true-colour bitmap, against making the same calls directly in
// the same run. The "vs_direct" counter is the ratio of the two times. Target: at most 1.5.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/win32.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
// The eight are two SelectObject calls, MoveToEx, LineTo, Rectangle, Ellipse, SetTextColor and
// TextOut, so 1250 rounds give 10,000 calls. Changing the loop in Draw means changing this number
// too.
constexpr int Rounds = 1250; // eight records each

// Created once and used for both the recording and the direct drawing, so the direct side is not
// charged for making pens, brushes and a font.
struct Objects {
    HPEN pens[4];
    HBRUSH brushes[3];
    HFONT font;
    Objects()
    {
        for (int i = 0; i < 4; ++i)
            pens[i] = CreatePen(PS_SOLID, 1 + i % 2, RGB(60 * i, 0, 200 - 40 * i));
        for (int i = 0; i < 3; ++i)
            brushes[i] = CreateSolidBrush(RGB(200, 80 * i, 40));
        font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    }
    ~Objects()
    {
        for (HPEN p : pens)
            DeleteObject(p);
        for (HBRUSH b : brushes)
            DeleteObject(b);
        DeleteObject(font);
    }
};

// Serves both sides of the comparison: given the recorder it fills the metafile, given the memory
// DC it draws at once. The first three selections only fetch the old objects, which go back at the
// end so that the destructor of Objects deletes nothing still selected.
void Draw(HDC dc, const Objects& o)
{
    HGDIOBJ oldPen = SelectObject(dc, o.pens[0]);
    HGDIOBJ oldBrush = SelectObject(dc, o.brushes[0]);
    HGDIOBJ oldFont = SelectObject(dc, o.font);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < Rounds; ++i) {
        // Keeps x below 600 and y below 450, so the line's far end stays inside the bitmap. Round
        // 20 gives x = 740 % 600 = 140 and y = 1060 % 450 = 160.
        int x = (i * 37) % (Width - 40), y = (i * 53) % (Height - 30);
        SelectObject(dc, o.pens[i % 4]);
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, x + 30, y + 20);
        SelectObject(dc, o.brushes[i % 3]);
        Rectangle(dc, x, y, x + 12, y + 9);
        Ellipse(dc, x + 14, y, x + 26, y + 10);
        SetTextColor(dc, RGB(i % 256, 0, 0));
        TextOut(dc, x, y + 12, "label", 5);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
}

void BM_PlayTenThousandRecords(benchmark::State& state)
{
    Objects objects;
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, Width, Height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The frame is in hundredths of a millimetre. On a screen 1280 pixels and 320 mm wide, 640
    // pixels become 640 * 320 * 100 / 1280 = 16000. Playing into 640 x 480 then scales by about
    // one, as the direct calls do.
    RECT frame { 0, 0, Width * GetDeviceCaps(screen, HORZSIZE) * 100 / GetDeviceCaps(screen, HORZRES),
        Height * GetDeviceCaps(screen, VERTSIZE) * 100 / GetDeviceCaps(screen, VERTRES) };
    HDC recorder = CreateEnhMetaFile(screen, nullptr, &frame, nullptr);
    Draw(recorder, objects);
    HENHMETAFILE picture = CloseEnhMetaFile(recorder);
    ENHMETAHEADER header;
    GetEnhMetaFileHeader(picture, sizeof(header), &header);
    RECT all { 0, 0, Width, Height };
    PlayEnhMetaFile(dc, picture, &all); // warms the glyph cache
    double playTime = 0, directTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        PlayEnhMetaFile(dc, picture, &all);
        auto t1 = std::chrono::steady_clock::now();
        Draw(dc, objects);
        auto t2 = std::chrono::steady_clock::now();
        playTime += std::chrono::duration<double>(t1 - t0).count();
        directTime += std::chrono::duration<double>(t2 - t1).count();
    }
    // A ratio of summed times, so long iterations weigh more than in a mean of ratios.
    state.counters["vs_direct"] = playTime / directTime;
    state.counters["records"] = header.nRecords;
    DeleteEnhMetaFile(picture);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(screen);
}

} // namespace

BENCHMARK(BM_PlayTenThousandRecords)->Unit(benchmark::kMillisecond);
