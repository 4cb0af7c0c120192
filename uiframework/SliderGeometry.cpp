/*
 * Converts between slider values and client-area pixels by arithmetic alone, keeping no state
 * between calls. The number box is placed first, its rectangle then shapes the measured geometry,
 * and that geometry with the range serves both directions, value to thumb and pointer to value. A
 * vertical slider has its maximum at the top, so a value measured from the top is mirrored as
 * maximum + minimum - value before it is returned. Typed text takes a separate path that needs
 * only the range.
 */
#include "uiframework/SliderGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32.h"

namespace {

int Clamp(const SliderRange& range, int value)
{
    return value < range.minimum ? range.minimum : value > range.maximum ? range.maximum : value;
}

// Grid values are multiples of the step counted from zero, not from the minimum: with step 10, 44
// gives 49 / 10 = 4 and so 40, while 45 gives 50. The result can fall outside the range, so
// callers clamp it afterwards. The early return also keeps a step of 0 from dividing.
int ToGrid(const SliderRange& range, int value)
{
    if (range.step == 0 || range.step == 1)
        return value;
    return range.step * ((value + range.step / 2) / range.step);
}

// The offset of the point along the groove's axis and the length it is measured against.
void AlongAxis(const SliderGeometry& g, POINT point, bool vertical, int* offset, int* length)
{
    if (vertical) {
        *offset = point.y - g.halfLength - g.area.top;
        *length = g.area.bottom - 2 * g.halfLength - g.area.top;
    } else {
        *offset = point.x - g.halfLength - g.area.left;
        *length = g.area.right - 2 * g.halfLength - g.area.left;
    }
}

} // namespace

RECT SliderNumboxRect(SIZE client, SIZE units, bool vertical, bool rightOrTop, int width)
{
    if (vertical) {
        const int height = int(units.cy) * 12 / 8;
        return rightOrTop ? RECT { 0, 0, client.cx, height }
                          : RECT { 0, client.cy - height, client.cx, client.cy };
    }
    return rightOrTop ? RECT { client.cx - width, 2, client.cx, client.cy } : RECT { 0, 2, width, client.cy };
}

SliderGeometry SliderMeasure(SIZE client, SIZE units, bool vertical, const RECT& numbox, bool reserve)
{
    SliderGeometry g;
    g.area = { 0, 0, client.cx, client.cy };
    if (reserve && !IsRectEmpty(&numbox)) {
        if (vertical) {
            const int gap = int(units.cy) * 6 / 8;
            // The box's side is read from its rectangle: one that starts at 0 is at the top, so
            // SliderNumboxRect must keep placing it there exactly.
            if (numbox.top == 0)
                g.area.top = numbox.bottom + gap;
            else
                g.area.bottom = numbox.top - gap;
        } else {
            const int gap = int(units.cx) * 6 / 4;
            if (numbox.left == 0)
                g.area.left = numbox.right + gap;
            else
                g.area.right = numbox.left - gap;
        }
    }
    if (vertical) {
        const int boxHeight = int(units.cy) * 12 / 8;
        g.halfLength = MulDiv(boxHeight, 4, 20);
        g.halfWidth = MulDiv(boxHeight, 6, 20);
        const int k = int(units.cy) * 12 / 21;
        const int d = (k - g.area.right) / 2;
        g.groove = { g.area.left - d, g.area.top + g.halfLength + 1, g.area.right + d - 1,
            g.area.bottom - g.halfLength - 1 };
    } else {
        g.halfLength = MulDiv(client.cy, 4, 23);
        g.halfWidth = MulDiv(client.cy, 6, 23);
        const int k = client.cy / 3;
        // d is negative when the groove is thinner than the area, which moves both edges inward: a
        // height of 23 gives k = 7 and d = -8, so the groove runs from 7 to 15.
        const int d = (k - g.area.bottom) / 2;
        g.groove = { g.area.left + g.halfLength, g.area.top - d - 1, g.area.right - g.halfLength,
            g.area.bottom + d };
    }
    return g;
}

RECT SliderThumbRect(const SliderGeometry& g, const SliderRange& range, int value, bool vertical)
{
    const int span = range.maximum - range.minimum;
    const int h = g.halfLength, t = g.halfWidth;
    if (vertical) {
        const int c = span == 0
            ? g.groove.bottom
            : g.groove.top + (range.maximum - value) * (g.groove.bottom - g.groove.top) / span;
        const int m = (g.area.left + g.area.right) / 2;
        return RECT { std::max<LONG>(g.area.left, m - t - 2), std::max<LONG>(g.area.top, c - h),
            std::min<LONG>(g.area.right, m + t), std::min<LONG>(g.area.bottom, c + h) };
    }
    // Multiplying before dividing keeps the fraction: with a groove from 4 to 196 and a range of 0
    // to 100, value 50 lands at 4 + 192 * 50 / 100 = 100. A range of one value would divide by
    // zero, so its thumb rests at the end.
    const int c = span == 0
        ? g.groove.right
        : g.groove.left + (g.groove.right - g.groove.left) * (value - range.minimum) / span;
    const int m = (g.area.top + g.area.bottom) / 2;
    return RECT { std::max<LONG>(g.area.left, c - h), std::max<LONG>(g.area.top, m - t - 2),
        std::min<LONG>(g.area.right, c + h), std::min<LONG>(g.area.bottom - 5, m + t) };
}

int SliderValueAtPoint(
    const SliderGeometry& g, const SliderRange& range, POINT point, bool vertical, int current)
{
    int offset, length;
    AlongAxis(g, point, vertical, &offset, &length);
    if (length <= 0)
        return current;
    const double e = range.minimum + double(range.maximum - range.minimum) / length * offset;
    int result = int(e) + (e - std::floor(e) >= 0.5 ? 1 : 0);
    result = Clamp(range, ToGrid(range, result));
    return vertical ? range.maximum + range.minimum - result : result;
}

int SliderValueBesideThumb(
    const SliderGeometry& g, const SliderRange& range, POINT point, bool vertical, int current)
{
    int offset, length;
    AlongAxis(g, point, vertical, &offset, &length);
    if (length <= 0)
        return current;
    const float e
        = float(range.minimum) + float(range.maximum - range.minimum) / float(length) * float(offset);
    // A vertical slider measures from the top, so the current value is compared on that scale too.
    const int value = vertical ? range.maximum + range.minimum - current : current;
    // Rounding goes away from the current value, then back one step. With step 10 and current
    // value 20, a press at 57.3 gives 58, then 60 on the grid, then 50.
    int r = int(float(value) < e ? std::ceil(e) : std::floor(e));
    r = ToGrid(range, r);
    if (range.step > 0) {
        if (float(value) < e) {
            // A target just one above the current value is kept; with step 1, stepping back from
            // it would leave the slider where it was.
            if (!(r == value + 1 || r - 1 < range.minimum))
                r -= range.step;
        } else if (e < float(value)) {
            if (!(r == value - 1 || r + 1 > range.maximum))
                r += range.step;
        }
    }
    // Beside the thumb the press's grid value can be the value itself; the step short of it would
    // then move away from the press, so the value stays.
    if ((float(value) < e && r < value) || (e < float(value) && r > value))
        r = value;
    r = Clamp(range, r);
    return vertical ? range.maximum + range.minimum - r : r;
}

SliderTyped SliderReadTyped(const SliderRange& range, const char* text)
{
    SliderTyped typed;
    const long a = std::strtol(text, nullptr, 10);
    char form[24];
    if (range.minimum > 0 && a >= 0 && a < range.minimum) {
        std::snprintf(form, sizeof(form), "%ld", a);
        if (std::strlen(form) != std::strlen(text))
            std::memcpy(typed.text, form, sizeof(form));
        return typed;
    }
    const int c = int(a < range.minimum ? range.minimum : a > range.maximum ? range.maximum : a);
    typed.set = true;
    typed.value = c;
    std::snprintf(form, sizeof(form), "%d", c);
    const bool atAnEnd = c == range.maximum || c == range.minimum || c == 0;
    // A lone "-" reads as 0; when the minimum is negative this keeps it in the box, so that a
    // negative number can still be typed.
    const bool sign = text[0] == '-' && c != range.minimum;
    if ((a != range.minimum && a != c && atAnEnd && !sign) || std::strlen(form) != std::strlen(text))
        std::memcpy(typed.text, form, sizeof(form));
    return typed;
}
