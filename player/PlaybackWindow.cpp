// The playback window's life: creation, start and stop of the show, pause and resume, the play
// commands to the model and the window's end.
#include "player/PlaybackWindow.h"

#include "docmodel/ItemGroup.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/TimelineDocument.h"
#include "platform/framework/WindowMessageMap.h"
#include "player/HotCornerMenu.h"
#include "player/PenStroke.h"
#include "render/DibImage.h"
#include "render/DrawRequest.h"

namespace {

// Carries a show from the hidden window's creation to the deletion of its object. StartShow copies
// the settings, selects a scene, builds the off-screen objects and starts the timer; Pause and
// Resume halt and restart that timer; StopShow takes it all down. SendPlayCommand does nothing
// without a scene and a draw request, so it has to come after SelectScene and SetupOffscreen and
// before FreeOffscreen. Destroying the window ends in OnNcDestroy, which deletes the object, so no
// member may be used after that.
constexpr int HotCornerSize = 24;

LPCTSTR PlaybackClassName = nullptr;

// Runs one play command with the request's group-content flag cleared for the call.
BOOL HandleWithoutGroupContent(ItemGroup* group, int command, DrawRequest* request)
{
    // The whole flag word is put back, so any flag the handler changes is undone as well.
    DWORD saved = request->m_dwFlags;
    request->m_dwFlags &= ~DWORD(DrawFlagGroupContent);
    BOOL answer = group->HandleEvent(command, request);
    request->m_dwFlags = saved;
    return answer;
}

} // namespace

BEGIN_MESSAGE_MAP(PlaybackWindow, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_WM_NCDESTROY()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    AFX_WM_ENTRY(WM_RBUTTONUP, AFX_WM_MOUSE(OnRightClick))
END_MESSAGE_MAP()

UINT_PTR StartPlaybackTimer(HWND window, UINT interval, int)
{
    UINT elapse = interval < 10 ? 10 : interval;
    return ::SetTimer(window, PlaybackTimerId, elapse, nullptr) == PlaybackTimerId ? PlaybackTimerId : 0;
}

void StopPlaybackTimer(HWND window, UINT_PTR id)
{
    ::KillTimer(window, id);
}

PlaybackWindow::PlaybackWindow()
    : m_pPreviousSceneTime(std::make_unique<TimeValue>())
    , m_pSceneTime(std::make_unique<TimeValue>())
    , m_pPreviousShowTime(std::make_unique<TimeValue>())
    , m_pShowTime(std::make_unique<TimeValue>())
    , m_pSavedSceneTime(std::make_unique<TimeValue>())
{
    // The device is asked for once, and the answer decides the sound flag and whether the show
    // group receives play commands.
    WAVEOUTCAPS caps {};
    m_bSoundDevicePresent = waveOutGetDevCaps(WAVE_MAPPER, &caps, sizeof(caps)) == MMSYSERR_NOERROR;

    if (!PlaybackClassName)
        PlaybackClassName = AfxRegisterWndClass(CS_NOCLOSE, nullptr, nullptr, nullptr);
    CWinApp* app = AfxGetApp();
    LPCTSTR title = app && app->m_pszAppName ? app->m_pszAppName : "player";
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    CreateEx(0, PlaybackClassName, title, WS_POPUP, 0, 0, width, height, nullptr, nullptr);

    // The corner is a square at the bottom right: on a 1920 by 1080 screen it is (1896, 1056,
    // 1920, 1080).
    m_hotCorner.SetRect(width - HotCornerSize, height - HotCornerSize, width, height);
    m_pMenu = new HotCornerMenu;
}

PlaybackWindow::~PlaybackWindow()
{
    if (RunningShow::Current() == this)
        RunningShow::SetCurrent(nullptr);
    delete m_pSettings;
    m_pWorkImage = nullptr;
    FreeOffscreen();
    delete m_pMenu;
    delete m_pCurrentPen;
    m_pCurrentStroke.reset();
    EraseStrokes();

    CWinApp* app = AfxGetApp();
    const bool mainWindow = m_bWasMainWindow || (app && app->m_pMainWnd == this);
    if (m_pDocument) {
        // As the main window, this object disposes of the document itself. Otherwise the
        // application's main window is shown again and the document is closed through the
        // framework, with automatic deletion switched off.
        if (mainWindow) {
            m_pDocument->DeleteContents();
            delete m_pDocument;
        } else {
            if (app && app->m_pMainWnd)
                app->m_pMainWnd->ShowWindow(SW_SHOW);
            m_pDocument->m_bAutoDelete = FALSE;
            m_pDocument->OnCloseDocument();
        }
        m_pDocument = nullptr;
    }
}

void PlaybackWindow::CopySettings(TimelineDocument* document)
{
    delete m_pSettings;
    m_pSettings = nullptr;
    // A show without settings plays with the defaults.
    PlaySettings* own = document->GetPlaySettings();
    // The window owns this copy, so the document's settings are never held by pointer.
    m_pSettings = own ? new PlaySettings(*own) : new PlaySettings;
    m_bHoldAtSceneEnd = m_pSettings->m_nAutoAdvance == 0;
}

BOOL PlaybackWindow::StartShow(TimelineDocument* document)
{
    if (!document)
        return FALSE;
    CopySettings(document);
    m_pDocument = document;
    m_bPlaying = TRUE;
    const PlaySettings* own = document->GetPlaySettings() ? document->GetPlaySettings() : m_pSettings;
    m_nPenWidth = own->m_nPenWidth;
    m_penColor = own->m_penColor;
    m_bTransitionPending = FALSE;
    m_pPendingEffect = nullptr;
    m_bInEffect = TRUE;

    m_nSceneCount = document->GetSceneCount();
    int first = 0;
    while (first < m_nSceneCount) {
        TimelineItem* scene = document->GetScene(first);
        if (scene && scene->IsEnabled())
            break;
        ++first;
    }
    // With no enabled scene the start ends before the off-screen objects and the timer exist. The
    // document is already stored, so the destructor still deals with it.
    if (first >= m_nSceneCount) {
        m_bPlaying = FALSE;
        return FALSE;
    }
    m_nSceneIndex = first;
    // The cursor is saved under the same condition StopShow uses to restore it.
    if (!m_pSettings->m_nShowCursor)
        m_hSavedCursor = ::SetCursor(nullptr);

    // The order matters: the start command needs the scene from the first call and the request
    // from the second.
    SelectScene();
    SetupOffscreen();
    RunningShow::SetCurrent(this);
    SendPlayCommand(CommandStart);

    ShowWindow(SW_SHOW);
    BOOL active = FALSE;
    ::SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    // Remembered so that StopShow switches the screen saver back on just when it was on before.
    m_bScreenSaverWasActive = active;
    if (active)
        ::SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_SENDWININICHANGE);

    SetFocus();
    // The timer starts last, so the first tick finds the scene, the images and the request in
    // place.
    m_nTimerId = StartPlaybackTimer(m_hWnd, m_nInterval, 0);
    return FALSE;
}

BOOL PlaybackWindow::StopShow()
{
    StopPlaybackTimer(m_hWnd, m_nTimerId);
    ShowWindow(SW_HIDE);
    if (m_pSettings && !m_pSettings->m_nShowCursor)
        ::SetCursor(m_hSavedCursor);

    // The stop command must go out before FreeOffscreen deletes the request it travels with.
    SendPlayCommand(CommandStop);
    EraseStrokes();
    FreeOffscreen();
    m_bPlaying = FALSE;
    if (RunningShow::Current() == this)
        RunningShow::SetCurrent(nullptr);

    if (m_bScreenSaverWasActive)
        ::SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDWININICHANGE);
    // This deletes the object through OnNcDestroy, so nothing but a constant may follow.
    DestroyWindow();
    return TRUE;
}

BOOL PlaybackWindow::Pause(BOOL penMode)
{
    m_bPlaying = FALSE;
    StopPlaybackTimer(m_hWnd, m_nTimerId);
    m_bPenMode = penMode;
    SendPlayCommand(CommandPause);
    return TRUE;
}

BOOL PlaybackWindow::Resume()
{
    // SetTimer with the same window and id replaces the running timer, so scene changes can call
    // Resume without creating a second one.
    m_nTimerId = StartPlaybackTimer(m_hWnd, m_nInterval, 0);
    m_bPenMode = FALSE;
    m_bPlaying = TRUE;
    m_bHolding = FALSE;
    SendPlayCommand(CommandResume);
    if (m_pSettings && !m_pSettings->m_nShowCursor)
        ::SetCursor(nullptr);
    return TRUE;
}

BOOL PlaybackWindow::SendPlayCommand(int command)
{
    // Rows are indexed by WindowCommand and must keep its order. CommandPause is 3 and picks { 0,
    // 0, PlayPause }: the document is marked as not playing, the show group hears nothing and the
    // scene gets PlayPause.
    static constexpr struct {
        int documentPlaying; // -1: unchanged
        int showGroupCommand; // 0: nothing
        int sceneCommand;
    } Commands[] = {
        { 1, PlayStart, PlayStart },
        { 0, 0, PlayStop },
        { 0, PlayStop, PlayStop },
        { 0, 0, PlayPause },
        { 1, 0, PlayResume },
        { -1, 0, PlayReset },
    };
    if (command < 0 || command >= int(std::size(Commands)) || !m_pScene || !m_pRequest)
        return FALSE;
    const auto& row = Commands[command];
    if (row.documentPlaying >= 0)
        m_pDocument->SetPlaying(row.documentPlaying);
    BOOL answer = TRUE;
    if (row.showGroupCommand && m_bSoundDevicePresent) {
        if (ItemGroup* showGroup = m_pDocument->GetShowGroup())
            answer = (HandleWithoutGroupContent(showGroup, row.showGroupCommand, m_pRequest) & 1) && answer;
    }
    // The call stands to the left of &&, so the scene gets its command even when the show group
    // has failed.
    answer = (m_pScene->HandleEvent(row.sceneCommand, m_pRequest) & 1) && answer;
    return answer;
}

void PlaybackWindow::EraseStrokes()
{
    // The list and its flag change together, since OnPaint looks at the flag alone before drawing
    // strokes.
    m_strokes.clear();
    m_bStrokesPresent = FALSE;
}

void PlaybackWindow::OnClose()
{
    // Closed by the system (a stop signal, the host window's close): the show ends as Esc ends it.
    if (IsWindowVisible()) {
        StopShow();
        return;
    }
    // A hidden window has no show to end, so the default handling destroys it.
    StopPlaybackTimer(m_hWnd, m_nTimerId);
    SendPlayCommand(CommandStop);
    CWnd::OnClose();
}

LRESULT PlaybackWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return CWnd::WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        e->Delete();
        // A failed paint can leave the area marked as damaged, and Windows would then send
        // WM_PAINT again and again, repeating the exception.
        if (message == WM_PAINT)
            ValidateRect(nullptr);
        ReportDamagedShow();
        return 0;
    }
}

void PlaybackWindow::ReportDamagedShow()
{
    if (m_bDamageReported || !m_pDocument)
        return;
    // Set before the message box opens, because the box runs its own message loop and another
    // failing message could arrive while it is up.
    m_bDamageReported = TRUE;
    const BOOL wasPlaying = m_bPlaying;
    if (wasPlaying)
        Pause(FALSE);
    CString prompt = m_pDocument->GetPathName();
    if (prompt.IsEmpty())
        prompt = "The show";
    prompt += "\nThis show is damaged: some of its pictures cannot be read.";
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    if (wasPlaying && IsWindow(m_hWnd) && !m_bPlaying)
        Resume();
}

void PlaybackWindow::OnNcDestroy()
{
    StopPlaybackTimer(m_hWnd, m_nTimerId);
    CWinApp* app = AfxGetApp();
    // Read before the base call, which clears the application's main window pointer; the
    // destructor needs the answer to choose how the document is closed.
    m_bWasMainWindow = app && app->m_pMainWnd == this;
    // The framework posts the quit message for the main window and detaches the object.
    CWnd::OnNcDestroy();
    // The object was created on the heap and deletes itself here, so this must remain the last
    // statement.
    delete this;
}
