// OffscreenDC: a device context that draws a frame into a memory bitmap compatible with a target
// DC and copies it to the target in one step, without flicker. Between Begin and End, drawing goes
// to the OffscreenDC itself, with (0, 0) at the target rectangle's top-left corner.
#pragma once

#include <memory>

#include "platform/framework.h"

class OffscreenDC : public CDC {
public:
    OffscreenDC() = default;
    ~OffscreenDC() override;

    // A memory DC compatible with the target (the screen for none) holding a bitmap of the
    // rectangle's size; a Begin before End keeps the DC, the bitmap and the first rectangle and
    // takes the new target. False, with nothing attached, when the DC or the bitmap cannot be made.
    BOOL Begin(CDC* target, const RECT& rect);
    // Copies the whole bitmap to the target at the rectangle's position; false without a target.
    BOOL Flush();
    // Deletes the memory DC and the bitmap and goes idle; answers the former target (null when idle).
    CDC* End();

    const RECT& GetRect() const { return m_rect; }

private:
    CDC* m_pTarget = nullptr; // not owned
    std::unique_ptr<CBitmap> m_pBitmap;
    HGDIOBJ m_hPrevious = nullptr; // what the memory DC held before the bitmap
    RECT m_rect = { 0, 0, 1, 1 };
};
