// A change notifier linked to its document's undo context: every setter records the old value of
// its property before it changes anything, and undo and redo exchange the saved values with the
// current ones through the property operations.
#pragma once

#include "modelcore/ChangeNotifier.h"
#include "modelcore/PropertyHandle.h"

class ChangeHistoryList;
class ChangeStep;

// Set: joining an undo context and being destroyed are recorded as changes of the reference count,
// and the context holds a reference of its own on each object. Clear: every recorded value holds a
// reference on its object. Fixed for a run of the program; tests choose it before making objects.
extern BOOL UndoTracksLifetimes;

class UndoableObject : public ChangeNotifier {
    DECLARE_DYNAMIC(UndoableObject)
public:
    // The reference count, as a property.
    static constexpr LONG PropRefCount = 4;

    // A null context, or the one the object has, changes nothing. Answers 1.
    virtual BOOL SetUndoContext(ChangeHistoryList* context);
    virtual void ApplyUndo(ChangeStep* step);
    virtual void ApplyRedo(ChangeStep* step);
    // Frees this object's saved values in the step; answers 1 when the step must drop a reference.
    virtual BOOL FreeSavedValues(ChangeStep* step);
    // Saves the property's current value in the pending step, the first time it changes there.
    virtual void RecordChange(LONG id);

    // A new handle holding the property's value, or null for an id no class of the chain knows.
    virtual PropertyHandle GetPropertyCopy(LONG id);
    // Makes *value the property's value and leaves the previous value in *value. Records nothing.
    virtual void SwapProperty(LONG id, PropertyHandle* value);
    virtual void FreePropertyCopy(LONG id, PropertyHandle value);

    // Deletes the object under the undo rules: with a step to record it in, the object lives on
    // until that step is freed.
    void Destroy();
    void SwapSavedValues(ChangeStep* step);

    ChangeHistoryList* GetUndoContext() const { return m_pUndoContext; }

protected:
    UndoableObject() = default;
    // A copy starts afresh and has no undo context.
    UndoableObject(const UndoableObject& other);

private:
    ChangeHistoryList* m_pUndoContext = nullptr;
};
