// Fixtures of the animation tests: a window that collects invalidations, a pause sink standing in
// for the playback window, and an item that records the calls its controller makes.
#pragma once

#include <string>
#include <vector>

#include "docmodel/RunningShow.h"
#include "docmodel/TimelineItem.h"
#include "platform/win32.h"
#include "render/TransitionEffect.h"

namespace model_test {

TimeValue Frames(LONG frames);

// A visible top-level window of 400 by 400 pixels at the screen origin.
class InvalidationWindow {
public:
    InvalidationWindow();
    ~InvalidationWindow();
    InvalidationWindow(const InvalidationWindow&) = delete;
    InvalidationWindow& operator=(const InvalidationWindow&) = delete;

    HWND Handle() const { return m_hWnd; }
    // The bounding box of what was invalidated since the last call (empty for nothing); validates it.
    RECT TakeInvalidated();

private:
    HWND m_hWnd;
};

// Registers itself as the running show for its lifetime and counts the pauses it is asked for.
class RecordingShow final : public RunningShow {
public:
    RecordingShow();
    ~RecordingShow();
    RecordingShow(const RecordingShow&) = delete;
    RecordingShow& operator=(const RecordingShow&) = delete;

    BOOL Pause(BOOL penMode) override;

    std::vector<BOOL> m_pauses;
};

// A timeline item that logs "draw", "update" and "event n" into a shared log under its name.
class RecordingItem : public TimelineItem {
public:
    RecordingItem(std::vector<std::string>& log, std::string name);

    BOOL Draw(DrawRequest* request) override;
    BOOL Update(DrawRequest* request) override;
    BOOL HandleEvent(int command, DrawRequest* request) override;

    // What every call answers.
    BOOL m_bAnswer = TRUE;
    // The controller the item held and the request's flag word at each call.
    std::vector<PathMotion*> m_controllers;
    std::vector<DWORD> m_flags;

private:
    void Record(const std::string& call, DrawRequest* request);

    std::vector<std::string>& m_log;
    std::string m_name;
};

// An effect with a duration and nothing to draw; stored as its duration.
class StubEffect : public TransitionEffect {
    DECLARE_SERIAL(StubEffect)
public:
    StubEffect() = default;
    explicit StubEffect(const TimeValue& duration);

    TransitionEffect* Clone() const override { return new StubEffect(m_duration); }
    const TimeValue& GetDuration() const override { return m_duration; }
    BOOL SetDuration(const TimeValue& duration) override;
    BOOL IsInEffect() const override { return TRUE; }
    MaskedImage* DrawStep(const TimeValue*, RECT*) override { return nullptr; }
    void Serialize(CArchive& ar) override;

private:
    TimeValue m_duration;
};

} // namespace model_test
