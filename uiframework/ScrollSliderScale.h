// The scroll slider's arithmetic: its thumb metrics from the cross extent, the pixel of a value on
// the track, the value under the pointer, the scale step for a track and the depths of its ticks,
// and the colours of its bar pictures.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"

struct ScrollSliderMetrics {
    int cross = 14; // the thumb across the track
    int along = 15; // and along it
    int half = 7; // half the thumb's length along the track
    int bar = 0; // the bar's extent across
};

// From the cross extent E of the client area (its width less one for a vertical slider).
ScrollSliderMetrics ScrollSliderMeasure(int crossExtent);
// The pixel of a value from the track's start (its minimum end), for a track of the length.
int ScrollSliderPixel(int minimum, int maximum, int length, int value);
// The scale step: how many values one scale interval holds.
int ScrollSliderScaleStep(int length, int span);
// The value at an offset along the track from its minimum end (clamped); the span and the length
// must not be 0.
int ScrollSliderValueAt(int minimum, int maximum, int length, int offset);

// One scale tick: its offset along the track and its depth.
struct ScrollSliderTick {
    int offset;
    int depth;
};
std::vector<ScrollSliderTick> ScrollSliderTicks(int minimum, int maximum, int length, int depth);

// The bar pictures by the low byte of the window style.
enum class ScrollSliderBar {
    Ramp,
    BlackToWhite,
    GreyPair,
    TwoWedges,
    OneWedge,
    BlackToRed,
    BlackToGreen,
    BlackToBlue,
    Hue,
    GreyToBlue
};
ScrollSliderBar ScrollSliderBarOf(BYTE styleByte);
// Band i (0 to 39) of a ramp between two colours.
COLORREF ScrollSliderRampBand(COLORREF from, COLORREF to, int band);
// A hue in tenths of a degree at full saturation and half lightness.
COLORREF ScrollSliderHue(int tenthsOfDegrees);
