// The wait cursor for the life of the object (nested waits count).
#pragma once

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Sets the wait cursor again after something changed the cursor.
    void Restore();
};
