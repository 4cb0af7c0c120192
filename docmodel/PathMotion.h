// The behaviour that moves and sizes its target item along a motion path: a base placement (an
// offset and a scale) combined with a path whose keys count from the target's start. Items apply
// it whenever they are drawn, stepped through time, measured or invalidated; a group lends its own
// motion to each child in turn, so the target can change.
#pragma once

#include <memory>
#include <vector>

#include "docmodel/MotionPath.h"
#include "docmodel/TimedBehaviour.h"
#include "modelcore/AffineTransform.h"

class TimelineItem;
struct DrawSurface;

class PathMotion : public TimedBehaviour {
    DECLARE_SERIAL(PathMotion)
public:
    static constexpr LONG PropPath = 128;

    // What ApplyTransform found in a channel before it set a key there, for RestoreKeys.
    struct PriorKey {
        // 0: the channel was left alone.
        BOOL changed = FALSE;
        // 1: a key was at exactly that time, with this value; 0: none was.
        BOOL existed = FALSE;
        POINT value = {};
    };

    PathMotion();
    explicit PathMotion(TimelineItem* owner);
    // Copies as CopyFields does.
    PathMotion(const PathMotion& other);
    ~PathMotion() override;

    // Aims the motion (and its path) at the item's start and end; the item is not referenced.
    virtual BOOL SetTarget(TimelineItem* item);
    // A new object of this class copied from this one, or null.
    virtual PathMotion* Clone() const;
    // 0 for null; 1 without copying for an object that is not a path motion.
    BOOL CopyFrom(const CObject* other) override;
    BOOL CopyFields(const PathMotion& other);

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    // The base position plus the path's position when the motion is in force at t.
    virtual POINT PositionAt(const TimeValue* t);
    // The path's scale at t (clamped at the ends of the path); frame 0 without a time.
    virtual POINT ScaleAt(const TimeValue* t);
    // Key the path at t, measured on the target's timeline.
    virtual BOOL SetPositionKeyAt(POINT value, const TimeValue* t);
    virtual BOOL SetScaleKeyAt(POINT value, const TimeValue* t);
    // Run around every change of the path.
    virtual void BeforeChange();
    virtual BOOL MarkChanged();
    // Composes the motion at t into a placement record (dx, dy, sx, sy; 10000000 is 1.0).
    virtual BOOL ApplyToPlacement(RECT* placement, const TimeValue* t);
    // Takes a placement record and answers the target's placed bounds at t, moved along the path
    // (unless noPath) and then moved and sized by the record.
    virtual BOOL BoundsAt(const TimeValue* t, RECT* record, BOOL noPath);
    // As BoundsAt, from the target's plain rectangle and always along the path.
    virtual BOOL MapRectAt(RECT* record, const TimeValue* t);
    // The animated target's bounds at t.
    virtual BOOL PlacedBoundsAt(RECT* rect, const TimeValue* t);
    // Records an affine change of the target at t as position and scale keys; without a time the
    // base placement changes instead.
    virtual BOOL ApplyTransform(const AffineTransform& transform, const TimeValue* t);
    BOOL ApplyTransform(
        const AffineTransform& transform, const TimeValue* t, PriorKey* oldPosition, PriorKey* oldScale);
    // Invalidates the animated bounds at t, grown by 8 device units, in the request's window; with
    // flag, for an editing target, the path's keys moved by offset are taken in too.
    virtual BOOL Invalidate(DrawRequest* request, BOOL flag, POINT offset, const TimeValue* t);
    // The time step from the request's t0 to its t1: both times are invalidated when the motion came
    // into or went out of force, moved or changed size. Flag and offset matter only to editing.
    virtual BOOL Update(DrawRequest* request, BOOL flag, LONG offsetX, LONG offsetY);
    // Fixed bodies that only the editing side calls: two hooks that do nothing, a query that
    // answers 1 and one that answers 0.
    virtual void EditHook(LONG first, LONG second);
    virtual void SecondEditHook(LONG first, LONG second);
    virtual BOOL EditPairQuery(LONG first, LONG second);
    virtual BOOL EditQuery();

    // 0 when not in force at t.
    BOOL HitTest(const TimeValue* t, POINT point);

    // Editing: the path as a red line through its position keys with a handle at every key time,
    // for a request with an editing target in mode 1 at a time the motion is in force.
    BOOL DrawPath(DrawRequest* request);
    // What DrawPath draws: the line and the handles, the keys moved by offset.
    void PaintPath(DrawSurface* surface, POINT offset);
    // A square handle of kind 0 (position key), 1 (scale key) or 2 (both) around the logical point,
    // h device units to each side.
    static void DrawKeyHandle(DrawSurface* surface, int x, int y, int h, int kind, BOOL selected);
    // Grows the rectangle (y upward) over every position key value moved by offset.
    void ExtendByPath(RECT* rect, POINT offset) const;
    // The position keys selected for editing.
    void SelectKey(LONG index);
    BOOL IsKeySelected(LONG index) const;
    void ClearKeySelection();
    // Undoes ApplyTransform at t with what it reported.
    BOOL RestoreKeys(const TimeValue* t, const PriorKey& position, const PriorKey& scale);

    // The behaviour's span, the path, base position and scale, the target and the tag word.
    void Serialize(CArchive& ar) override;

    void SetBasePosition(POINT position) { m_basePosition = position; }
    POINT GetBasePosition() const { return m_basePosition; }
    void SetBaseScale(POINT scale) { m_baseScale = scale; }
    POINT GetBaseScale() const { return m_baseScale; }
    LONG GetTagWord() const { return m_nTagWord; }
    void SetTagWord(LONG tag) { m_nTagWord = tag; }
    TimelineItem* GetTarget() const { return m_pTarget; }
    void ClearKeys() { m_path.ClearKeys(); }
    // Copies the path into the given one.
    void GetPath(MotionPath& path) const { path.Assign(m_path); }
    void SetPath(const MotionPath& path);

protected:
    MotionPath& Path() { return m_path; }

private:
    // The base placement as a placement record.
    RECT BasePlacement() const;
    // Moves and sizes a rectangle by a placement record.
    static void ApplyPlacement(RECT* rect, const RECT& placement);

    POINT m_basePosition = { 0, 0 };
    POINT m_baseScale;
    MotionPath m_path;
    // Indexes of position keys; none until a key is selected.
    std::unique_ptr<std::vector<LONG>> m_pKeySelection;
    TimelineItem* m_pTarget = nullptr;
    LONG m_nTagWord = 0;
};
