// The full-screen window that plays one show: a borderless popup paced by one timer, which steps
// the current scene and the show's time by a frame per tick, plays the scenes' in- and out-effects,
// and at a scene's end holds, moves on, wraps to the first scene or stops as the show's settings
// ask. Painting draws the scene into a screen-sized off-screen image and copies the damaged part
// to the screen. The window destroys itself when the show stops.
#pragma once

#include <memory>
#include <vector>

#include "docmodel/RunningShow.h"
#include "modelcore/Ref.h"
#include "platform/framework.h"

class DibImage;
class DrawRequest;
class HotCornerMenu;
class PenStroke;
class PlaySettings;
class RenderContext;
class TimelineDocument;
class TimelineItem;
class TimeValue;
class TransitionEffect;

// The id of the show timer, and its interval.
constexpr UINT_PTR PlaybackTimerId = 42;
constexpr UINT PlaybackInterval = 55;

// 42 when the system accepted timer 42 at max(interval, 10) ms, else 0. The third argument is not
// used.
UINT_PTR StartPlaybackTimer(HWND window, UINT interval, int);
void StopPlaybackTimer(HWND window, UINT_PTR id);

class PlaybackWindow : public CWnd, public RunningShow {
public:
    // The commands of SendPlayCommand.
    enum WindowCommand {
        CommandStart = 0,
        CommandLeave = 1,
        CommandStop = 2,
        CommandPause = 3,
        CommandResume = 4,
        CommandReset = 5,
    };

    // Creates the window, hidden and covering the screen.
    PlaybackWindow();
    ~PlaybackWindow() override;
    PlaybackWindow(const PlaybackWindow&) = delete;
    PlaybackWindow& operator=(const PlaybackWindow&) = delete;

    // Starts the show on its first enabled scene and shows the window; without one the window
    // stays hidden. Answers 0.
    BOOL StartShow(TimelineDocument* document);
    // Stops the show and destroys the window (the object is gone afterwards). Answers 1.
    BOOL StopShow();
    // Halts the timer; with pen mode the left button draws. Answers 1.
    BOOL Pause(BOOL penMode) override;
    // Restarts the timer and clears the hold. Answers 1.
    BOOL Resume();
    // Passes a window command to the document, the show group and the scene; answers 1 only when
    // every call answered success.
    BOOL SendPlayCommand(int command);

    // Scene navigation; each erases the pen strokes first.
    BOOL NextScene();
    BOOL PreviousScene();
    BOOL FirstScene();
    BOOL LastScene();
    BOOL RestartScene();
    // Makes the scene index current and starts its time at 0:00:00.
    BOOL SelectScene();

    // Deletes every pen stroke.
    void EraseStrokes();
    // The hot-corner picture over the bottom-right corner of the screen.
    void DrawHotCorner();
    void InvalidateHotCorner();

    // Plays the armed transition in one loop over its steps; 0 when none is armed.
    BOOL PlayTransition();
    // The time step to the show group (show times) and the scene (scene times).
    void BroadcastTimeStep();
    void CopySettings(TimelineDocument* document);
    void SetupOffscreen();
    void FreeOffscreen();
    // Maps model units onto the screen, (0, 0) at its centre, the stage filling it in the
    // direction in which it is relatively smaller.
    void FitStage(RenderContext* context);
    // (-(W/2), H/2, W/2, -(H/2)) of the document's stage size; empty without a stage holder.
    CRect GetStageRect() const;
    void ClearDirtyArea(const CRect& dirty);
    void CopyToScreen(RenderContext* context, const CRect& dirty);

    // State, for the application and tests.
    TimelineDocument* GetDocument() const { return m_pDocument; }
    TimelineItem* GetScene() const { return m_pScene; }
    int GetSceneIndex() const { return m_nSceneIndex; }
    const TimeValue& GetSceneTime() const { return *m_pSceneTime; }
    const TimeValue& GetShowTime() const { return *m_pShowTime; }
    BOOL IsPlaying() const { return m_bPlaying; }
    BOOL IsHolding() const { return m_bHolding; }
    BOOL IsTransitionPending() const { return m_bTransitionPending; }
    BOOL IsPenMode() const { return m_bPenMode; }
    UINT_PTR GetTimerId() const { return m_nTimerId; }
    DibImage* GetSceneImage() const { return m_pSceneImage; }

    // Pen colour and width commands of the hot-corner menu, then the framework's processing.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int GetStrokeCount() const { return int(m_strokes.size()); }
    const PenStroke* GetStroke(int index) const { return m_strokes[size_t(index)].get(); }
    LONG GetPenWidth() const { return m_nPenWidth; }
    COLORREF GetPenColor() const { return m_penColor; }
    const CRect& GetHotCorner() const { return m_hotCorner; }

protected:
    // A model call that raises an exception (a show whose pictures are damaged) is reported once
    // per show, naming the file, with the show paused while the message is up.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg void OnNcDestroy();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    // The right button's release; its press gets the default processing.
    afx_msg void OnRightClick(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    // How the next scene was reached: moved on, wrapped to the first, or the show stopped (the
    // window is gone).
    enum class Advance { Moved, Wrapped, Stopped };
    // NextScene, else FirstScene when the show loops, else StopShow.
    Advance GoToNextScene();
    // Pause or resume from the keys and the mouse, with the hot corner drawn or put back.
    void PauseWithHotCorner();
    void ResumeWithoutHotCorner();
    void TrackHotCornerMenu(CPoint point);
    // Arms the scene's in- or out-effect; the scene time restarts at zero as the effect's clock.
    void ArmTransition(TransitionEffect* effect, BOOL inEffect);
    // The first enabled scene after (step 1) or before (step -1) the current one, or -1.
    int FindEnabledScene(int step) const;
    // Stop, strokes erased, the index selected, start, resume, whole window repainted.
    void JumpToScene(int index);
    void DrawStrokes(CDC* dc);
    void ReportDamagedShow();

    TimelineDocument* m_pDocument = nullptr;
    PlaySettings* m_pSettings = nullptr;
    BOOL m_bPlaying = FALSE;
    std::unique_ptr<TimeValue> m_pPreviousSceneTime;
    std::unique_ptr<TimeValue> m_pSceneTime;
    std::unique_ptr<TimeValue> m_pPreviousShowTime;
    std::unique_ptr<TimeValue> m_pShowTime;
    TimeValue* m_pSceneEnd = nullptr;
    TimelineItem* m_pScene = nullptr;
    UINT m_nInterval = PlaybackInterval;
    UINT_PTR m_nTimerId = 0;
    int m_nSceneCount = 0;
    int m_nSceneIndex = 0;
    std::unique_ptr<TimeValue> m_pSavedSceneTime;
    BOOL m_bInEffect = TRUE;
    BOOL m_bTransitionPending = FALSE;
    TransitionEffect* m_pPendingEffect = nullptr;
    Ref<DibImage> m_pWorkImage;
    BOOL m_bPenMode = FALSE;
    BOOL m_bStrokesPresent = FALSE;
    CPoint m_lastPoint;
    std::vector<std::unique_ptr<PenStroke>> m_strokes;
    std::unique_ptr<PenStroke> m_pCurrentStroke;
    CPen* m_pCurrentPen = nullptr;
    BOOL m_bDamageReported = FALSE;
    BOOL m_bHoldAtSceneEnd = TRUE;
    BOOL m_bHolding = FALSE;
    CRect m_hotCorner;
    BOOL m_bSoundDevicePresent = FALSE;
    HCURSOR m_hSavedCursor = nullptr;
    DrawRequest* m_pRequest = nullptr;
    Ref<DibImage> m_pSceneImage;
    CBitmap* m_pSceneBitmap = nullptr;
    // What the off-screen context held before the scene bitmap.
    HGDIOBJ m_hPreviousBitmap = nullptr;
    RenderContext* m_pOffscreen = nullptr;
    HotCornerMenu* m_pMenu = nullptr;
    LONG m_nPenWidth = 0;
    COLORREF m_penColor = 0;
    BOOL m_bScreenSaverWasActive = FALSE;
    // Whether the window was the application's main window when its last message came.
    BOOL m_bWasMainWindow = FALSE;
};
