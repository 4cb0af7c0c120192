/*
 * Loads an enhanced metafile and plays it into a newly recorded picture. Two sizes come from the
 * file's frame: one at 96 pixels per inch, which is checked and returned, and one in the screen's
 * own pixels, which is used only for playing. The metafile handle is freed on each path once it
 * has been opened, and the new picture is released if recording fails.
 */
#include "tools/mkshow/EmfPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "render/MetafilePicture.h"

namespace mkshow {

EmfPicture ReadEmfPicture(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::invalid_argument("cannot read " + path);
    std::vector<BYTE> bytes { std::istreambuf_iterator<char>(in), {} };
    // A file over the size limit and one that GDI rejects both end as a null handle and share one
    // error.
    HENHMETAFILE file = bytes.size() <= size_t(MetafilePicture::MaxStoredBytes)
        ? SetEnhMetaFileBits(UINT(bytes.size()), bytes.data())
        : nullptr;
    if (!file)
        throw std::invalid_argument("not an enhanced metafile: " + path);
    ENHMETAHEADER header {};
    GetEnhMetaFileHeader(file, sizeof(header), &header);
    // The frame is inclusive, in hundredths of a millimetre.
    const LONG frameWidth
        = LONG(std::min<int64_t>(int64_t(header.rclFrame.right) - header.rclFrame.left + 1, 1 << 30));
    const LONG frameHeight
        = LONG(std::min<int64_t>(int64_t(header.rclFrame.bottom) - header.rclFrame.top + 1, 1 << 30));
    // An inch is 2540 hundredths of a millimetre, so a frame from 0 to 2539 is 2540 wide and gives
    // 96 pixels.
    const long width = std::lround(frameWidth * 96 / 2540.0), height = std::lround(frameHeight * 96 / 2540.0);
    if (width < 1 || height < 1 || width > 4096 || height > 4096) {
        DeleteEnhMetaFile(file);
        throw std::invalid_argument("the frame of " + path + " is not 1 to 4096 pixels wide and high");
    }
    // Recorded again on the screen's grid, the picture holds records as our own recorder writes them.
    HDC screen = GetDC(nullptr);
    // The reverse of DrawnPicture's conversion. On a screen of 3840 pixels and 508 mm, a frame of
    // 25400 plays 1920 pixels wide, though the returned width is 960.
    const LONG screenWidth
        = MulDiv(frameWidth, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, HORZSIZE) * 100);
    const LONG screenHeight
        = MulDiv(frameHeight, GetDeviceCaps(screen, VERTRES), GetDeviceCaps(screen, VERTSIZE) * 100);
    ReleaseDC(nullptr, screen);
    auto* picture = new MetafilePicture;
    CDC* dc = picture->BeginRecording(0, 0, frameWidth, frameHeight);
    if (!dc) {
        picture->Release();
        DeleteEnhMetaFile(file);
        throw std::invalid_argument("cannot record the picture of " + path);
    }
    RECT all { 0, 0, screenWidth, screenHeight };
    // Playing scales the file's frame to fill this rectangle.
    PlayEnhMetaFile(dc->GetSafeHdc(), file, &all);
    picture->EndRecording();
    DeleteEnhMetaFile(file);
    if (!picture->GetMetafile()) {
        picture->Release();
        throw std::invalid_argument("the picture of " + path + " could not be recorded");
    }
    return EmfPicture { picture, LONG(width), LONG(height) };
}

} // namespace mkshow
