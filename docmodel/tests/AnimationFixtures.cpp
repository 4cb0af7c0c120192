#include "AnimationFixtures.h"

#include "platform/testing/Testing.h"
#include "render/DrawRequest.h"

namespace model_test {

namespace {

    constexpr char WindowClass[] = "AnimationTestWindow";

    void RegisterWindowClass()
    {
        // Registering the same class name twice in a process fails, so later windows reuse the
        // first registration.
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
    // Clears what creating and showing the window invalidated, so the first TakeInvalidated
    // reports only the test's own changes.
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
    // GetUpdateRect answers zero when nothing is invalid.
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
    // Sets no show rather than the previous one, so two recording shows must not overlap.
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

void RecordingItem::Record(const std::string& call, DrawRequest* request)
{
    m_log.push_back(m_name + " " + call);
    // Read during the call, so a controller detached only for that time shows up as such.
    m_controllers.push_back(GetController());
    m_flags.push_back(request ? request->m_dwFlags : 0);
}

BOOL RecordingItem::Draw(DrawRequest* request)
{
    Record("draw", request);
    return m_bAnswer;
}

BOOL RecordingItem::Update(DrawRequest* request)
{
    Record("update", request);
    return m_bAnswer;
}

BOOL RecordingItem::HandleEvent(int command, DrawRequest* request)
{
    Record("event " + std::to_string(command), request);
    return m_bAnswer;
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
    // The base part comes first for both storing and loading; DefaultControllerBytes relies on
    // this order.
    SerializeBase(ar);
    m_duration.Serialize(ar);
}

} // namespace model_test
