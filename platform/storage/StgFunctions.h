// Opening and creating compound files.
//
// Transacted roots keep every change in memory until Commit, which writes a complete new file
// beside the old one and renames it into place, so the previous good file survives any failure;
// Revert and a Release without Commit drop the changes. Direct roots have no transaction: their
// changes are written out by Commit and by the final Release. Share modes are honoured between
// all openers of a file, in this process and others.
#pragma once

#include "platform/storage/StorageInterfaces.h"

// pwcsName NULL creates a uniquely named file in the temporary directory.
HRESULT StgCreateDocfile(const WCHAR* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
HRESULT StgOpenStorage(const WCHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
    DWORD reserved, IStorage** ppstgOpen);
// S_OK for a compound file, S_FALSE for another file, STG_E_FILENOTFOUND when there is none.
HRESULT StgIsStorageFile(const WCHAR* pwcsName);
