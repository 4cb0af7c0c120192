// Vector pictures of a show drawn from a description: a metafile recorded on a grid of W x H
// pixels (y grows downward) from gradients, rectangles, ellipses, polygons and text.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

class MetafilePicture;

namespace mkshow {

class DrawnPicture {
public:
    // Starts the recording; throws std::invalid_argument for a size outside 1 to 4096.
    DrawnPicture(LONG width, LONG height);
    ~DrawnPicture();
    DrawnPicture(const DrawnPicture&) = delete;
    DrawnPicture& operator=(const DrawnPicture&) = delete;

    // One drawing command (its words); throws std::invalid_argument for a mistake.
    void Command(const std::vector<std::string>& words);
    // Ends the recording; the caller takes the picture's reference.
    MetafilePicture* Finish();

    LONG Width() const { return m_width; }
    LONG Height() const { return m_height; }

private:
    void Fill(const RECT& rect, COLORREF colour);
    void Gradient(const std::vector<std::string>& words);
    void Shape(const std::vector<std::string>& words);
    void Polygon(const std::vector<std::string>& words);
    void Text(const std::vector<std::string>& words);

    LONG m_width;
    LONG m_height;
    MetafilePicture* m_pPicture;
    HDC m_hdc;
};

} // namespace mkshow
