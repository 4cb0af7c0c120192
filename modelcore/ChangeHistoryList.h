// A document's undo context: its list of steps, the position of the first undone step and the
// aside step that takes changes made while steps are undone. The program that manages undo adds,
// closes, undoes and redoes the steps; the model only records into the pending one.
#pragma once

#include "platform/framework.h"

class ChangeStep;

class ChangeHistoryList : public CObList {
    DECLARE_SERIAL(ChangeHistoryList)
public:
    ChangeHistoryList() = default;
    ~ChangeHistoryList() override;

    // The last step without a position (the list must not be empty); the aside step with one.
    ChangeStep* PendingStep();
    // Deletes the position step and every step after it, from the tail, and clears the position.
    void TruncateRedoTail();
    // Deletes the aside step and every step.
    void Clear();

    // Stored: setting as int32, a 16-bit step count and each step as an object reference.
    void Serialize(CArchive& ar) override;

    LONG m_nSetting = 10;
    // While set nothing is recorded.
    BOOL m_bPaused = FALSE;
    // The first undone step, or null when none is undone.
    ChangeStep* m_pPosition = nullptr;
    ChangeStep* m_pAsideStep = nullptr;
};
