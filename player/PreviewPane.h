// The open dialog's own part: the play options of the show chosen in the file list (advance by
// itself, loop, show the cursor, pen width and colour), the preview of its scene thumbnails with
// its buttons and slider, and, when the user confirms a file, the show opened in the application's
// document and played in a new playback window while the dialog waits hidden.
#pragma once

#include "platform/framework.h"
#include "player/PreviewWindow.h"

// The system command that opens the information sheet from the open dialog.
constexpr UINT InfoSystemCommand = 0x20;

class PreviewPane : public CFileDialog {
public:
    PreviewPane();

    // Shows the file (the current one again when null): reads its settings into the options,
    // unless reloading, and its thumbnails when they are shown; a file that cannot be previewed
    // empties the preview.
    void LoadPreview(LPCTSTR path);
    const CString& GetPath() const { return m_strPath; }
    PreviewWindow& GetPreview() { return m_preview; }

    BOOL OnInitDialog() override;
    // Enter on one of the pane's options (any control but a push button) is the dialog's: it
    // plays the chosen show as the dialog's Play button does.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    LONG m_nPenWidth = 1;
    COLORREF m_penColor = 255;
    int m_nAutoAdvance = 0;
    int m_nLoop = 0;
    int m_nShowCursor = 0;
    int m_nShowThumbnails = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    void OnSelectionChange();
    void OnFileOk();
    void TrackPenMenu(CMenu& menu, UINT button);

    PreviewWindow m_preview;
    CString m_strPath;
    CBitmapButton m_play;
    CBitmapButton m_previous;
    CBitmapButton m_next;
    CBitmapButton m_stop;
};
