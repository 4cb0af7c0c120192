// Result codes and four-character codes shared by the multimedia functions.
#pragma once

#include "platform/base/WinTypes.h"

typedef UINT MMRESULT;
typedef DWORD FOURCC;

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_NOMEM 7
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d)
{
    // The first character lands in the lowest byte, so 'R','I','F','F' gives 0x46464952, stored as
    // "RIFF" in little-endian order. The BYTE casts stop a negative char from filling the higher
    // bits.
    return FOURCC(BYTE(a)) | FOURCC(BYTE(b)) << 8 | FOURCC(BYTE(c)) << 16 | FOURCC(BYTE(d)) << 24;
}

#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')
