/*
 * Starts and ends the recording of an enhanced metafile. The opening call builds a DC that has a
 * recorder attached and a one-bit surface in place of a real target, sized from the metrics of a
 * reference device. The closing call takes the finished bytes out of that recorder, deletes the DC
 * and turns the bytes into a metafile handle. The recorder is the link between the two calls: a DC
 * without one is refused at the close.
 */
#include "platform/metafile/MetafileDC.h"

#include <string>

#include "platform/base/LastError.h"
#include "platform/kernel/AnsiText.h"
#include "platform/metafile/EnhMetaFile.h"
#include "platform/metafile/EnhMetaFileInternal.h"
#include "platform/metafile/MetafileRecorder.h"
#include "platform/raster/DeviceCaps.h"
#include "platform/raster/DeviceCapsInternal.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Screen.h"
#include "platform/raster/Surface.h"

namespace platform {

namespace {

    // "application\0picture\0\0" in UTF-16, with its zeros.
    std::u16string Description(LPCSTR text)
    {
        // Null gives an empty string, while an empty text gives a single zero. "a\0b\0\0" becomes
        // a, 0, b, 0, 0.
        std::u16string wide;
        if (!text)
            return wide;
        // The step past a part's zero reads the byte behind it, so a text with just one part must
        // still end in two zeros.
        for (int part = 0; part < 2 && *text; ++part) {
            std::string piece(text);
            wide += WideFromAnsi(piece);
            wide += u'\0';
            text += piece.size() + 1;
        }
        wide += u'\0';
        return wide;
    }

} // namespace

} // namespace platform

HDC CreateEnhMetaFile(HDC reference, LPCSTR fileName, const RECT* frame, LPCSTR description)
{
    if (fileName) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Set only for a DC made here, so that a reference passed in by the caller is never deleted.
    HDC screen = nullptr;
    if (!reference)
        reference = screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    auto ref = platform::LookupDC(reference);
    if (!ref) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The metrics are read before the temporary screen DC goes away.
    platform::DeviceMetrics m = platform::MetricsOf(*ref);
    if (screen)
        DeleteDC(screen);
    RECT normalized {};
    if (frame)
        normalized = RECT { std::min(frame->left, frame->right), std::min(frame->top, frame->bottom),
            std::max(frame->left, frame->right), std::max(frame->top, frame->bottom) };

    HDC hdc = CreateCompatibleDC(nullptr);
    auto dc = platform::LookupDC(hdc);
    // A DC that draws on nothing: a one-bit surface of the reference device's size keeps the clip
    // box and the queries of the reference device.
    auto nothing = std::make_shared<platform::Surface>(m.horzRes, m.vertRes, 1);
    nothing->m_colors = platform::MonochromeColors();
    nothing->m_monochromeDevice = true;
    dc->m_memory = false;
    dc->m_deviceSurface = nothing;
    dc->m_recorder = std::make_shared<platform::MetafileRecorder>(SIZE { m.horzRes, m.vertRes },
        SIZE { m.horzSize, m.vertSize }, frame ? &normalized : nullptr, platform::Description(description));
    return hdc;
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc)
{
    auto dc = platform::LookupDC(hdc);
    if (!dc || !dc->m_recorder) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The bytes must be taken while the DC still owns its recorder, since the recorder is dropped
    // and the DC deleted next.
    std::vector<BYTE> picture = dc->m_recorder->Finish();
    dc->m_recorder.reset();
    DeleteDC(hdc);
    return platform::InsertMetafile(std::move(picture));
}
