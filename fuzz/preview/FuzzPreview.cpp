// Previews a show file made of the input bytes as the open dialog does: the settings alone, then
// the settings and thumbnails, each thumbnail drawn scaled, twice: a second read shows the same.
// Every failure must leave through the framework's exceptions, which the dialog catches.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "docmodel/PlaySettings.h"
#include "player/PreviewReader.h"
#include "render/DibImage.h"

namespace {

const std::string& ShowPath()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/fuzz-preview-" + std::to_string(getpid()) + ".shw";
    }();
    return path;
}

// A frame drawn scaled onto a small canvas: the canvas's pixels.
std::vector<DWORD> Draw(DibImage* frame)
{
    std::vector<DWORD> pixels(32 * 32);
    CBitmap* bitmap = frame->GetBitmap();
    if (!bitmap)
        return {};
    HDC target = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateBitmap(32, 32, 1, 32, nullptr);
    HGDIOBJ oldCanvas = SelectObject(target, canvas);
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ oldSource = SelectObject(source, bitmap->GetSafeHandle());
    StretchBlt(target, 0, 0, 32, 32, source, 0, 0, frame->GetWidth(), frame->GetHeight(), SRCCOPY);
    SelectObject(source, oldSource);
    DeleteDC(source);
    SelectObject(target, oldCanvas);
    GetBitmapBits(canvas, LONG(pixels.size() * sizeof(DWORD)), pixels.data());
    DeleteObject(canvas);
    DeleteDC(target);
    return pixels;
}

// What a preview shows: the settings, then each frame's size and pixels; nothing for a file the
// reader refuses.
std::vector<LONG> Preview(BOOL frames)
{
    PreviewReader reader;
    try {
        reader.Open(ShowPath().c_str(), frames);
    } catch (CException* e) {
        e->Delete();
        return {};
    }
    std::vector<LONG> shown { 1 };
    if (const PlaySettings* settings = reader.GetSettings())
        shown.insert(shown.end(),
            { settings->m_nAutoAdvance, settings->m_nLoop, settings->m_nShowCursor, settings->m_nPenWidth,
                LONG(settings->m_penColor) });
    for (int i = 0; i < reader.GetFrameCount(); ++i) {
        DibImage* frame = reader.GetFrame(i);
        shown.insert(shown.end(), { frame->GetWidth(), frame->GetHeight() });
        for (DWORD pixel : Draw(frame))
            shown.push_back(LONG(pixel));
    }
    return shown;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(ShowPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Preview(FALSE);
    // A second read of the same file shows the same.
    const std::vector<LONG> shown = Preview(TRUE);
    if (Preview(TRUE) != shown)
        __builtin_trap();
    std::remove(ShowPath().c_str());
    return 0;
}
