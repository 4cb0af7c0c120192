// Multimedia file I/O: files reached through I/O procedures (the standard one over the platform's
// files, or one installed under a four-character code) and RIFF chunks inside them. Reads and
// writes go straight to the procedure; MMIO_ALLOCBUF is accepted and changes nothing that a caller
// sees. The procedure keeps lDiskOffset as the file position.
#pragma once

#include "platform/mm/MmTypes.h"

typedef LRESULT(CALLBACK* LPMMIOPROC)(LPSTR info, UINT message, LPARAM param1, LPARAM param2);

struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;
    LPMMIOPROC pIOProc;
    UINT wErrorRet;
    HANDLE htask;
    LONG cchBuffer;
    LPSTR pchBuffer;
    LPSTR pchNext;
    LPSTR pchEndRead;
    LPSTR pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset;
    // Pointer-wide here, so a procedure can keep a handle in one.
    DWORD_PTR adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
};
typedef MMIOINFO* LPMMIOINFO;

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};
typedef MMCKINFO* LPMMCKINFO;

#define MMIO_READ 0x00000000
#define MMIO_WRITE 0x00000001
#define MMIO_READWRITE 0x00000002
#define MMIO_RWMODE 0x00000003
#define MMIO_CREATE 0x00001000
#define MMIO_DELETE 0x00000200
#define MMIO_ALLOCBUF 0x00010000
#define MMIO_DIRTY 0x10000000

#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040
#define MMIO_CREATERIFF 0x0020
#define MMIO_CREATELIST 0x0040

#define MMIO_INSTALLPROC 0x00010000
#define MMIO_GLOBALPROC 0x10000000
#define MMIO_REMOVEPROC 0x00020000
#define MMIO_FINDPROC 0x00040000

#define MMIOM_READ 0
#define MMIOM_WRITE 1
#define MMIOM_SEEK 2
#define MMIOM_OPEN 3
#define MMIOM_CLOSE 4
#define MMIOM_WRITEFLUSH 5
#define MMIOM_RENAME 6

#define MMIOERR_FILENOTFOUND 257
#define MMIOERR_OUTOFMEMORY 258
#define MMIOERR_CANNOTOPEN 259
#define MMIOERR_CANNOTCLOSE 260
#define MMIOERR_CANNOTREAD 261
#define MMIOERR_CANNOTWRITE 262
#define MMIOERR_CANNOTSEEK 263
#define MMIOERR_CHUNKNOTFOUND 265

#ifndef SEEK_SET
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif

// With info, its fccIOProc (an installed code) or pIOProc chooses the procedure and its adwInfo
// reach the procedure; without, the standard file procedure. MMIO_DELETE deletes the file through
// the standard procedure and answers a non-null value on success. On failure answers null and,
// with info, sets wErrorRet.
HMMIO mmioOpenA(LPSTR name, LPMMIOINFO info, DWORD flags);
#define mmioOpen mmioOpenA
MMRESULT mmioClose(HMMIO file, UINT flags);
// Bytes read (0 at the end), or -1.
LONG mmioRead(HMMIO file, LPSTR buffer, LONG count);
// Bytes written (fewer when the disk is full), or -1.
LONG mmioWrite(HMMIO file, const char* buffer, LONG count);
// The new position, or -1.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// MMIO_INSTALLPROC, MMIO_REMOVEPROC (answers the removed procedure) or MMIO_FINDPROC.
LPMMIOPROC mmioInstallIOProcA(FOURCC code, LPMMIOPROC proc, DWORD flags);
#define mmioInstallIOProc mmioInstallIOProcA

// Reads the chunk header at the current position (with its form type for RIFF and LIST) and
// leaves the position at the chunk's data. With MMIO_FINDCHUNK, MMIO_FINDRIFF or MMIO_FINDLIST it
// skips chunks until the id (and form type) in `chunk` match; a parent bounds the search.
// MMIOERR_CHUNKNOTFOUND when the file or the parent ends first.
MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags);
// Moves past the chunk's end and its pad byte. A chunk made by mmioCreateChunk gets its size
// written from the current position and an odd one a pad byte.
MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);
// Writes a chunk header at the current position (RIFF or LIST with the form type for
// MMIO_CREATERIFF and MMIO_CREATELIST) and marks the chunk for mmioAscend to size.
MMRESULT mmioCreateChunk(HMMIO file, LPMMCKINFO chunk, UINT flags);
