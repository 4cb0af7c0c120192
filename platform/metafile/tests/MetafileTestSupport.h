// Helpers of the metafile tests: scenes drawn directly and through a recorded picture, and a
// writer of pictures record by record, for records other programs write.
#pragma once

#include <functional>
#include <vector>

#include "platform/testing/ImageSnapshot.h"
#include "platform/win32.h"

using Scene = std::function<void(HDC)>;

// The scene drawn on a fresh 32-bit bitmap of this size filled white.
platform::snapshot::Image DrawDirect(const Scene& scene, int width, int height);
// The scene recorded (frame: the bitmap's size in 0.01 mm of the screen) and played into `target`.
HENHMETAFILE Record(const Scene& scene, int width, int height);
platform::snapshot::Image DrawPlayed(HENHMETAFILE picture, int width, int height, const RECT& target);

// Builds a picture from records: a header (frame in 0.01 mm of the screen for width x height
// pixels), the records added, an end record.
class PictureWriter {
public:
    PictureWriter(int width, int height);
    // Adds a record: its fixed part (type set here, size computed) and bytes after it.
    template <class T> void Add(DWORD type, T fixed, const std::vector<BYTE>& extra = {})
    {
        fixed.emr.iType = type;
        AddBytes(&fixed, sizeof(T), extra);
    }
    void AddBytes(const void* fixed, size_t size, const std::vector<BYTE>& extra);
    std::vector<BYTE> Finish() const;

private:
    std::vector<BYTE> m_records;
    DWORD m_count = 0;
    ENHMETAHEADER m_header {};
};

template <class T> std::vector<BYTE> BytesOf(const std::vector<T>& items)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(items.data());
    return std::vector<BYTE>(p, p + items.size() * sizeof(T));
}
