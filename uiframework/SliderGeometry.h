// The slider control's arithmetic: its area, groove and thumb from the client size and the dialog
// units, the thumb's place for a value, the value under the pointer during a drag, the value a press
// beside the thumb moves to, and what a number typed into its box sets.
#pragma once

#include "platform/base/WinTypes.h"

struct SliderRange {
    int minimum = 0;
    int maximum = 100;
    int step = 10;
};

struct SliderGeometry {
    RECT area {}; // the part of the client area given to the groove and thumb
    RECT groove {};
    int halfLength = 0; // the thumb's half extent along the groove
    int halfWidth = 0; // and across it
};

// From the client size (top-left at 0, 0), the pixel size of 4 by 8 dialog units, and the number
// box's rectangle (empty for none; with reserve false it takes no room).
SliderGeometry SliderMeasure(SIZE client, SIZE dialogUnits, bool vertical, const RECT& numbox, bool reserve);
// The number box's rectangle: its width for a horizontal slider is the given one.
RECT SliderNumboxRect(SIZE client, SIZE dialogUnits, bool vertical, bool rightOrTop, int width);

RECT SliderThumbRect(const SliderGeometry& g, const SliderRange& range, int value, bool vertical);
// The value under the point during a drag (rounded to the grid and clamped, mirrored for a vertical
// slider); the current value when the area leaves no length to drag along.
int SliderValueAtPoint(
    const SliderGeometry& g, const SliderRange& range, POINT point, bool vertical, int current);
// The value a press beside the thumb moves to: toward the press, one step short of its grid value.
int SliderValueBesideThumb(
    const SliderGeometry& g, const SliderRange& range, POINT point, bool vertical, int current);

// What the number box's text sets: nothing for a number still being typed below a positive minimum,
// else the value clamped; and the text the box then shows (empty to leave it as it is).
struct SliderTyped {
    bool set = false;
    int value = 0;
    char text[24] = "";
};
SliderTyped SliderReadTyped(const SliderRange& range, const char* text);
