// The credits screen: a full-screen modal animation of the prepared names in one of three scenes
// (day, night, ticker), driven by a 100 ms window timer, with fireworks and their sound. It ends with
// Enter or Esc.
#pragma once

#include <string>

#include "platform/win32.h"
#include "uiframework/CreditsMotion.h"

// Runs the screen over the names PrepareCreditsList made, which it then owns; answers the
// dialog's result (-1 when it could not run).
INT_PTR ShowCreditsScreen(HWND owner);

// What a test may look at while the screen runs.
struct CreditsView {
    CreditsScene scene;
    RECT sprite;
    RECT panel;
    int verticalVelocity;
    int horizontalVelocity;
    bool held;
    int idle; // ticks since the screen was left alone; 0 once the user took over
    int phase; // 50 lifting, 51 landing
    int tickerSpeed;
    int tickerOffset;
    std::string tickerLine;
    bool soundOn;
    bool cursorHidden;
};
// False when no credits screen is open.
bool GetCreditsView(CreditsView& view);
