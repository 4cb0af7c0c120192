// The welcome screen: the modeless splash window a host shows while it starts, with a picture chosen
// by the display's colour depth, a title, a line of text, the registered-user line and optional
// notes, in a 3D border. At most one is up; it never closes before it has been seen for 1500 ms.
#pragma once

#include "platform/win32.h"

// Filled by the host; the screen keeps its own copy.
struct WelcomeInfo {
    HWND owner = nullptr;
    HINSTANCE bitmapInstance = nullptr;
    UINT bitmapManyColours = 0; // 256 colours or more
    UINT bitmapFewColours = 0; // 3 to 255 colours
    UINT bitmapMonochrome = 0; // 2 colours or fewer
    UINT reserved = 0;
    HINSTANCE stringInstance = nullptr;
    UINT pictureTextId = 0; // centred over the middle of the picture
    UINT captionId = 0; // the window caption, and the picture's stand-in when it is missing
    UINT titleId = 0;
    UINT firstLineId = 0; // a run of strings joined into one centred line
    UINT lineCount = 0;
    UINT firstNoteId = 0; // a run of strings drawn as a word-wrapped block; count 0: none
    UINT noteCount = 0;
    UINT extraLineId = 0; // one more centred line; 0: none
};

// Opens the screen without activating it and paints it; null when one is up already (the record
// is then left as it was) or the show command hides or minimises (0, 2, 6, 7).
HWND ShowWelcomeScreen(const WelcomeInfo* info, int showCommand);
// Closes the screen once it has been painted 1500 ms ago (at once when it was never painted).
void CloseWelcomeScreen();
