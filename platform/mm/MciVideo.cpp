/*
 * Keeps the table of open media devices and routes MCI open, command and close calls to them by
 * id. Opening probes the element, builds its decoders and registers a device under a new id; later
 * commands look that id up, and a close detaches the window before it destroys the device. Between
 * commands a device is driven by the timer callback and by the hook on its window. Both hold ids
 * rather than pointers, so a callback that comes after a close finds nothing instead of a dead
 * object.
 */
#include "platform/mm/MciVideo.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/base/Strings.h"
#include "platform/kernel/HostPath.h"
#include "platform/mm/MediaDevice.h"
#include "platform/user/Messages.h"
#include "platform/user/Timers.h"
#include "platform/user/Window.h"
#include "platform/user/WindowMessages.h"
#include "platform/user/WindowStyles.h"
#include "platform/user/WindowTree.h"

namespace platform::mci {

namespace {

    constexpr UINT TickMs = 10;
    const char* const Installed[] = { "waveaudio", "digitalvideo" };

    // The map owns the devices: erasing an entry destroys its device, and a pointer from Find is
    // good until then.
    std::map<MCIDEVICEID, std::unique_ptr<MediaDevice>>& Devices()
    {
        static std::map<MCIDEVICEID, std::unique_ptr<MediaDevice>> devices;
        return devices;
    }

    std::map<UINT_PTR, MCIDEVICEID>& Timers()
    {
        static std::map<UINT_PTR, MCIDEVICEID> timers;
        return timers;
    }

    // A window devices paint into: its own procedure, and the devices that show in it.
    struct PaintedWindow {
        WNDPROC original = nullptr;
        std::vector<MCIDEVICEID> devices;
    };

    std::map<HWND, PaintedWindow>& PaintedWindows()
    {
        static std::map<HWND, PaintedWindow> windows;
        return windows;
    }

    MediaDevice* Find(MCIDEVICEID id)
    {
        auto found = Devices().find(id);
        return found == Devices().end() ? nullptr : found->second.get();
    }

    // The timers have no window, so the timer id is the one link to the device. When its device is
    // gone, the timer is forgotten and killed here, or it would go on firing.
    void CALLBACK TickDevice(HWND, UINT, UINT_PTR timer, DWORD)
    {
        auto found = Timers().find(timer);
        MediaDevice* device = found == Timers().end() ? nullptr : Find(found->second);
        if (device) {
            device->Tick();
            return;
        }
        if (found != Timers().end())
            Timers().erase(found);
        KillTimer(nullptr, timer);
    }

    LRESULT CALLBACK PaintedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto found = PaintedWindows().find(window);
        if (found == PaintedWindows().end())
            return DefWindowProc(window, message, wParam, lParam);
        WNDPROC original = found->second.original;
        if (message == WM_NCDESTROY) {
            // Copied because erasing the entry frees the list, while the devices still have to be
            // told.
            std::vector<MCIDEVICEID> devices = found->second.devices;
            SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(original));
            PaintedWindows().erase(found);
            for (MCIDEVICEID id : devices)
                if (MediaDevice* device = Find(id))
                    device->WindowGone();
            return CallWindowProc(original, window, message, wParam, lParam);
        }
        // The window paints first, so that the frame lands on top of its own picture. That call
        // can run arbitrary window code, even a close or a destroy, so the entry is looked up
        // again afterwards and found is not reused.
        LRESULT result = CallWindowProc(original, window, message, wParam, lParam);
        if (message == WM_PAINT) {
            auto still = PaintedWindows().find(window);
            if (still != PaintedWindows().end())
                for (MCIDEVICEID id : std::vector<MCIDEVICEID>(still->second.devices))
                    if (MediaDevice* device = Find(id))
                        device->Repaint();
        }
        return result;
    }

    // Opened maps to 0, the MCI success code, so the result passed in has to come from an open
    // that failed.
    MCIERROR OpenError(MediaOpenResult result)
    {
        switch (result) {
        case MediaOpenResult::NotFound:
            return MCIERR_FILE_NOT_FOUND;
        case MediaOpenResult::NotMedia:
        case MediaOpenResult::Damaged:
            return MCIERR_INVALID_FILE;
        case MediaOpenResult::Opened:
            break;
        }
        return 0;
    }

} // namespace

UINT_PTR StartDeviceTimer(MCIDEVICEID id)
{
    // Without a window SetTimer ignores the id passed in and returns a new one, which becomes the
    // key. Zero means that no timer was made: nothing is recorded and the caller gets the zero.
    UINT_PTR timer = SetTimer(nullptr, 0, TickMs, TickDevice);
    if (timer)
        Timers()[timer] = id;
    return timer;
}

void StopDeviceTimer(UINT_PTR timer)
{
    KillTimer(nullptr, timer);
    Timers().erase(timer);
}

void AttachDeviceWindow(HWND window, MCIDEVICEID id)
{
    // The first device on a window subclasses it and later ones just join the list. Subclassing
    // again would save PaintedWindowProc as its own original, and forwarding a message would never
    // end.
    auto [entry, added] = PaintedWindows().try_emplace(window);
    if (added)
        entry->second.original
            = reinterpret_cast<WNDPROC>(SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(PaintedWindowProc)));
    entry->second.devices.push_back(id);
}

void DetachDeviceWindow(HWND window, MCIDEVICEID id)
{
    auto found = PaintedWindows().find(window);
    if (found == PaintedWindows().end())
        return;
    // The hook stays while another device shows in the window. If a later subclass sits on top,
    // the entry stays too, with an empty list, because PaintedWindowProc still needs the original
    // to forward to.
    std::erase(found->second.devices, id);
    if (!found->second.devices.empty())
        return;
    // The window's own procedure goes back unless someone subclassed it after us.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC)) == PaintedWindowProc) {
        SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(found->second.original));
        PaintedWindows().erase(found);
    }
}

MCIERROR OpenMediaDevice(DWORD_PTR flags, MCI_OPEN_PARMSA& parameters)
{
    if (!(flags & MCI_OPEN_ELEMENT) || !parameters.lpstrElementName || !*parameters.lpstrElementName)
        return MCIERR_FILENAME_REQUIRED;
    std::optional<std::string> path = HostPath(parameters.lpstrElementName);
    if (!path)
        return MCIERR_FILE_NOT_FOUND;
    MediaOpenResult result = MediaOpenResult::NotFound;
    // The probe just tells which streams there are; it is released before the decoders open the
    // same path.
    std::unique_ptr<MediaInput> probe = MediaInput::Open(*path, result);
    if (!probe)
        return OpenError(result);
    MediaInfo info = probe->Info();
    probe.reset();
    std::unique_ptr<VideoDecoder> video;
    std::unique_ptr<AudioDecoder> sound;
    if (info.hasVideo && !(video = VideoDecoder::Open(*path, result)))
        return OpenError(result);
    if (info.hasSound && !(sound = AudioDecoder::Open(*path, result))) {
        if (!info.hasVideo)
            return OpenError(result);
        info.hasSound = false; // sound that does not decode is left out
    }
    // Registered last, so a failed open leaves no device behind and takes no id.
    MCIDEVICEID id = NewDeviceId();
    Devices()[id] = std::make_unique<MediaDevice>(id, info, std::move(video), std::move(sound));
    parameters.wDeviceID = id;
    return 0;
}

bool IsMediaDevice(MCIDEVICEID id)
{
    return Find(id) != nullptr;
}

MCIERROR MediaDeviceCommand(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR parameters)
{
    MediaDevice* device = Find(id);
    if (!device)
        return MCIERR_INVALID_DEVICE_ID;
    if (message != MCI_CLOSE)
        return device->Command(message, flags, parameters);
    // The destructor does not detach the window, so this happens while the device can still name
    // it.
    if (device->Window())
        DetachDeviceWindow(device->Window(), id);
    // Destroying the device halts it, so a waiting play gets its aborted notice before the close
    // posts its own.
    Devices().erase(id);
    if ((flags & MCI_NOTIFY) && parameters) {
        HWND callback
            = reinterpret_cast<HWND>(reinterpret_cast<const MCI_GENERIC_PARMS*>(parameters)->dwCallback);
        if (callback && IsWindow(callback))
            PostMessage(callback, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, LPARAM(id));
    }
    return 0;
}

DWORD InstalledDeviceCount()
{
    return DWORD(std::size(Installed));
}

const char* InstalledDeviceName(DWORD number)
{
    // Numbers start at 1: 1 gives "waveaudio", 2 gives "digitalvideo", and 0 or 3 gives null.
    return number >= 1 && number <= InstalledDeviceCount() ? Installed[number - 1] : nullptr;
}

} // namespace platform::mci
