// The media control interface, as far as it is built: the waveform-audio device ("waveaudio"),
// which records from the sound input (the backend's capture device, or headless the WAVE file
// named by PLATFORM_AUDIO_INPUT, read as the virtual clock moves) and saves what it recorded as a
// WAVE file. Requests are synchronous.
#pragma once

#include "platform/mm/MmTypes.h"

typedef UINT MCIDEVICEID;
typedef DWORD MCIERROR;

#define MCI_OPEN 0x0803
#define MCI_CLOSE 0x0804
#define MCI_STOP 0x0808
#define MCI_PAUSE 0x0809
#define MCI_SET 0x080D
#define MCI_RECORD 0x080F
#define MCI_SAVE 0x0813

#define MCI_NOTIFY 0x00000001
#define MCI_WAIT 0x00000002
#define MCI_FROM 0x00000004
#define MCI_TO 0x00000008
#define MCI_OPEN_ELEMENT 0x00000200
#define MCI_OPEN_TYPE 0x00002000
#define MCI_SAVE_FILE 0x00000100
#define MCI_WAVE_SET_FORMATTAG 0x00010000
#define MCI_WAVE_SET_CHANNELS 0x00020000
#define MCI_WAVE_SET_SAMPLESPERSEC 0x00040000
#define MCI_WAVE_SET_AVGBYTESPERSEC 0x00080000
#define MCI_WAVE_SET_BLOCKALIGN 0x00100000
#define MCI_WAVE_SET_BITSPERSAMPLE 0x00200000
#define MCI_WAVE_SET_ANYINPUT 0x04000000
#define MCI_WAVE_SET_ANYOUTPUT 0x08000000

#define MCIERR_BASE 256
#define MCIERR_INVALID_DEVICE_ID (MCIERR_BASE + 1)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 5)
#define MCIERR_HARDWARE (MCIERR_BASE + 6)
#define MCIERR_INVALID_DEVICE_NAME (MCIERR_BASE + 7)
#define MCIERR_OUT_OF_MEMORY (MCIERR_BASE + 8)
#define MCIERR_UNSUPPORTED_FUNCTION (MCIERR_BASE + 18)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_DEVICE_NOT_READY (MCIERR_BASE + 20)
#define MCIERR_FILE_NOT_SAVED (MCIERR_BASE + 30)
#define MCIERR_NONAPPLICABLE_FUNCTION (MCIERR_BASE + 46)
#define MCIERR_NULL_PARAMETER_BLOCK (MCIERR_BASE + 74)
#define MCIERR_WAVE_INPUTSUNSUITABLE (MCIERR_BASE + 72)

struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;
};
struct MCI_OPEN_PARMSA {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
};
typedef MCI_OPEN_PARMSA MCI_OPEN_PARMS;
struct MCI_RECORD_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};
struct MCI_SAVE_PARMSA {
    DWORD_PTR dwCallback;
    LPCSTR lpfilename;
};
typedef MCI_SAVE_PARMSA MCI_SAVE_PARMS;
struct MCI_WAVE_SET_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTimeFormat;
    DWORD dwAudio;
    UINT wInput;
    UINT wOutput;
    WORD wFormatTag;
    WORD wReserved2;
    WORD nChannels;
    WORD wReserved3;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wReserved4;
    WORD wBitsPerSample;
    WORD wReserved5;
};

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
#define mciSendCommand mciSendCommandA
// The text of an error code; FALSE for a code that has none.
BOOL mciGetErrorStringA(MCIERROR error, LPSTR text, UINT size);
#define mciGetErrorString mciGetErrorStringA
