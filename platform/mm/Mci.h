// The media control interface: requests are synchronous. Two kinds of device:
// - "waveaudio", opened by type, records from the sound input (the backend's capture device, or
//   headless the WAVE file named by PLATFORM_AUDIO_INPUT, read as the virtual clock moves) and
//   saves what it recorded as a WAVE file;
// - "digitalvideo", chosen for a media file opened by element name alone (video with or without
//   sound, or sound alone), plays it on the platform clock (MciVideo.h tells how).
#pragma once

#include "platform/mm/MmTypes.h"

typedef UINT MCIDEVICEID;
typedef DWORD MCIERROR;

#define MCI_OPEN 0x0803
#define MCI_CLOSE 0x0804
#define MCI_PLAY 0x0806
#define MCI_SEEK 0x0807
#define MCI_STOP 0x0808
#define MCI_PAUSE 0x0809
#define MCI_GETDEVCAPS 0x080B
#define MCI_SET 0x080D
#define MCI_RECORD 0x080F
#define MCI_SYSINFO 0x0810
#define MCI_SAVE 0x0813
#define MCI_STATUS 0x0814
#define MCI_REALIZE 0x0840
#define MCI_WINDOW 0x0841
#define MCI_PUT 0x0842
#define MCI_WHERE 0x0843
#define MCI_FREEZE 0x0844
#define MCI_UNFREEZE 0x0845

// All devices; the 16-bit form 0xFFFF is taken as well.
#define MCI_ALL_DEVICE_ID ((MCIDEVICEID)-1)

// Posted to a request's callback window when a request with MCI_NOTIFY ends: wParam one of the
// MCI_NOTIFY_ results, lParam the device id.
#define MM_MCINOTIFY 0x3B9
#define MCI_NOTIFY_SUCCESSFUL 0x0001
#define MCI_NOTIFY_SUPERSEDED 0x0002
#define MCI_NOTIFY_ABORTED 0x0004
#define MCI_NOTIFY_FAILURE 0x0008

#define MCI_NOTIFY 0x00000001
#define MCI_WAIT 0x00000002
#define MCI_FROM 0x00000004
#define MCI_TO 0x00000008
#define MCI_OPEN_ELEMENT 0x00000200
#define MCI_OPEN_TYPE 0x00002000
#define MCI_SAVE_FILE 0x00000100
#define MCI_SEEK_TO_START 0x00000100
#define MCI_SEEK_TO_END 0x00000200
#define MCI_SET_TIME_FORMAT 0x00000400
#define MCI_STATUS_ITEM 0x00000100
#define MCI_GETDEVCAPS_ITEM 0x00000100
#define MCI_SYSINFO_QUANTITY 0x00000100
#define MCI_SYSINFO_NAME 0x00000400

#define MCI_FORMAT_MILLISECONDS 0
#define MCI_FORMAT_FRAMES 3

#define MCI_STATUS_LENGTH 0x00000001
#define MCI_STATUS_POSITION 0x00000002
#define MCI_STATUS_NUMBER_OF_TRACKS 0x00000003
#define MCI_STATUS_MODE 0x00000004
#define MCI_STATUS_MEDIA_PRESENT 0x00000005
#define MCI_STATUS_TIME_FORMAT 0x00000006
#define MCI_STATUS_READY 0x00000007
#define MCI_STATUS_CURRENT_TRACK 0x00000008
// The nominal speed, in thousandths of frames per second (0 for sound alone).
#define MCI_ANIM_STATUS_SPEED 0x00004001

#define MCI_MODE_NOT_READY 524
#define MCI_MODE_STOP 525
#define MCI_MODE_PLAY 526
#define MCI_MODE_RECORD 527
#define MCI_MODE_SEEK 528
#define MCI_MODE_PAUSE 529
#define MCI_MODE_OPEN 530

#define MCI_GETDEVCAPS_CAN_RECORD 0x00000001
#define MCI_GETDEVCAPS_HAS_AUDIO 0x00000002
#define MCI_GETDEVCAPS_HAS_VIDEO 0x00000003
#define MCI_GETDEVCAPS_DEVICE_TYPE 0x00000004
#define MCI_GETDEVCAPS_USES_FILES 0x00000005
#define MCI_GETDEVCAPS_COMPOUND_DEVICE 0x00000006
#define MCI_GETDEVCAPS_CAN_EJECT 0x00000007
#define MCI_GETDEVCAPS_CAN_PLAY 0x00000008
#define MCI_GETDEVCAPS_CAN_SAVE 0x00000009
#define MCI_DGV_GETDEVCAPS_CAN_STRETCH 0x00004001
#define MCI_DGV_GETDEVCAPS_CAN_FREEZE 0x00004002
// The animation devices' can-stretch item, which a digital-video device does not know.
#define MCI_ANIM_GETDEVCAPS_CAN_STRETCH 0x00004007

#define MCI_DEVTYPE_WAVEFORM_AUDIO 522
#define MCI_DEVTYPE_DIGITAL_VIDEO 520

// Where, put and window (rectangles are left, top, width and height, as the interface gives them).
#define MCI_DGV_WHERE_SOURCE 0x00020000
#define MCI_DGV_WHERE_DESTINATION 0x00040000
#define MCI_DGV_PUT_SOURCE 0x00020000
#define MCI_DGV_PUT_DESTINATION 0x00040000
#define MCI_DGV_WINDOW_HWND 0x00010000
#define MCI_DGV_WINDOW_STATE 0x00040000
#define MCI_DGV_WINDOW_DEFAULT 0x00000000
// Play into the device's window, or over the whole of it.
#define MCI_MCIAVI_PLAY_WINDOW 0x01000000
#define MCI_MCIAVI_PLAY_FULLSCREEN 0x02000000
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
#define MCIERR_OUTOFRANGE (MCIERR_BASE + 26)
#define MCIERR_FLAGS_NOT_COMPATIBLE (MCIERR_BASE + 28)
#define MCIERR_FILE_NOT_SAVED (MCIERR_BASE + 30)
#define MCIERR_BAD_TIME_FORMAT (MCIERR_BASE + 37)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 40)
#define MCIERR_NULL_PARAMETER_BLOCK (MCIERR_BASE + 41)
#define MCIERR_NONAPPLICABLE_FUNCTION (MCIERR_BASE + 46)
#define MCIERR_PARAM_OVERFLOW (MCIERR_BASE + 12)
#define MCIERR_MISSING_PARAMETER (MCIERR_BASE + 17)
#define MCIERR_FILENAME_REQUIRED (MCIERR_BASE + 48)
#define MCIERR_NO_WINDOW (MCIERR_BASE + 90)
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

struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};
struct MCI_SEEK_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTo;
};
struct MCI_SET_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTimeFormat;
    DWORD dwAudio;
};
struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;
    DWORD dwItem;
    DWORD dwTrack;
};
struct MCI_GETDEVCAPS_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwReturn;
    DWORD dwItem;
};
struct MCI_SYSINFO_PARMSA {
    DWORD_PTR dwCallback;
    LPSTR lpstrReturn;
    DWORD dwRetSize;
    DWORD dwNumber;
    UINT wDeviceType;
};
typedef MCI_SYSINFO_PARMSA MCI_SYSINFO_PARMS;
struct MCI_DGV_RECT_PARMS {
    DWORD_PTR dwCallback;
    RECT rc;
};
struct MCI_DGV_WINDOW_PARMSA {
    DWORD_PTR dwCallback;
    HWND hWnd;
    UINT nCmdShow;
    LPCSTR lpstrText;
};
typedef MCI_DGV_WINDOW_PARMSA MCI_DGV_WINDOW_PARMS;

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
#define mciSendCommand mciSendCommandA
// The text of an error code; FALSE for a code that has none.
BOOL mciGetErrorStringA(MCIERROR error, LPSTR text, UINT size);
#define mciGetErrorString mciGetErrorStringA
