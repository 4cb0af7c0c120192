#include "platform/backend/headless.h"

#include <cstdio>
#include <png.h>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/raster/Screen.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/TimerTable.h"
#include "platform/user/WindowManager.h"

namespace platform::headless {

namespace {

    HeadlessBackend* Headless()
    {
        EnsureWindowManager();
        return dynamic_cast<HeadlessBackend*>(&CurrentBackend());
    }

} // namespace

bool IsActive()
{
    return Headless() != nullptr;
}

void AdvanceClock(DWORD ms)
{
    HeadlessBackend* backend = Headless();
    if (!backend)
        return;
    uint64_t left = ms;
    PumpPending();
    while (left > 0) {
        std::optional<DWORD> next = NextTimerDue();
        uint64_t step = next && *next > 0 ? std::min<uint64_t>(*next, left) : left;
        backend->Advance(step);
        left -= step;
        PumpPending();
    }
}

void SendKey(UINT vk, bool down)
{
    EnsureWindowManager();
    InjectKey(vk, down);
}

void SendChar(char c)
{
    EnsureWindowManager();
    InjectChar(c);
}

void SendMouse(UINT message, int x, int y, WPARAM keys)
{
    EnsureWindowManager();
    InjectMouse(message, POINT { x, y }, keys);
}

void AnswerMessageBox(int result)
{
    if (HeadlessBackend* backend = Headless())
        backend->QueueAnswer(result);
}

namespace {

    bool WriteRgb(FILE* file, png_uint_32 width, png_uint_32 height, const png_byte* rgb)
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!png || !info || setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (png_uint_32 y = 0; y < height; ++y)
            png_write_row(png, rgb + size_t(y) * width * 3);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return true;
    }

} // namespace

bool SaveScreenPng(const char* path)
{
    auto surface = ScreenSurface();
    int width = surface->Width(), height = surface->Height();
    std::vector<uint32_t> pixels(static_cast<size_t>(width));
    std::vector<png_byte> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        surface->ReadRow(y, 0, width, pixels.data());
        png_byte* row = rgb.data() + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            COLORREF c = surface->ToRgb(pixels[size_t(x)]);
            row[size_t(x) * 3] = GetRValue(c);
            row[size_t(x) * 3 + 1] = GetGValue(c);
            row[size_t(x) * 3 + 2] = GetBValue(c);
        }
    }
    FILE* file = path ? std::fopen(path, "wb") : nullptr;
    if (!file)
        return false;
    bool written = WriteRgb(file, png_uint_32(width), png_uint_32(height), rgb.data());
    return std::fclose(file) == 0 && written;
}

void PumpUntilIdle()
{
    EnsureWindowManager();
    PumpPending();
}

std::vector<BYTE> TakePlayedAudio()
{
    HeadlessBackend* backend = Headless();
    return backend ? backend->VirtualAudio().TakePlayed() : std::vector<BYTE> {};
}

} // namespace platform::headless
