/*
 * Saves property values in the pending step of the undo context and exchanges them with the
 * current ones on undo and redo. Setters call RecordChange before they change anything;
 * FreeSavedValues ends the life of the saved copies. UndoTracksLifetimes decides which side holds
 * the references, so recording, freeing and Destroy must follow the same mode.
 */
#include "modelcore/UndoableObject.h"

#include <utility>
#include <vector>

#include "modelcore/ChangeCode.h"
#include "modelcore/ChangeHistoryList.h"
#include "modelcore/ChangeStep.h"

IMPLEMENT_DYNAMIC(UndoableObject, ChangeNotifier)

BOOL UndoTracksLifetimes = TRUE;

namespace {

PropertyHandle CountHandle(LONG count)
{
    // The count itself is carried in the handle, with nothing allocated, so there is nothing to
    // free for it.
    return reinterpret_cast<PropertyHandle>(LONG_PTR(count));
}

LONG CountFromHandle(PropertyHandle handle)
{
    return LONG(reinterpret_cast<LONG_PTR>(handle));
}

} // namespace

UndoableObject::UndoableObject(const UndoableObject& other)
    : ChangeNotifier(other)
{
}

BOOL UndoableObject::SetUndoContext(ChangeHistoryList* context)
{
    if (!context || context == m_pUndoContext)
        return TRUE;
    m_pUndoContext = context;
    if (UndoTracksLifetimes) {
        // Recorded before AddRef, so the step keeps the count without the context's reference: an
        // object at 1 saves 1 and goes to 2.
        RecordChange(PropRefCount);
        AddRef();
    }
    return TRUE;
}

void UndoableObject::ApplyUndo(ChangeStep* step)
{
    SwapSavedValues(step);
}

void UndoableObject::ApplyRedo(ChangeStep* step)
{
    SwapSavedValues(step);
}

BOOL UndoableObject::FreeSavedValues(ChangeStep* step)
{
    PropertyValueMap* values = step->FindValues(this);
    if (!values)
        return FALSE;
    BOOL mustRelease = FALSE;
    int valueReferences = 0;
    for (const auto& [id, value] : values->Entries()) {
        // A join at count 1 saves 1, while Destroy saves 2, so freeing the latter tells the caller
        // to drop the context's reference.
        if (id == PropRefCount && CountFromHandle(value) != 1)
            mustRelease = TRUE;
        FreePropertyCopy(id, value);
        if (!UndoTracksLifetimes)
            ++valueReferences;
    }
    step->RemoveValues(this);
    // The last of these may delete this object.
    for (int i = 0; i < valueReferences; ++i)
        Release();
    return mustRelease;
}

void UndoableObject::RecordChange(LONG id)
{
    if (!m_pUndoContext || m_pUndoContext->m_bPaused || m_pUndoContext->IsEmpty() || GetRefCount() <= 0)
        return;
    ChangeStep* step = m_pUndoContext->PendingStep();
    if (!step || step->m_bClosed)
        return;
    PropertyValueMap* values = step->FindValues(this);
    if (!values)
        values = step->AddValues(this);
    PropertyHandle saved = nullptr;
    // The first value in a step stays: after 1, 2, 3 it still holds 1, which undo must bring back.
    if (values->Lookup(id, saved))
        return;
    values->SetValue(id, GetPropertyCopy(id));
    // Pairs with the one Release per value in FreeSavedValues.
    if (!UndoTracksLifetimes)
        AddRef();
}

PropertyHandle UndoableObject::GetPropertyCopy(LONG id)
{
    if (id == PropRefCount)
        return CountHandle(GetRefCount());
    return nullptr;
}

void UndoableObject::SwapProperty(LONG id, PropertyHandle* value)
{
    if (id != PropRefCount)
        return;
    LONG previous = GetRefCount();
    if (AreNoticesEnabled())
        Notify(NotifyBeforeChange, ChangeBaseProperty);
    SetRefCount(CountFromHandle(*value));
    if (AreNoticesEnabled())
        Notify(NotifyAfterChange, ChangeBaseProperty);
    *value = CountHandle(previous);
}

void UndoableObject::FreePropertyCopy(LONG, PropertyHandle) { }

void UndoableObject::Destroy()
{
    if (UndoTracksLifetimes) {
        // Two references mean the context's own and the last holder's. With an empty history both
        // go at once, and the return keeps the code off an object that may be gone. Otherwise 2 is
        // recorded and the Release below leaves 1, so the object stays for undo.
        if (GetRefCount() == 2 && m_pUndoContext) {
            if (m_pUndoContext->IsEmpty()) {
                Release();
                Release();
                return;
            }
            RecordChange(PropRefCount);
            if (AreNoticesEnabled())
                Notify(NotifyReleased, 1);
        }
        Release();
        return;
    }
    if (GetRefCount() == 1 && m_pUndoContext && AreNoticesEnabled())
        Notify(NotifyReleased, 1);
    Release();
}

void UndoableObject::SwapSavedValues(ChangeStep* step)
{
    PropertyValueMap* values = step->FindValues(this);
    if (!values)
        return;
    // New handles are collected first and written after the loop, so the map is not changed while
    // it is being walked.
    std::vector<std::pair<LONG, PropertyHandle>> swapped;
    for (const auto& [id, saved] : values->Entries()) {
        PropertyHandle handle = saved;
        SwapProperty(id, &handle);
        if (handle != saved)
            swapped.emplace_back(id, handle);
    }
    for (const auto& [id, handle] : swapped)
        values->SetValue(id, handle);
}
