// The temporary store: numbered items, each one file in one of the candidate directories (the
// temporary directory, the numbered directory entries of "tovikapp.ini" and the Windows
// directory), read and written through the store's I/O procedure `QTMP`, which moves an item's
// file to another directory when a write runs out of disk space. Reference-counted in the process;
// a named semaphore numbers the running instances, and the first one deletes the files an earlier
// run left behind when that run did not stop the store.
#pragma once

#include "platform/mm/Mmio.h"

// Adds a reference; the first sets the store up. 1 when the store is running.
int TempStoreStartup();
// Drops a reference; the last tears the store down and records a clean exit.
void TempStoreShutdown();
// A new item with its file created (read-write) in the first directory with at least minFree free
// bytes; null and number 0 on failure.
HMMIO TempStoreCreateItem(DWORD* number, DWORD minFree);
// An existing item, read-write when write is non-zero; null for an unknown number.
HMMIO TempStoreOpenItem(DWORD number, int write);
// The full path of the item's file, at most size - 1 characters; 0 for an unknown number.
int TempStoreGetItemName(DWORD number, LPSTR buffer, int size);
int TempStoreCloseItem(HMMIO item);
// Drops a reference of the item; the last deletes its file.
void TempStoreDeleteItem(DWORD number);
LRESULT CALLBACK TempStoreIOProc(LPSTR info, UINT message, LPARAM param1, LPARAM param2);

// Copies the whole source into the target from both starts; 1 when every byte was copied.
int StreamCopy(HMMIO target, HMMIO source);
// Copies n bytes from the current positions; 0 when n is 0 or a read or write comes short.
int StreamCopyBytes(HMMIO target, HMMIO source, DWORD n);

// The clean-exit flag and the numbered directory entries of "tovikapp.ini" (empty values
// without the file); a null value deletes an entry.
int TempStoreReadFlag();
void TempStoreWriteFlag(int value);
int TempStoreReadDirEntry(int index, LPSTR buffer, int size);
void TempStoreWriteDirEntry(int index, LPCSTR value);

namespace playback {
// Test hook: the semaphore name the next start uses, so a test can play a second instance.
void SetTempStoreSemaphoreName(const char* name);
} // namespace playback
