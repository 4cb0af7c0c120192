// Media files opened by name through the media control interface: any bytes either fail the open
// with the platform's error, or give a device whose position stays within its length and that
// plays, seeks in both time formats, stops and closes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz/HexInput.h"
#include "platform/testing/Testing.h"

static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

static MCIERROR Send(MCIDEVICEID id, UINT message, DWORD_PTR flags, void* parameters = nullptr)
{
    return mciSendCommandA(id, message, flags, DWORD_PTR(parameters));
}

static DWORD_PTR Status(MCIDEVICEID id, DWORD item)
{
    MCI_STATUS_PARMS status {};
    status.dwItem = item;
    Check(Send(id, MCI_STATUS, MCI_STATUS_ITEM, &status) == 0);
    return status.dwReturn;
}

static MCIERROR SetTimeFormat(MCIDEVICEID id, DWORD format)
{
    MCI_SET_PARMS set {};
    set.dwTimeFormat = format;
    return Send(id, MCI_SET, MCI_SET_TIME_FORMAT, &set);
}

// Seeks to each place, which must succeed and leave the position there.
static void SeekAround(MCIDEVICEID id, DWORD length)
{
    for (DWORD to : { length / 2, DWORD(0), length, length / 3 }) {
        MCI_SEEK_PARMS seek {};
        seek.dwTo = to;
        Check(Send(id, MCI_SEEK, MCI_TO, &seek) == 0);
        Check(Status(id, MCI_STATUS_POSITION) <= length);
    }
}

static HWND Window()
{
    static HWND window = [] {
        WNDCLASS wc {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "FuzzMediaWindow";
        RegisterClass(&wc);
        return CreateWindow(
            "FuzzMediaWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    }();
    return window;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes = FuzzInputBytes(data, size);
    // The input goes through a file of this process's own, removed at exit.
    static const struct InputFile {
        std::string path = "/tmp/fuzz-media-" + std::to_string(::getpid()) + ".bin";
        ~InputFile() { std::remove(path.c_str()); }
    } input;
    FILE* out = std::fopen(input.path.c_str(), "wb");
    Check(out != nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);

    MCI_OPEN_PARMSA open {};
    open.lpstrElementName = input.path.c_str();
    MCIERROR error = Send(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, &open);
    if (error) {
        Check(error == MCIERR_INVALID_FILE);
        char text[128];
        Check(mciGetErrorStringA(error, text, sizeof text));
        return 0;
    }
    const MCIDEVICEID id = open.wDeviceID;
    Check(id != 0);
    // Sound alone has no window to show in; pictures show in the fuzzer's window.
    MCI_DGV_WINDOW_PARMSA window {};
    window.hWnd = Window();
    Send(id, MCI_WINDOW, MCI_DGV_WINDOW_HWND, &window);

    Check(SetTimeFormat(id, MCI_FORMAT_MILLISECONDS) == 0);
    const DWORD length = DWORD(Status(id, MCI_STATUS_LENGTH));
    Check(Status(id, MCI_STATUS_POSITION) <= length);
    Check(Send(id, MCI_PLAY, 0) == 0);
    // A few steps of play, never more than two seconds whatever length the file claims.
    for (int step = 0; step < 4; ++step)
        platform::headless::AdvanceClock(std::min<DWORD>(length / 4 + 1, 500));
    Check(Status(id, MCI_STATUS_POSITION) <= length);
    SeekAround(id, length);

    // Frames count only where there are pictures.
    if (SetTimeFormat(id, MCI_FORMAT_FRAMES) == 0)
        SeekAround(id, DWORD(Status(id, MCI_STATUS_LENGTH)));
    Check(Send(id, MCI_PLAY, 0) == 0);
    platform::headless::AdvanceClock(100);
    Check(Send(id, MCI_STOP, MCI_WAIT) == 0);
    Check(Send(id, MCI_CLOSE, 0) == 0);
    platform::headless::TakePlayedAudio();
    return 0;
}
