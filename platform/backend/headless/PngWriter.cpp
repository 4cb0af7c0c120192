/*
 * Writes pixels as an 8-bit RGB PNG through libpng. WritePngFile checks the input and owns the
 * file handle, while WriteRows owns the libpng structures and frees them on success and failure
 * alike.
 */
#include "platform/backend/headless/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace platform {

namespace {

    bool WriteRows(FILE* file, int width, int height, const uint32_t* pixels)
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        std::vector<png_byte> row(size_t(width) * 3);
        // libpng reports an error by jumping back here, with setjmp then returning nonzero. The
        // row buffer is built before this point, so it is still released normally when the
        // function returns.
        if (!png || !info || setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
            PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            const uint32_t* line = pixels + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x) {
                row[size_t(x) * 3] = png_byte(line[x] >> 16);
                row[size_t(x) * 3 + 1] = png_byte(line[x] >> 8);
                row[size_t(x) * 3 + 2] = png_byte(line[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return true;
    }

} // namespace

bool WritePngFile(const char* path, int width, int height, const uint32_t* pixels)
{
    if (!path || width <= 0 || height <= 0 || !pixels)
        return false;
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool written = WriteRows(file, width, height, pixels);
    // The file is closed even after a failed write. The result of fclose counts as well, because
    // buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

} // namespace platform
