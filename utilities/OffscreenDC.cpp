/*
 * Buffers drawing in a memory bitmap: Begin selects the bitmap into the DC, Flush copies it to the
 * target, and End releases both. End copies nothing, so Flush must come first or the drawing is
 * lost.
 */
#include "utilities/OffscreenDC.h"

OffscreenDC::~OffscreenDC()
{
    // The bitmap cannot be deleted while the memory DC still holds it.
    if (m_hDC && m_hPrevious)
        ::SelectObject(m_hDC, m_hPrevious);
    m_pBitmap.reset();
}

BOOL OffscreenDC::Begin(CDC* target, const RECT& rect)
{
    if (m_hDC && m_pBitmap) {
        // Already drawing: a second memory DC would leave the bitmap selected in the first.
        m_pTarget = target;
        return TRUE;
    }
    if (!CreateCompatibleDC(target))
        return FALSE;
    if (!m_pBitmap) {
        m_rect = rect;
        auto bitmap = std::make_unique<CBitmap>();
        CDC screen;
        CDC* model = target;
        // The bitmap takes its format from the target or the screen, since a new memory DC holds a
        // monochrome bitmap and would yield another one.
        if (!model) {
            screen.Attach(::GetDC(nullptr));
            model = &screen;
        }
        const BOOL made
            = bitmap->CreateCompatibleBitmap(model, rect.right - rect.left, rect.bottom - rect.top);
        if (!target)
            ::ReleaseDC(nullptr, screen.Detach());
        if (!made) {
            DeleteDC();
            return FALSE;
        }
        m_pBitmap = std::move(bitmap);
    }
    m_hPrevious = ::SelectObject(m_hDC, m_pBitmap->GetSafeHandle());
    m_pTarget = target;
    return TRUE;
}

BOOL OffscreenDC::Flush()
{
    if (!m_pTarget)
        return FALSE;
    return m_pTarget->BitBlt(
        m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, this, 0, 0, SRCCOPY);
}

CDC* OffscreenDC::End()
{
    // The former bitmap goes back in first, so that ours is no longer selected when it is deleted.
    if (m_hDC && m_hPrevious)
        ::SelectObject(m_hDC, m_hPrevious);
    m_hPrevious = nullptr;
    DeleteDC();
    m_pBitmap.reset();
    CDC* target = m_pTarget;
    m_pTarget = nullptr;
    m_rect = { 0, 0, 1, 1 };
    return target;
}
