// A group whose children are the cels of a frame-by-frame animation: at any time it shows one of
// them, cycling one cel per frame from the group's start or following its cel table. The cel is
// drawn, measured and commanded under the group's controller, lent to it for each call, so the
// whole sequence moves along the group's motion.
#pragma once

#include "docmodel/ItemGroup.h"

class FrameToCelTable;

class CelGroup : public ItemGroup {
    DECLARE_SERIAL(CelGroup)
public:
    explicit CelGroup(BOOL withSelection = FALSE);
    // The group part and a copy of other's cel table (none when other has none).
    CelGroup(const CelGroup& other);
    CelGroup& operator=(const CelGroup& other);
    ~CelGroup() override;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    TimelineItem* Clone() const override;
    // The cel table, then the group part; a loaded table is rebuilt at its first lookup.
    void Serialize(CArchive& ar) override;

    // Only the current cel, and only under the group's controller.
    BOOL Draw(DrawRequest* request) override;
    // The controller's step; both times are invalidated when the current cel changes.
    BOOL Update(DrawRequest* request) override;
    // The item's handling, then the command to each cel under the controller until one answers 0.
    BOOL HandleEvent(int command, DrawRequest* request) override;
    // The current cel's rectangles; all zero without one (or, for the bounds, without a
    // controller to lend).
    void GetBounds(RECT& rect, const TimeValue* time) override;
    void GetPlacedBounds(RECT& rect, const TimeValue* time) override;
    // With a time the controller records the transform; without one every cel is transformed.
    BOOL TransformBy(const AffineTransform& transform, const TimeValue* time) override;
    // The current cel when the group moves by a frame path motion and is hit there.
    TimelineItem* FindChildAt(POINT point, LONG margin, const TimeValue* time) override;
    BOOL AcceptsHitAt(const TimeValue* time) override;
    // Answers 1.
    BOOL EditQuery(LONG argument) override;
    // The group's and every cel's, so cels always span the group's range.
    BOOL SetStartTime(const TimeValue* time) override;
    BOOL SetEndTime(const TimeValue* time) override;

    // The cel shown at the time: the first without a time; null when the table names a cel
    // the group does not have.
    TimelineItem* CurrentCel(const TimeValue* time);
    FrameToCelTable* GetCelTable() const { return m_pCelTable; }
    // Takes the caller's reference; null makes the cels cycle.
    void SetCelTable(FrameToCelTable* table);

private:
    void CopyCelTable(const CelGroup& other);

    // Null: the cels cycle one per frame.
    Ref<FrameToCelTable> m_pCelTable;
};
