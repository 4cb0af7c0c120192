// The playback window's input: keys that navigate, pause and stop the show, the mouse that pauses
// and draws with the pen, the hot corner with its menu and the menu's pen commands.
#include "docmodel/PlaySettings.h"
#include "docmodel/TimelineDocument.h"
#include "player/HotCornerMenu.h"
#include "player/InfoSheet.h"
#include "player/PenStroke.h"
#include "player/PlaybackWindow.h"

// Tries the next scene, then a wrap to the first if looping is set, then stops. Callers must check
// the result, since after Stopped they may not touch the window. Missing settings count as no
// looping.
PlaybackWindow::Advance PlaybackWindow::GoToNextScene()
{
    if (NextScene())
        return Advance::Moved;
    if (m_pSettings && m_pSettings->m_nLoop) {
        FirstScene();
        return Advance::Wrapped;
    }
    StopShow();
    return Advance::Stopped;
}

void PlaybackWindow::PauseWithHotCorner()
{
    Pause(TRUE);
    DrawHotCorner();
}

void PlaybackWindow::ResumeWithoutHotCorner()
{
    Resume();
    // Invalidating the corner's area lets the next paint remove the mark that pausing drew.
    InvalidateHotCorner();
}

void PlaybackWindow::TrackHotCornerMenu(CPoint point)
{
    // The menu's choices come back to this window as commands, which OnCommand handles.
    if (m_pMenu && m_pMenu->GetShowMenu())
        m_pMenu->GetShowMenu()->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void PlaybackWindow::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_TAB:
        RestartScene();
        break;
    case VK_RETURN:
    case VK_NEXT:
    case VK_RIGHT:
    case VK_DOWN:
        // A wrap or a stop ends the key's handling (after a stop the window is gone).
        if (GoToNextScene() != Advance::Moved)
            return;
        break;
    case VK_PAUSE:
    case VK_F2:
        if (m_bPlaying)
            PauseWithHotCorner();
        else
            ResumeWithoutHotCorner();
        break;
    case VK_SPACE:
        // Space resumes only when the show is neither playing nor holding; in the other states it
        // advances like Return.
        if (!m_bPlaying && !m_bHolding)
            ResumeWithoutHotCorner();
        else if (GoToNextScene() != Advance::Moved)
            return;
        break;
    case VK_ESCAPE:
        StopShow();
        return;
    case VK_PRIOR:
    case VK_LEFT:
    case VK_UP:
        PreviousScene();
        break;
    case VK_END:
    case VK_F8:
        LastScene();
        break;
    case VK_HOME:
    case VK_F7:
        FirstScene();
        break;
    case VK_DELETE:
        EraseStrokes();
        // The whole window is repainted without erasing the background first.
        InvalidateRect(nullptr, FALSE);
        break;
    default:
        break;
    }
    // Keys that did not return early also get the default handling, which needs a live window.
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void PlaybackWindow::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click during play pauses wherever it lands, and in pen mode it also begins a stroke. The
    // hot corner opens its menu only on a click made when the show is not playing.
    if (m_bPlaying) {
        PauseWithHotCorner();
    } else if (m_hotCorner.PtInRect(point)) {
        TrackHotCornerMenu(point);
        return;
    }
    if (m_bPenMode) {
        DrawHotCorner();
        // Capture keeps moves and the button release coming here even when the mouse leaves the
        // window; OnMouseMove also uses it as the sign that a stroke is under way.
        SetCapture();
        // A pen left from a stroke that never saw its button release is freed here.
        delete m_pCurrentPen;
        m_pCurrentPen = new CPen;
        m_pCurrentPen->CreatePen(PS_SOLID, int(m_nPenWidth), m_penColor);
        CDC* dc = GetDC();
        CPen* previous = dc->SelectObject(m_pCurrentPen);
        m_bStrokesPresent = TRUE;
        m_pCurrentStroke = std::make_unique<PenStroke>(m_nPenWidth, m_penColor);
        m_pCurrentStroke->AddPoint(point.x, point.y);
        // Each handler gets a fresh device context, which does not remember the drawing position,
        // so the last point is kept in a member.
        m_lastPoint = point;
        dc->MoveTo(point);
        // The device context goes back with its former pen, since m_pCurrentPen outlives it and is
        // deleted later.
        dc->SelectObject(previous);
        ReleaseDC(dc);
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void PlaybackWindow::OnMouseMove(UINT nFlags, CPoint point)
{
    if (GetCapture() == this && m_pCurrentPen) {
        CDC* dc = GetDC();
        CPen* previous = dc->SelectObject(m_pCurrentPen);
        dc->MoveTo(m_lastPoint);
        dc->LineTo(point);
        dc->SelectObject(previous);
        ReleaseDC(dc);
        m_lastPoint = point;
        if (m_pCurrentStroke)
            m_pCurrentStroke->AddPoint(point.x, point.y);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void PlaybackWindow::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bPenMode) {
        if (GetCapture() == this)
            ::ReleaseCapture();
        delete m_pCurrentPen;
        m_pCurrentPen = nullptr;
        if (m_pCurrentStroke) {
            // A click without movement thus stores the same point twice, giving the stroke a
            // zero-length line to draw.
            m_pCurrentStroke->AddPoint(point.x, point.y);
            // The move leaves m_pCurrentStroke null, so another release without a new press adds
            // nothing.
            m_strokes.push_back(std::move(m_pCurrentStroke));
        }
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void PlaybackWindow::OnRightClick(UINT, CPoint point)
{
    // The menu stays closed while the mouse is captured, so a right click cannot open it in the
    // middle of a stroke.
    if (m_hotCorner.PtInRect(point) && !GetCapture()) {
        if (m_bPlaying)
            PauseWithHotCorner();
        TrackHotCornerMenu(point);
    } else if (!m_bPlaying && !m_bHolding) {
        ResumeWithoutHotCorner();
    } else {
        // Nothing may follow: the show may have stopped and the window be gone.
        GoToNextScene();
    }
}

BOOL PlaybackWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    PlaySettings* settings = m_pDocument ? m_pDocument->GetPlaySettings() : nullptr;
    if (id >= PenColorCommandFirst && id <= PenColorCommandLast) {
        CDC* dc = GetDC();
        // The palette index is resolved to the colour the display shows for it; command 0x7003,
        // for example, picks index 3.
        m_penColor = dc->GetNearestColor(PALETTEINDEX(id - PenColorCommandFirst));
        ReleaseDC(dc);
        // The choice is also written to the document's settings, when there are any.
        if (settings)
            settings->m_penColor = m_penColor;
    } else if (id >= PenWidthCommandFirst && id <= PenWidthCommandLast) {
        // The ids 0x7010, 0x7011 and 0x7012 give 2, 6 and 10. This formula repeats the width table
        // of the pen width menu, so the two must change together.
        m_nPenWidth = LONG(2 + 4 * (id - PenWidthCommandFirst));
        if (settings)
            settings->m_nPenWidth = m_nPenWidth;
    } else if (id == InfoSheetCommand) {
        RunInfoSheet(this);
    }
    // The base class sees handled commands too, and its answer is the one returned.
    return CWnd::OnCommand(wParam, lParam);
}
