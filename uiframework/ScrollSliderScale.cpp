/*
 * Pure arithmetic that turns a client size, a value range and a style byte into thumb sizes,
 * pixels, values, ticks and colours, with no shared state. One function maps values to pixels, and
 * the pointer lookup checks its own inverse estimate against it. The scale step feeds both the
 * ticks and that lookup, so on a dense range the pointer prefers multiples of the step.
 */
#include "uiframework/ScrollSliderScale.h"

#include "platform/win32.h"

ScrollSliderMetrics ScrollSliderMeasure(int e)
{
    ScrollSliderMetrics m;
    if (e < 23)
        m.cross = m.along = 10;
    m.half = m.along / 2;
    // The bar always comes out even: an extent of 30 gives 14, and 31 gives 15, cut to 14. Below
    // 12 it is negative.
    m.bar = e - m.cross - 2;
    if ((e - m.cross) % 2 != 0)
        --m.bar;
    return m;
}

int ScrollSliderPixel(int minimum, int maximum, int length, int value)
{
    const int span = maximum - minimum;
    // Widened to 64 bits before a truncating division: 50 in 0 to 100 on 255 pixels gives 127.
    return span == 0 ? 0 : int(int64_t(length) * (value - minimum) / span);
}

int ScrollSliderScaleStep(int n, int span)
{
    // Steps are tried from fine to coarse until an interval spans 3 whole pixels. With n = 200 and
    // span = 100, 200 / 101 is 1 and 400 / 101 is 3, so the step is 2. The coarsest step is
    // returned even if it is narrower.
    const int v = span + 1;
    if (v == 0 || n / v > 2)
        return 1;
    if (2 * n / v > 2)
        return 2;
    if (v == 256) {
        if (4 * n / v > 2)
            return 4;
        if (8 * n / v < 3)
            return 16;
        return 8;
    }
    if (5 * n / v > 2)
        return 5;
    if (10 * n / v > 2)
        return 10;
    if (25 * n / v > 2)
        return 25;
    if (50 * n / v < 3)
        return 100;
    return 50;
}

int ScrollSliderValueAt(int minimum, int maximum, int length, int offset)
{
    const int span = maximum - minimum;
    auto clamp = [&](int64_t value) {
        return int(value < minimum ? minimum : value > maximum ? maximum : value);
    };
    // The rounding term divides by span - 1; for a span of 1 it is half the track, so the value
    // switches half-way.
    const int64_t rounding = span == 1 ? length / 2 : (length / (span - 1)) / 2;
    int value = clamp(minimum + (int64_t(span) * (offset + rounding) + span / 2) / length);
    // Several values can share a pixel here, so a multiple of the scale step on the pointer's
    // pixel is preferred. For 0 to 1000 on 100 pixels, offset 50 estimates 505; the step is 50 and
    // 500 also lies on pixel 50, so 500 wins.
    if (span >= length) {
        while (value < maximum && ScrollSliderPixel(minimum, maximum, length, value) < offset)
            ++value;
        const int s = ScrollSliderScaleStep(length, span);
        const int multiple = value / s * s;
        if (ScrollSliderPixel(minimum, maximum, length, multiple) == offset)
            value = multiple;
        else if (ScrollSliderPixel(minimum, maximum, length, multiple + s) == offset)
            value = multiple + s;
    }
    // Multiples count from 0, not from the minimum: for 5 to 1005 on 100 pixels, offset 0 picks 0,
    // which becomes 5 here.
    return clamp(value);
}

std::vector<ScrollSliderTick> ScrollSliderTicks(int minimum, int maximum, int length, int depth)
{
    const int realSpan = maximum - minimum;
    int span = realSpan < 1 ? 1 : realSpan;
    if (span == 255)
        span = 256;
    const int s = ScrollSliderScaleStep(length, realSpan);
    int major = 50, medium = s > 10 ? s : 10;
    switch (realSpan) {
    case 255:
        major = 64;
        medium = s > 4 ? 32 : 16;
        break;
    case 360:
        major = 60;
        medium = 30;
        break;
    case 1000:
        major = 250;
        medium = 50;
        break;
    case 3600:
    case 3610:
        major = 600;
        medium = 300;
        break;
    }
    const int count = span / s;
    std::vector<ScrollSliderTick> ticks;
    // A step larger than the span leaves no interval, and the loop would divide by 0.
    if (count <= 0)
        return ticks;
    // Both counters start full so that tick 0 gets the full depth.
    int majorCounter = major, mediumCounter = medium;
    for (int i = 0; i <= count; ++i) {
        int tickDepth = depth / 3;
        if (i == count) {
            tickDepth = depth;
        } else if (mediumCounter >= medium) {
            if (majorCounter >= major) {
                tickDepth = depth;
                majorCounter = 0;
            } else {
                tickDepth = 2 * (depth / 3);
            }
            mediumCounter = 0;
        }
        // Spread by index, so the last tick lands on the track's end even when the step does not
        // divide the span.
        ticks.push_back(ScrollSliderTick { int(int64_t(i) * length / count), tickDepth });
        majorCounter += s;
        mediumCounter += s;
    }
    return ticks;
}

ScrollSliderBar ScrollSliderBarOf(BYTE b)
{
    // Only the high four bits decide, so SSLS_VERTICAL does not change the picture.
    if (b < 0x20 || b >= 0xE0 || (b >= 0xC0 && b <= 0xCF))
        return ScrollSliderBar::Ramp;
    if ((b >= 0x20 && b <= 0x2F) || (b >= 0xA0 && b <= 0xAF))
        return ScrollSliderBar::BlackToWhite;
    if ((b >= 0x30 && b <= 0x3F) || (b >= 0xD0 && b <= 0xDF))
        return ScrollSliderBar::GreyPair;
    switch (b >> 4) {
    case 0x4:
        return ScrollSliderBar::TwoWedges;
    case 0x5:
        return ScrollSliderBar::OneWedge;
    case 0x6:
        return ScrollSliderBar::BlackToRed;
    case 0x7:
        return ScrollSliderBar::BlackToGreen;
    case 0x8:
        return ScrollSliderBar::BlackToBlue;
    case 0x9:
        return ScrollSliderBar::Hue;
    }
    return ScrollSliderBar::GreyToBlue; // 0xB0 to 0xBF
}

COLORREF ScrollSliderRampBand(COLORREF from, COLORREF to, int i)
{
    // The weights sum to 39, so bands 0 and 39 are exactly the two colours.
    auto mix = [i](int a, int b) { return (a * (39 - i) + b * i) / 39; };
    return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
        mix(GetBValue(from), GetBValue(to)));
}

namespace {

// The standard HLS-to-RGB step on a 0 to 1000 scale, hue in tenths of a degree.
int HueChannel(int m1, int m2, int hue)
{
    while (hue < 0)
        hue += 3600;
    while (hue >= 3600)
        hue -= 3600;
    if (hue < 600)
        return m1 + (m2 - m1) * hue / 600;
    if (hue < 1800)
        return m2;
    if (hue < 2400)
        return m1 + (m2 - m1) * (2400 - hue) / 600;
    return m1;
}

} // namespace

COLORREF ScrollSliderHue(int hue)
{
    // Lightness 500 and saturation 1000: m2 = 1000, m1 = 0.
    const int r = HueChannel(0, 1000, hue + 1200), g = HueChannel(0, 1000, hue),
              b = HueChannel(0, 1000, hue - 1200);
    return RGB(r * 255 / 1000, g * 255 / 1000, b * 255 / 1000);
}
