// What a script run asks of the editor's frames. The main window keeps the AutoSave value and the
// document being run; a script window shows and hides its watch and output panes. The main frame and the
// script child frame implement these; a run in a window without them saves nothing before it
// starts and records its document with the engine bridge alone.
#pragma once

#include "platform/base/WinTypes.h"

class WMacEdDoc;

class WRunMainWindow {
public:
    // Save a modified script before it runs.
    virtual BOOL IsAutoSave() const = 0;
    // The document whose run is started and not ended, or null.
    virtual WMacEdDoc* GetDocumentBeingRun() const = 0;
    virtual void SetDocumentBeingRun(WMacEdDoc* pDoc) = 0;

protected:
    ~WRunMainWindow() = default;
};

class WPaneFrame {
public:
    virtual void ShowWatchPane(BOOL bShow) = 0;
    virtual void ShowOutputPane(BOOL bShow) = 0;

protected:
    ~WPaneFrame() = default;
};
