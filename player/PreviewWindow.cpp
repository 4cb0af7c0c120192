/*
 * Shows one thumbnail at a time and moves between them. The buttons, the slider and the timer lead
 * to ShowFrame, which sets m_nCurrentFrame, moves the slider and asks for a repaint; OnPaint then
 * fetches that frame from the reader. Without a reader the stepping methods do nothing.
 */
#include "player/PreviewWindow.h"

#include "player/PlayerIds.h"
#include "player/PreviewReader.h"
#include "render/DibImage.h"
#include "render/DisplayPalette.h"

BEGIN_MESSAGE_MAP(PreviewWindow, CButton)
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

PreviewWindow::PreviewWindow() = default;

PreviewWindow::~PreviewWindow()
{
    // The slider belongs to the dialog; left attached, it would be destroyed along with m_slider.
    if (m_slider.GetSafeHwnd())
        m_slider.Detach();
    SetReader(nullptr);
    Stop();
}

int PreviewWindow::FrameCount() const
{
    return m_pReader ? m_pReader->GetFrameCount() : 0;
}

void PreviewWindow::SetReader(PreviewReader* reader)
{
    m_pReader.reset(reader);
    m_nCurrentFrame = 0;
    // The slider can be found only once this window exists in its parent, so each call tries until
    // it is attached.
    if (!m_slider.GetSafeHwnd() && GetSafeHwnd()) {
        if (HWND parent = ::GetParent(m_hWnd)) {
            if (HWND slider = ::GetDlgItem(parent, IDC_SLIDER))
                m_slider.Attach(slider);
        }
    }
    if (m_slider.GetSafeHwnd()) {
        // Positions are frame indexes: five thumbnails give 0 to 4.
        m_slider.SetRange(0, m_pReader ? FrameCount() - 1 : 0, TRUE);
        m_slider.SetPos(m_nCurrentFrame);
    }
}

void PreviewWindow::UpdateSlider()
{
    if (m_slider.GetSafeHwnd())
        m_slider.SetPos(m_nCurrentFrame);
}

void PreviewWindow::ShowFrame(int n)
{
    m_nCurrentFrame = n;
    UpdateSlider();
    // No erasing is needed, as OnPaint fills what the picture leaves uncovered.
    if (GetSafeHwnd())
        InvalidateRect(nullptr, FALSE);
}

BOOL PreviewWindow::Next()
{
    if (!m_pReader || !m_pReader->GetFrame(m_nCurrentFrame + 1))
        return FALSE;
    ShowFrame(m_nCurrentFrame + 1);
    return TRUE;
}

void PreviewWindow::Previous()
{
    if (m_pReader && m_nCurrentFrame > 0)
        ShowFrame(m_nCurrentFrame - 1);
}

void PreviewWindow::SetFrame(int n)
{
    // A position equal to the current one is ignored, which spares a repaint.
    if (m_pReader && n != m_nCurrentFrame && n >= 0 && n < FrameCount())
        ShowFrame(n);
}

void PreviewWindow::Rewind()
{
    if (m_pReader && m_nCurrentFrame != 0)
        ShowFrame(0);
}

void PreviewWindow::Play()
{
    if (!m_pReader)
        return;
    // With five thumbnails and the last one current, 5 - 4 is 1, and playing starts over.
    if (FrameCount() - m_nCurrentFrame == 1)
        Rewind();
    // Setting a timer with the same id replaces the running one, so a second Play adds no extra
    // ticks.
    if (GetSafeHwnd())
        m_nTimer = SetTimer(PreviewTimerId, PreviewTimerInterval, nullptr);
}

void PreviewWindow::Stop()
{
    if (!m_pReader || !m_nTimer)
        return;
    if (GetSafeHwnd())
        KillTimer(m_nTimer);
    m_nTimer = 0;
}

void PreviewWindow::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != PreviewTimerId) {
        CButton::OnTimer(nIDEvent);
        return;
    }
    // Playing ends at the last thumbnail, which stays on show.
    if (!Next())
        Stop();
}

// OnPaint does all the drawing, so an owner-draw request has nothing left to do.
void PreviewWindow::DrawItem(LPDRAWITEMSTRUCT) { }

void PreviewWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DibImage* frame = m_pReader ? m_pReader->GetFrame(m_nCurrentFrame) : nullptr;
    CBitmap* bitmap = frame ? frame->GetBitmap() : nullptr;
    const LONG width = frame ? frame->GetWidth() : 0;
    const LONG height = frame ? frame->GetHeight() : 0;
    if (bitmap && width > 0 && height > 0) {
        const float sx = float(client.Width()) / float(width);
        const float sy = float(client.Height()) / float(height);
        int drawnWidth = client.Width();
        int drawnHeight = client.Height();
        // The smaller scale wins, to keep the proportions: a 400 by 300 thumbnail in a 200 by 100
        // area has scales 0.5 and 0.33, and is drawn 133 by 100.
        if (sy <= sx)
            drawnWidth = int(sy * float(width));
        else
            drawnHeight = int(sx * float(height));
        CPalette* previousPalette = nullptr;
        if (g_pDisplayPalette) {
            // The palette must be selected and realized before the copy for its colours to apply.
            previousPalette = dc.SelectPalette(g_pDisplayPalette, FALSE);
            dc.RealizePalette();
        }
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* previous = memory.SelectObject(bitmap);
        dc.StretchBlt(client.left, client.top, drawnWidth, drawnHeight, &memory, 0, 0, int(width),
            int(height), SRCCOPY);
        // What a wider or taller thumbnail before it left beside this one goes.
        CBrush face(::GetSysColor(COLOR_BTNFACE));
        // In that example this strip runs from 133 to 200 and the one below is empty.
        dc.FillRect(CRect(client.left + drawnWidth, client.top, client.right, client.bottom), &face);
        dc.FillRect(
            CRect(client.left, client.top + drawnHeight, client.left + drawnWidth, client.bottom), &face);
        // The bitmap belongs to the frame and is released from the memory context before that is
        // deleted.
        memory.SelectObject(previous);
        memory.DeleteDC();
        if (g_pDisplayPalette)
            dc.SelectPalette(previousPalette, FALSE);
        return;
    }
    dc.Rectangle(client);
    dc.MoveTo(client.left, client.top);
    // The client's right and bottom lie just outside it, hence the - 1.
    dc.LineTo(client.right - 1, client.bottom - 1);
    dc.MoveTo(client.right - 1, client.top);
    dc.LineTo(client.left, client.bottom - 1);
}
