/*
 * Lets a test drive the program: it injects input, queues answers, moves the virtual clock and
 * reads back picture and sound. Most calls first go through one lookup, which also takes the
 * backend out of real-time pacing. Injected input is delivered by a later pump, while AdvanceClock
 * pumps by itself.
 */
#include "platform/backend/headless.h"

#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/PngWriter.h"
#include "platform/raster/Screen.h"
#include "platform/user/Input.h"
#include "platform/user/InputInternal.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/TimerTable.h"
#include "platform/user/WindowManager.h"

namespace platform::headless {

namespace {

    // The backend, driven by a test script from now on.
    HeadlessBackend* Headless()
    {
        EnsureWindowManager();
        // The cast gives null when another backend is in use. Callers that need this backend's own
        // members check for that; keys, characters and mouse events are injected either way.
        auto* backend = dynamic_cast<HeadlessBackend*>(&CurrentBackend());
        if (backend)
            backend->Scripted();
        return backend;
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
        // With 100 ms left and a timer due in 30, the clock moves 30, the timer is delivered, and
        // 70 remain. A timer due in 0 ms would make the step empty and the loop endless, so the
        // whole remainder is taken then.
        uint64_t step = next && *next > 0 ? std::min<uint64_t>(*next, left) : left;
        backend->Advance(step);
        left -= step;
        PumpPending();
    }
}

void SendKey(UINT vk, bool down)
{
    Headless();
    InjectKey(vk, down);
}

void SendChar(char c)
{
    Headless();
    InjectChar(c);
}

void SendMouse(UINT message, int x, int y, WPARAM keys)
{
    Headless();
    InjectMouse(message, POINT { x, y }, keys);
}

void AnswerMessageBox(int result)
{
    if (HeadlessBackend* backend = Headless())
        backend->QueueAnswer(result);
}

bool SaveScreenPng(const char* path)
{
    auto surface = ScreenSurface();
    int width = surface->Width(), height = surface->Height();
    std::vector<uint32_t> row(static_cast<size_t>(width));
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        surface->ReadRow(y, 0, width, row.data());
        for (int x = 0; x < width; ++x) {
            COLORREF c = surface->ToRgb(row[size_t(x)]);
            pixels[size_t(y) * size_t(width) + size_t(x)]
                = uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
        }
    }
    return WritePngFile(path, width, height, pixels.data());
}

void PumpUntilIdle()
{
    Headless();
    PumpPending();
}

std::vector<BYTE> TakePlayedAudio()
{
    HeadlessBackend* backend = Headless();
    return backend ? backend->VirtualAudio().TakePlayed() : std::vector<BYTE> {};
}

} // namespace platform::headless
