// One undoable step: for every object changed in it, the values its properties had before their
// first change in the step. Undo and redo exchange them with the current values, so one step
// serves both directions.
#pragma once

#include <utility>
#include <vector>

#include "modelcore/PropertyHandle.h"
#include "platform/framework.h"

class UndoableObject;

// The saved values of one object in one step, keyed by property id.
class PropertyValueMap : public CMapPtrToPtr {
public:
    BOOL Lookup(LONG id, PropertyHandle& value) const;
    void SetValue(LONG id, PropertyHandle value);
    // The entries in map order.
    std::vector<std::pair<LONG, PropertyHandle>> Entries() const;
};

class ChangeStep : public CMapPtrToPtr {
    DECLARE_SERIAL(ChangeStep)
public:
    ChangeStep() = default;
    // Frees every object's saved values, dropping the references the step kept alive.
    ~ChangeStep() override;

    void Undo();
    void Redo();

    PropertyValueMap* FindValues(const UndoableObject* object) const;
    PropertyValueMap* AddValues(UndoableObject* object);
    // Forgets the object's values (already freed by the object).
    void RemoveValues(UndoableObject* object);

    // Stored: tag, then closed, as int32. The saved values are not stored.
    void Serialize(CArchive& ar) override;

    // 0 for steps made by the model.
    LONG m_nTag = 0;
    // A closed step takes no further records.
    BOOL m_bClosed = FALSE;
    BOOL m_bUndone = FALSE;

private:
    // The changed objects in map order.
    std::vector<UndoableObject*> Objects() const;
};
