// HLIST: a compact list of variable-length records keyed by unsigned 32-bit keys, kept in one
// movable block of the handle table. Records are copied in and out by value; a record pointer is
// valid only while the block is locked and until the next change. Internal faults are reported
// through the error box.
//
// The block: a header of four 32-bit words (bytes in use, record count n, offset-table position,
// key-table position), a reserved area, the offset table (n + 1 positions: entry i is where the
// record with the i-th highest key starts, entry n the end of the data), the key table (n keys,
// ascending) and the record data in descending key order.
#pragma once

#include "platform/base/WinTypes.h"
#include "utilities/memman.h"

typedef MHANDLE HLIST;

// Called for each record from the highest key down; answering 0 stops the walk. The callback must
// not change the list.
typedef int (*LMEnumProc)(LPVOID record, DWORD key, UINT size, LPARAM userValue);

// An empty list with a reserved area of the given bytes; 0 on failure.
HLIST LMCreate(UINT reserveBytes);
int LMDestroy(HLIST list);
BOOL LMExists(HLIST list, DWORD key);
// Copies up to bufferSize bytes of the key's record and answers the count; 0 when the key is
// absent or the size is 0, -1 when the list cannot be locked.
int LMGet(HLIST list, DWORD key, LPVOID buffer, UINT bufferSize);
// Size > 0 replaces or inserts the key's record (a new record without data is zero-filled, a
// replaced one keeps its bytes); size 0 deletes it. Answers 0 on success, -1 on failure.
int LMSet(HLIST list, DWORD key, LPCVOID data, UINT size);
// Answers the record count (also after an early stop), -1 when the list cannot be locked.
int LMEnumerate(HLIST list, LMEnumProc callback, LPARAM userValue);

// On a locked block: the key's record and its size (null and 0 when absent).
LPVOID LMFindInBlock(LPVOID block, DWORD key, UINT* sizeOut);
// On a locked block: the record at an offset-table index, its position and its size.
LPVOID LMRecordAt(LPVOID block, UINT offsetIndex, UINT* positionOut, UINT* sizeOut);
