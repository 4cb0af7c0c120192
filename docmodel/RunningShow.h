// The window that plays the running show, as the model reaches it: the playback window implements
// it and registers itself from the start to the stop of a show.
#pragma once

#include "platform/base/WinTypes.h"

class RunningShow {
public:
    // Halts the show; with pen mode the left button draws while it is halted. Answers 1.
    virtual BOOL Pause(BOOL penMode) = 0;

    // The show that is playing, or null while none is.
    static RunningShow* Current();
    static void SetCurrent(RunningShow* show);

protected:
    RunningShow() = default;
    ~RunningShow() = default;
};
