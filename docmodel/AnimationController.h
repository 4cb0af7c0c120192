// The richest behaviour of an item's controller slot: a path motion that can pause the running
// show when its item comes into view, draws, steps and starts two lists of further items with its
// item, and carries parameters that documents keep for their editor.
#pragma once

#include <memory>

#include "docmodel/ObjectList.h"
#include "docmodel/PathMotion.h"
#include "modelcore/Ref.h"

class TransitionEffect;

class AnimationController : public PathMotion {
    DECLARE_SERIAL(AnimationController)
public:
    static constexpr LONG PropFirstPhaseDuration = 488;
    static constexpr LONG PropSecondPhaseDuration = 512;
    // Pausing on: at the item's start and then every pause period.
    static constexpr LONG PauseAtStart = 1;

    AnimationController();
    explicit AnimationController(TimelineItem* owner);
    // Copies as CopyFields does.
    AnimationController(const AnimationController& other);
    ~AnimationController() override;

    // 0 for null; 1 without copying for an object that is not a controller.
    BOOL CopyFrom(const CObject* other) override;
    // Everything but the item lists and the first-pause time; the effects are cloned.
    BOOL CopyFields(const AnimationController& other);
    // A new controller with this one's undo context.
    PathMotion* Clone() const override;
    // Releases and empties both item lists.
    void ClearContents();

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;
    // A finished property change of the item marks the controller changed; nothing is relayed.
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;
    using PathMotion::OnNotify;

    // 1 when it handled the draw (during playback: the item lists drawn in the item's place, or
    // nothing outside the item's span); 0 when the item draws itself.
    BOOL Draw(DrawRequest* request) override;
    // The path motion's step, then the step of every listed item.
    BOOL Update(DrawRequest* request, BOOL flag, LONG offsetX, LONG offsetY) override;
    // Only the start command (1) acts: it opens the pause cycle and goes on to the listed items.
    virtual BOOL HandleEvent(int command, DrawRequest* request);
    BOOL MarkChanged() override;

    virtual const TimeValue& GetFirstPhaseDuration() const { return m_firstPhaseDuration; }
    virtual const TimeValue& GetSecondPhaseDuration() const { return m_secondPhaseDuration; }
    // Record the property, then assign.
    virtual BOOL SetFirstPhaseDuration(const TimeValue& duration);
    virtual BOOL SetSecondPhaseDuration(const TimeValue& duration);
    // Mode 1 creates the pause period and counter (as 0:00:00) when they are absent; any other
    // mode drops them.
    void SetPauseMode(LONG mode);

    // The path motion's part, the parameters, the effects, the durations; the item lists only in
    // an archive of a document with the kind flag set.
    void Serialize(CArchive& ar) override;

    LONG GetPauseMode() const { return m_nPauseMode; }
    const TimeValue* GetPausePeriod() const { return m_pPausePeriod.get(); }
    void SetPausePeriod(const TimeValue& period);
    LONG GetPauseCount() const { return m_nPauseCount; }
    LONG GetPauseLimit() const { return m_nPauseLimit; }
    void SetPauseLimit(LONG limit) { m_nPauseLimit = limit; }
    const TimeValue& GetFirstPauseTime() const { return m_firstPauseTime; }
    BOOL IsSecondListEnabled() const { return m_bSecondListEnabled; }
    void EnableSecondList(BOOL enable) { m_bSecondListEnabled = enable; }
    // Graphic items draw their effect frames under a controller only when it is 6.
    LONG GetParameterI() const { return m_nParameterI; }
    // Set by changes of the path, the phase durations and the item, and by loading.
    BOOL IsChanged() const { return m_bChanged; }
    TransitionEffect* GetFirstEffect() const { return m_pFirstEffect; }
    TransitionEffect* GetSecondEffect() const { return m_pSecondEffect; }
    const ChildList& GetFirstItems() const { return m_firstItems; }
    const ChildList& GetSecondItems() const { return m_secondItems; }
    // The controller takes a reference on the item.
    void AddItem(TimelineItem* item, BOOL toSecondList);

private:
    // Draws the listed items under the pause rules; answers 1.
    BOOL PlayStep(DrawRequest* request);
    // Pauses the running show; 0 when none is running.
    static BOOL PauseRunningShow();
    // Calls the action on every item of the first list and, when enabled, of the second.
    template <typename Action> void ForEachItem(Action action);
    void ReleaseItems();
    void LoadItems(CArchive& ar, BOOL secondList);

    BOOL m_bChanged = FALSE;
    LONG m_nPauseMode = 0;
    std::unique_ptr<TimeValue> m_pPausePeriod;
    std::unique_ptr<TimeValue> m_pPauseCounter;
    LONG m_nPauseCount = 0;
    // 9989:00:00 while open: no pause yet in this run.
    TimeValue m_firstPauseTime;
    LONG m_nParameterA = 4;
    LONG m_nParameterB = 4;
    BOOL m_bSecondListEnabled = FALSE;
    LONG m_nPauseLimit = 0;
    LONG m_nParameterC = 0;
    LONG m_nParameterD = 0;
    TimeValue m_firstPhaseDuration;
    TimeValue m_secondPhaseDuration;
    LONG m_nParameterE = 6;
    LONG m_nParameterF = 6;
    BYTE m_blocksAfterF[2][8] = {};
    LONG m_nParameterG = 6;
    LONG m_nParameterH = 6;
    BYTE m_blocksAfterH[2][8] = {};
    LONG m_nParameterI = 0;
    LONG m_nParameterJ = 0;
    LONG m_nParameterK = 1;
    TimeValue m_durationParameter;
    // One reference per item.
    ChildList m_firstItems;
    ChildList m_secondItems;
    Ref<TransitionEffect> m_pFirstEffect;
    Ref<TransitionEffect> m_pSecondEffect;
    // Set while the lists are walked, so an item that lists its own controller ends the walk.
    BOOL m_bWalkingLists = FALSE;
};
