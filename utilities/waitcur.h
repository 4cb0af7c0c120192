// The nestable wait cursor that long operations show. User-interface thread only.
#pragma once

// Takes the system wait cursor and resets the nesting (at library start-up).
void WaitCursorInit();
// Counts one library start less (at library shutdown).
void WaitCursorTerm();
// Enters one nesting level and shows the wait cursor; the outermost level remembers the cursor it
// replaced.
void WaitCursorBegin();
// Leaves one nesting level; leaving the outermost one restores the remembered cursor.
void WaitCursorEnd();
// Keeps the cursor alive in long loops; the system wait cursor needs nothing.
void WaitCursorStep();
