// A media player whose video shows in a child window of the playback window (or, full screen, in
// the playback window itself). Opened, the child is hidden far off screen; Play moves it onto the
// display rectangle and shows it. Lengths are in frames. Media file items own one.
#pragma once

#include <memory>

#include "media/MciPlayer.h"

class MciWindowPlayer : public MciPlayer {
    DECLARE_DYNAMIC(MciWindowPlayer)
public:
    MciWindowPlayer() = default;

    // Destroys the child window, then closes the device.
    BOOL Close() override;
    BOOL Play() override;
    // window: the playback window, the parent of the video; null answers 0.
    BOOL Open(const CString& name, HWND window) override;
    // Asks the device whether it can stretch (the animation devices' item, else the digital-video
    // devices'); stores the answer and answers 1 when one of them answered.
    BOOL QueryCanStretch();
    CWnd* GetChildWindow() const { return m_child.get(); }

protected:
    ~MciWindowPlayer() override;

private:
    std::unique_ptr<CWnd> m_child;
};
