// The playback window's clock: one frame per tick, the arming of the scenes' transitions, the hold,
// move on, wrap or stop at a scene's end, the time step into the model and scene navigation.
#include "docmodel/ItemGroup.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/TimelineDocument.h"
#include "player/PlaybackTime.h"
#include "player/PlaybackWindow.h"
#include "render/DrawRequest.h"
#include "render/TransitionEffect.h"

// Each tick does one thing: it plays an armed transition, arms one, or moves the scene and show
// times on by a frame and sends the step to the model. Passing a scene's end leads to a hold or to
// the navigation methods. These send the closing commands before SelectScene replaces m_pScene and
// the start command after it, because SendPlayCommand addresses whichever scene is current.
void PlaybackWindow::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != m_nTimerId || m_nTimerId == 0 || !m_pScene)
        return;
    SetFocus();

    if (m_bTransitionPending) {
        *m_pPreviousSceneTime = *m_pSceneTime;
        AdvanceOneFrame(*m_pSceneTime);
        PlayTransition();
        return;
    }
    if (IsExactlyZero(*m_pSceneTime) && m_pScene->GetInEffect()) {
        ArmTransition(m_pScene->GetInEffect(), TRUE);
        return;
    }
    // The out-effect is armed on the end frame itself, before the advance below could carry the
    // time past it.
    if (m_pSceneEnd && m_pSceneTime->IsSameAs(*m_pSceneEnd) && m_pScene->GetOutEffect()) {
        ArmTransition(m_pScene->GetOutEffect(), FALSE);
        return;
    }

    *m_pPreviousSceneTime = *m_pSceneTime;
    AdvanceOneFrame(*m_pSceneTime);
    *m_pPreviousShowTime = *m_pShowTime;
    AdvanceOneFrame(*m_pShowTime);

    if (m_pSceneEnd && *m_pSceneTime > *m_pSceneEnd) {
        if (m_bHoldAtSceneEnd) {
            // With the time back where this tick found it, BroadcastTimeStep sees no change and
            // sends nothing during the hold.
            m_pSceneTime->StepBack();
            m_bHolding = TRUE;
            Pause(TRUE);
        } else {
            m_bHolding = FALSE;
            // The next scene starts with the hold rule from the settings, where 0 means waiting at
            // the end.
            m_bHoldAtSceneEnd = m_pSettings->m_nAutoAdvance == 0;
            if (!NextScene()) {
                // Both end the tick: the window may be gone.
                if (m_pSettings->m_nLoop)
                    FirstScene();
                else
                    StopShow();
                return;
            }
        }
    }
    BroadcastTimeStep();
}

void PlaybackWindow::ArmTransition(TransitionEffect* effect, BOOL inEffect)
{
    m_bInEffect = inEffect;
    m_bTransitionPending = TRUE;
    m_pPendingEffect = effect;
    *m_pSavedSceneTime = *m_pSceneTime;
    *m_pPreviousSceneTime = *m_pSceneTime;
    m_pSceneTime->Set(0, 0, 0, 0);
}

void PlaybackWindow::BroadcastTimeStep()
{
    if (!m_pRequest || m_pPreviousSceneTime->IsSameAs(*m_pSceneTime))
        return;
    // One request serves both updates, so its times are replaced between them: the show group
    // counts from the show's start, the scene from its own.
    m_pRequest->m_pT0 = m_pPreviousShowTime.get();
    m_pRequest->m_pT1 = m_pShowTime.get();
    if (ItemGroup* showGroup = m_pDocument->GetShowGroup())
        showGroup->Update(m_pRequest);
    m_pRequest->m_pT0 = m_pPreviousSceneTime.get();
    m_pRequest->m_pT1 = m_pSceneTime.get();
    m_pScene->Update(m_pRequest);
}

BOOL PlaybackWindow::SelectScene()
{
    m_pScene = m_pDocument->GetScene(m_nSceneIndex);
    m_pPreviousSceneTime->Set(0, 0, 0, 0);
    m_pSceneTime->Set(0, 0, 0, 0);
    // The end time is borrowed from the scene, so it must be fetched again whenever m_pScene
    // changes.
    m_pSceneEnd = m_pScene ? m_pScene->GetEndTime() : nullptr;
    m_bPenMode = FALSE;
    m_bPlaying = TRUE;
    m_pShowTime->Set(0, 0, 0, 0);
    // The show time starts at the sum of the earlier scenes' end times, disabled scenes included.
    // With scenes of 10, 5 and 8 seconds, index 2 starts at 15 seconds.
    for (int j = 0; j < m_nSceneIndex; ++j) {
        TimelineItem* earlier = m_pDocument->GetScene(j);
        if (earlier && earlier->GetEndTime())
            *m_pShowTime = TimeValue::Add(*m_pShowTime, *earlier->GetEndTime());
    }
    return TRUE;
}

int PlaybackWindow::FindEnabledScene(int step) const
{
    // The search starts beside the current scene and never returns it. From index 2 with step 1, a
    // disabled scene 3 is passed over and 4 is returned.
    for (int i = m_nSceneIndex + step; i >= 0 && i < m_nSceneCount; i += step) {
        TimelineItem* scene = m_pDocument->GetScene(i);
        if (scene && scene->IsEnabled())
            return i;
    }
    return -1;
}

BOOL PlaybackWindow::NextScene()
{
    EraseStrokes();
    int candidate = FindEnabledScene(1);
    if (candidate < 0)
        return FALSE;
    // CommandLeave stops the scene but sends the show group nothing, unlike the CommandStop in
    // JumpToScene. It is sent after the search, so a failed search leaves the current scene
    // running.
    SendPlayCommand(CommandLeave);
    SendPlayCommand(CommandReset);
    m_nSceneIndex = candidate;
    SelectScene();
    SendPlayCommand(CommandStart);
    Resume();
    // A scene with an in-effect needs no repaint here, as its transition draws over the picture
    // still on the screen.
    if (!m_pScene || !m_pScene->GetInEffect())
        InvalidateRect(nullptr, FALSE);
    return TRUE;
}

BOOL PlaybackWindow::PreviousScene()
{
    EraseStrokes();
    int candidate = FindEnabledScene(-1);
    if (candidate < 0)
        return FALSE;
    JumpToScene(candidate);
    return TRUE;
}

BOOL PlaybackWindow::FirstScene()
{
    EraseStrokes();
    JumpToScene(0);
    return TRUE;
}

BOOL PlaybackWindow::LastScene()
{
    EraseStrokes();
    JumpToScene(m_nSceneCount - 1);
    return TRUE;
}

BOOL PlaybackWindow::RestartScene()
{
    EraseStrokes();
    JumpToScene(m_nSceneIndex);
    return TRUE;
}

void PlaybackWindow::JumpToScene(int index)
{
    SendPlayCommand(CommandStop);
    m_nSceneIndex = index;
    SelectScene();
    SendPlayCommand(CommandStart);
    Resume();
    InvalidateRect(nullptr, FALSE);
}
