// The device-independent side of a media file that the media control interface plays: its name,
// rectangle, play state (0 playing, 1 paused, 2 stopped, 3 frozen), repeat counts, length, frame
// period and speed. Shared by reference. MciPlayer talks to a device; this base only keeps state.
#pragma once

#include "modelcore/ChangeNotifier.h"
#include "platform/framework.h"

enum MciPlayState : LONG {
    MciPlaying = 0,
    MciPaused = 1,
    MciStopped = 2,
    MciFrozen = 3,
};

class MciMedia : public ChangeNotifier {
    DECLARE_DYNAMIC(MciMedia)
public:
    MciMedia() = default;

    // MciPlayer stores the name; the base ignores it.
    virtual void SetName(const CString& name);
    const CString& GetName() const { return m_name; }
    virtual BOOL Close();
    // Whether the output can be stretched: the base says no.
    virtual BOOL QueryStretch();
    virtual BOOL GetCanStretch();
    virtual BOOL IsFullScreen();
    virtual void SetFullScreen(BOOL fullScreen);
    virtual void GetRect(RECT& rect);
    virtual BOOL SetRect(const RECT& rect);
    virtual void SetLength(LONG length);
    // The length at the current speed (truncated), or as stored when the speed is not positive.
    virtual LONG GetLength();
    virtual void SetFramePeriod(LONG period);
    // The frame period at the current speed (truncated); 0 when the speed is not positive.
    virtual LONG GetFramePeriod();
    virtual BOOL Seek(LONG position);
    virtual LONG GetPosition();
    // A zero speed (of either sign) stores 1.0.
    virtual void SetSpeed(double speed);
    virtual double GetSpeed();
    virtual BOOL Play();
    virtual BOOL Pause();
    virtual BOOL Stop();
    virtual BOOL Freeze();
    virtual BOOL Unfreeze();
    virtual BOOL IsPlaying();
    virtual BOOL IsPaused();
    virtual BOOL IsFrozen();
    virtual BOOL IsStopped();
    // Remaining repeats = the repeat count.
    virtual BOOL ResetRepeats();
    // At the end of a play: stops, and plays again from the start while repeats remain.
    virtual BOOL OnPlayEnd();
    virtual void SetRepeatCount(short count);
    virtual BOOL IsFinished();
    virtual void SetCanStretch(BOOL canStretch);

    LONG GetPlayState() const { return m_playState; }
    short GetRemainingRepeats() const { return m_remainingRepeats; }

protected:
    ~MciMedia() override;

    RECT m_rect {};
    LONG m_playState = MciStopped;
    BOOL m_fullScreen = FALSE;
    BOOL m_canStretch = FALSE;
    short m_repeatCount = 0;
    short m_remainingRepeats = 0;
    LONG m_length = 0;
    LONG m_framePeriod = 0;
    double m_speed = 1.0;
    CString m_name;
};
