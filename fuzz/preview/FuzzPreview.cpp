// Previews a show file made of the input bytes as the open dialog does: the settings alone, then
// the settings and thumbnails, each thumbnail drawn scaled. Every failure must leave through the
// framework's exceptions, which the dialog catches.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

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

void Draw(DibImage* frame)
{
    CBitmap* bitmap = frame->GetBitmap();
    if (!bitmap)
        return;
    HDC target = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateBitmap(32, 32, 1, 32, nullptr);
    HGDIOBJ oldCanvas = SelectObject(target, canvas);
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ oldSource = SelectObject(source, bitmap->GetSafeHandle());
    StretchBlt(target, 0, 0, 32, 32, source, 0, 0, frame->GetWidth(), frame->GetHeight(), SRCCOPY);
    SelectObject(source, oldSource);
    DeleteDC(source);
    SelectObject(target, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(target);
}

void Preview(BOOL frames)
{
    PreviewReader reader;
    try {
        reader.Open(ShowPath().c_str(), frames);
    } catch (CException* e) {
        e->Delete();
        return;
    }
    for (int i = 0; i < reader.GetFrameCount(); ++i)
        Draw(reader.GetFrame(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(ShowPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Preview(FALSE);
    Preview(TRUE);
    std::remove(ShowPath().c_str());
    return 0;
}
