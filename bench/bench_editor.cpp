// The script view's hot paths against one full-screen 1024x768 BitBlt in the same run: opening a
// 100,000-line script and painting its first screen in a view filling the screen (target: within
// 300 BitBlts), and one typed character in the middle of it with its repaint (target: within 4).
// Counters: milliseconds and the ratio to the BitBlt. Run with PLATFORM_BACKEND=headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/ResourceLibrary.h"
#include "editor/WMacEdDoc.h"
#include "editor/WMacEdView.h"
#include "platform/framework.h"
#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace {

constexpr int ScriptLines = 100000;

class BenchApp : public CWinApp {
public:
    BenchApp()
        : CWinApp("Editor Bench")
    {
    }
};

struct Setting {
    Setting()
    {
        platform::SetScreenFormat(platform::ScreenFormat { 1024, 768, 32 });
        ResourceInstances instances;
        LoadResourceLibrary(GetModuleHandle(nullptr), instances);
        // The script: procedures of ten lines, with tabs, comments and calls.
        path = std::filesystem::temp_directory_path() / "bench-editor-script.qvb";
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < ScriptLines / 10; ++i) {
            out << "' Procedure " << i << " of the long script\r\n"
                << "Sub Step" << i << "(count As Integer)\r\n"
                << "\tDim total As Long, name$\r\n"
                << "\tFor k = 1 To count\r\n"
                << "\t\ttotal = total + k * " << i << "\r\n"
                << "\tNext k\r\n"
                << "\tname$ = \"step \" & Str$(total)\r\n"
                << "\tIf total > 100 Then Print name$\r\n"
                << "\tReport name$, total\r\n"
                << "End Sub\r\n";
        }
    }
    ~Setting() { std::filesystem::remove(path); }
    BenchApp app;
    std::filesystem::path path;
};

Setting& TheSetting()
{
    static Setting setting;
    return setting;
}

void Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// A frame filling the screen with one script view of a document opened from the file.
struct ScriptWindow {
    explicit ScriptWindow(const std::filesystem::path& path)
    {
        doc = new WMacEdDoc;
        doc->m_bAutoDelete = FALSE;
        doc->OnOpenDocument(path.c_str());
        frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(WMacEdView);
        context.m_pCurrentDoc = doc;
        frame->Create(nullptr, "Script", WS_POPUP, CRect(0, 0, 1024, 768), nullptr, nullptr, 0, &context);
        frame->InitialUpdateFrame(doc, TRUE);
        view = doc->GetEditView();
        view->SetFocus();
        frame->UpdateWindow();
    }
    ~ScriptWindow()
    {
        frame->DestroyWindow();
        Pump();
        delete doc;
    }
    WMacEdDoc* doc;
    CFrameWnd* frame;
    WMacEdView* view = nullptr;
};

template <typename Step> double Seconds(int rounds, Step step)
{
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round)
        step(round);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// One full-screen BitBlt from a memory bitmap to the screen.
double BlitSeconds()
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1024, 768);
    HGDIOBJ old = SelectObject(memory, bitmap);
    double seconds = Seconds(200, [&](int) { BitBlt(screen, 0, 0, 1024, 768, memory, 0, 0, SRCCOPY); });
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return seconds;
}

void OpenAndPaintFirstScreen(benchmark::State& state)
{
    Setting& setting = TheSetting();
    for (auto _ : state) {
        // The window's end is not counted.
        double open = 0;
        for (int round = 0; round < 5; ++round) {
            auto start = std::chrono::steady_clock::now();
            auto window = std::make_unique<ScriptWindow>(setting.path);
            open += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 5;
            window.reset();
        }
        double blit = BlitSeconds();
        state.counters["ms_open"] = open * 1e3;
        state.counters["in_blits"] = blit > 0 ? open / blit : 0;
    }
}
BENCHMARK(OpenAndPaintFirstScreen)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void KeystrokeInTheMiddle(benchmark::State& state)
{
    Setting& setting = TheSetting();
    ScriptWindow window(setting.path);
    window.view->GoToLine(ScriptLines / 2, TRUE);
    window.frame->UpdateWindow();
    for (auto _ : state) {
        double key = Seconds(200, [&](int round) {
            window.view->SendMessage(WM_CHAR, round & 1 ? '\b' : 'x');
            window.frame->UpdateWindow();
            window.view->UpdateWindow();
        });
        double blit = BlitSeconds();
        state.counters["ms_key"] = key * 1e3;
        state.counters["in_blits"] = blit > 0 ? key / blit : 0;
    }
}
BENCHMARK(KeystrokeInTheMiddle)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
