// The player's application: prepares the framework, restores the directory the user browsed
// last, registers the show document type, builds the palettes, creates the one show document and
// plays the show bound into the executable, else the file named on the command line, else the
// shows the user chooses in the open dialog.
#pragma once

#include "platform/framework.h"

class TimelineDocument;

// The name of a show bound into the executable, relative to the program's directory, followed by
// the marker. An executable without a bound show carries the marker twice in BoundShowName.
struct BoundShowFields {
    char BoundShowName[128];
    char BoundShowMarker[32];
};
extern BoundShowFields g_boundShow;

// Whether the name differs from the marker written twice (exact comparison). Neither field needs
// a terminating NUL within its size.
BOOL IsShowBound(const BoundShowFields& fields);
// The drive and directory of the module path followed by the bound name.
CString BoundShowPath(LPCTSTR modulePath, const BoundShowFields& fields);
// The show named by the raw command line (without the quotes the platform puts around a name with
// spaces), as a full path from the current directory; empty for an empty command line.
CString ShowPathFromCommandLine(LPCTSTR commandLine);

class PlaybackApp : public CWinApp {
public:
    PlaybackApp();
    ~PlaybackApp() override = default;
    PlaybackApp(const PlaybackApp&) = delete;
    PlaybackApp& operator=(const PlaybackApp&) = delete;

    // TRUE when a show was opened and its playback window is the main window.
    BOOL InitInstance() override;
    // Releases the palettes, then the framework's exit.
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    TimelineDocument* GetDocument() const { return m_pDocument; }
    // The palette that DIB drawing selects: 16 system colours on a 16-colour display, else the
    // shared palette's. 0 when the 16-colour palette's memory could not be had.
    BOOL SetupDisplayPalette();

    // The bound fields the start-up reads; the executable's own unless a caller points elsewhere.
    const BoundShowFields* m_pBoundShow = &g_boundShow;

private:
    // No show named: the open dialog is the main window until the user closes it; then the program
    // ends, keeping the directory the dialog showed last.
    BOOL RunOpenDialog();

    CPalette* m_pDisplayPalette = nullptr;
    HPALETTE m_hDisplayPalette = nullptr;
    TimelineDocument* m_pDocument = nullptr;
    // The exit status of a start that failed (no show, a show that cannot be opened or played).
    int m_nFailureStatus = 0;
};
