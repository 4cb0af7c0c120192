#include "AnimationFixtures.h"

#include "platform/backend/headless.h"

namespace model_test {

namespace {

    constexpr char WindowClass[] = "AnimationTestWindow";

    void RegisterWindowClass()
    {
        static bool registered = false;
        if (registered)
            return;
        WNDCLASS wc {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = WindowClass;
        RegisterClass(&wc);
        registered = true;
    }

} // namespace

TimeValue Frames(LONG frames)
{
    TimeValue time;
    time.SetFrames(frames);
    return time;
}

InvalidationWindow::InvalidationWindow()
{
    RegisterWindowClass();
    m_hWnd = CreateWindowEx(
        0, WindowClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
    platform::headless::PumpUntilIdle();
    ValidateRect(m_hWnd, nullptr);
}

InvalidationWindow::~InvalidationWindow()
{
    DestroyWindow(m_hWnd);
    platform::headless::PumpUntilIdle();
}

RECT InvalidationWindow::TakeInvalidated()
{
    RECT update = {};
    if (!GetUpdateRect(m_hWnd, &update, FALSE))
        update = {};
    ValidateRect(m_hWnd, nullptr);
    return update;
}

RecordingShow::RecordingShow()
{
    RunningShow::SetCurrent(this);
}

RecordingShow::~RecordingShow()
{
    RunningShow::SetCurrent(nullptr);
}

BOOL RecordingShow::Pause(BOOL penMode)
{
    m_pauses.push_back(penMode);
    return TRUE;
}

RecordingItem::RecordingItem(std::vector<std::string>& log, std::string name)
    : m_log(log)
    , m_name(std::move(name))
{
}

BOOL RecordingItem::Draw(DrawRequest*)
{
    m_log.push_back(m_name + " draw");
    return TRUE;
}

BOOL RecordingItem::Update(DrawRequest*)
{
    m_log.push_back(m_name + " update");
    return TRUE;
}

BOOL RecordingItem::HandleEvent(int command, DrawRequest*)
{
    m_log.push_back(m_name + " event " + std::to_string(command));
    return TRUE;
}

IMPLEMENT_SERIAL(StubEffect, TransitionEffect, 1)

StubEffect::StubEffect(const TimeValue& duration)
    : m_duration(duration)
{
}

BOOL StubEffect::SetDuration(const TimeValue& duration)
{
    m_duration = duration;
    return TRUE;
}

void StubEffect::Serialize(CArchive& ar)
{
    SerializeBase(ar);
    m_duration.Serialize(ar);
}

} // namespace model_test
