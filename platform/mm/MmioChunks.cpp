/*
 * Walks and writes RIFF chunks using nothing but mmioRead, mmioWrite and mmioSeek, so it works
 * over any I/O procedure. mmioDescend reads headers forward until one matches, and mmioAscend
 * leaves a chunk at its padded end. For writing, mmioCreateChunk puts down a header with a
 * provisional size and sets MMIO_DIRTY, which tells mmioAscend to correct that size. The file
 * position carries the state between calls, and an MMCKINFO remembers where its chunk's data
 * begins.
 */
#include <cstdint>

#include "platform/mm/Mmio.h"

namespace {

constexpr int64_t LargestOffset = 0x7FFFFFFF;

bool ReadDword(HMMIO file, DWORD& value)
{
    BYTE bytes[4];
    if (mmioRead(file, reinterpret_cast<LPSTR>(bytes), 4) != 4)
        return false;
    // Assembled byte by byte, lowest first, so the result does not depend on the host's byte
    // order.
    value = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    return true;
}

bool WriteDword(HMMIO file, DWORD value)
{
    char bytes[4] = { char(value), char(value >> 8), char(value >> 16), char(value >> 24) };
    return mmioWrite(file, bytes, 4) == 4;
}

bool HasFormType(FOURCC id)
{
    return id == FOURCC_RIFF || id == FOURCC_LIST;
}

bool Matches(const MMCKINFO& found, FOURCC id, FOURCC type, UINT flags)
{
    // With several flags set the first test decides; with none, the next chunk matches whatever it
    // is.
    if (flags & MMIO_FINDCHUNK)
        return found.ckid == id;
    if (flags & MMIO_FINDRIFF)
        return found.ckid == FOURCC_RIFF && found.fccType == type;
    if (flags & MMIO_FINDLIST)
        return found.ckid == FOURCC_LIST && found.fccType == type;
    return true;
}

int64_t EndOf(const MMCKINFO& chunk)
{
    // Chunks start on even offsets, so an odd size adds a pad byte: data at 20 with size 5 ends at
    // 26. The 64-bit sum cannot wrap for a huge cksize.
    return int64_t(chunk.dwDataOffset) + chunk.cksize + (chunk.cksize & 1);
}

} // namespace

MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags)
{
    if (!chunk)
        return MMSYSERR_INVALPARAM;
    // chunk is both request and answer, so the wanted values are saved first. It is overwritten
    // only on a match.
    const FOURCC wantedId = chunk->ckid;
    const FOURCC wantedType = chunk->fccType;
    const int64_t limit = parent ? int64_t(parent->dwDataOffset) + parent->cksize : LargestOffset;
    for (;;) {
        LONG position = mmioSeek(file, 0, SEEK_CUR);
        if (position < 0)
            return MMIOERR_CANNOTSEEK;
        if (int64_t(position) + 8 > limit)
            return MMIOERR_CHUNKNOTFOUND;
        MMCKINFO found {};
        if (!ReadDword(file, found.ckid) || !ReadDword(file, found.cksize))
            return MMIOERR_CHUNKNOTFOUND;
        // For RIFF and LIST this offset is that of the form type, which cksize counts. A LIST at
        // 12 has its data offset at 20, while reading goes on at 24.
        found.dwDataOffset = DWORD(position + 8);
        if (HasFormType(found.ckid) && !ReadDword(file, found.fccType))
            return MMIOERR_CHUNKNOTFOUND;
        if (Matches(found, wantedId, wantedType, flags)) {
            *chunk = found;
            return MMSYSERR_NOERROR;
        }
        // The next header lies at least 8 bytes further on, so the loop advances until a match or
        // the limit.
        int64_t next = EndOf(found);
        if (next > limit || next > LargestOffset || mmioSeek(file, LONG(next), SEEK_SET) < 0)
            return MMIOERR_CHUNKNOTFOUND;
    }
}

MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT)
{
    if (!chunk)
        return MMSYSERR_INVALPARAM;
    if (chunk->dwFlags & MMIO_DIRTY) {
        LONG position = mmioSeek(file, 0, SEEK_CUR);
        // This also catches a failed seek, whose -1 lies below a valid data offset.
        if (position < LONG(chunk->dwDataOffset))
            return MMIOERR_CANNOTSEEK;
        // The current position marks the chunk's end: data at 20 and position 25 give size 5,
        // written into the size field at 16. A size that was right from the start is not
        // rewritten.
        DWORD size = DWORD(position) - chunk->dwDataOffset;
        if (size != chunk->cksize) {
            if (mmioSeek(file, LONG(chunk->dwDataOffset - 4), SEEK_SET) < 0)
                return MMIOERR_CANNOTSEEK;
            if (!WriteDword(file, size))
                return MMIOERR_CANNOTWRITE;
            chunk->cksize = size;
        }
        if (size & 1) {
            // Correcting the size moved the position back into the header, so the pad byte needs
            // its own seek to the end of the data.
            if (mmioSeek(file, LONG(chunk->dwDataOffset + size), SEEK_SET) < 0)
                return MMIOERR_CANNOTSEEK;
            if (mmioWrite(file, "", 1) != 1)
                return MMIOERR_CANNOTWRITE;
        }
        // Cleared once size and padding are written, so ascending again merely seeks.
        chunk->dwFlags &= ~MMIO_DIRTY;
    }
    int64_t end = EndOf(*chunk);
    if (end > LargestOffset || mmioSeek(file, LONG(end), SEEK_SET) < 0)
        return MMIOERR_CANNOTSEEK;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioCreateChunk(HMMIO file, LPMMCKINFO chunk, UINT flags)
{
    if (!chunk)
        return MMSYSERR_INVALPARAM;
    LONG position = mmioSeek(file, 0, SEEK_CUR);
    if (position < 0)
        return MMIOERR_CANNOTSEEK;
    if (flags & MMIO_CREATERIFF)
        chunk->ckid = FOURCC_RIFF;
    else if (flags & MMIO_CREATELIST)
        chunk->ckid = FOURCC_LIST;
    // The caller's cksize goes out as a guess; if it proves right, mmioAscend has nothing to
    // correct.
    if (!WriteDword(file, chunk->ckid) || !WriteDword(file, chunk->cksize))
        return MMIOERR_CANNOTWRITE;
    if (HasFormType(chunk->ckid) && !WriteDword(file, chunk->fccType))
        return MMIOERR_CANNOTWRITE;
    // Taken before the form type, so the type's 4 bytes count towards the size, as mmioDescend
    // expects.
    chunk->dwDataOffset = DWORD(position + 8);
    chunk->dwFlags = MMIO_DIRTY;
    return MMSYSERR_NOERROR;
}
