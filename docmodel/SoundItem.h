// The timeline item that plays a sound: it owns one SoundObject and turns the show's time steps
// and play commands into play, pause and stop. The sound starts when show time enters the item's
// window and stops when it leaves; after a start or resume of the show it picks up at the position
// of the current time within the window. The item draws nothing.
#pragma once

#include <memory>

#include "docmodel/TimelineItem.h"

class SoundObject;

class SoundItem : public TimelineItem {
    DECLARE_SERIAL(SoundItem)
public:
    SoundItem();
    ~SoundItem() override;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    void Serialize(CArchive& ar) override;
    TimelineItem* Clone() const override;

    // 1 start and 4 resume restart the sound at the next forward step, 2 stop, 3 pause. Answers 1.
    BOOL HandleEvent(int command, DrawRequest* request) override;
    BOOL Update(DrawRequest* request) override;
    void GetName(CString& name) const override;
    // The sound's name, or prefix, the separator and number for a sound with the default name.
    void GetDisplayName(CString& name, LPCSTR prefix, int number) const;
    BOOL HasSound() const { return m_pSound != nullptr; }
    BOOL SetNameFromPath(LPCSTR path);

    BOOL SetBounds(const RECT& rect, const TimeValue* time) override;
    BOOL TransformBy(const AffineTransform& transform, const TimeValue* time) override;
    BOOL Draw(DrawRequest* request) override;
    BOOL HitTestPoint(POINT point, LONG margin, const TimeValue* time) override;
    BOOL IntersectsRect(const RECT& rect, const TimeValue* time) override;
    BOOL IsInsideRect(const RECT& rect, const TimeValue* time) override;

    SoundObject* GetSound() const { return m_pSound.get(); }
    // Takes the sound over.
    void SetSound(std::unique_ptr<SoundObject> sound);
    BOOL IsRestartPending() const { return m_bRestartPending; }

private:
    std::unique_ptr<SoundObject> m_pSound;
    BOOL m_bRestartPending = FALSE;
};
