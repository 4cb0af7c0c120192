/*
 * Works out the dial's angles from one table of cosines for 0 to 90 degrees, built on first use
 * and read-only afterwards. Other quadrants and sines come from it by symmetry, and the way back
 * from a point searches the same table. A caller snaps to the range first and then to the grid.
 */
#include "uiframework/CircleAngles.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

struct CosineTable {
    int values[91];
    CosineTable()
    {
        for (int k = 0; k <= 90; ++k)
            values[k] = int(std::lround(std::cos(k * 3.14159265358979323846 / 180.0) * 10000.0));
        // Rounding gives 9903 and 9613 for these two; the table holds one less.
        values[8] = 9902;
        values[16] = 9612;
    }
};

const CosineTable& Table()
{
    static const CosineTable table;
    return table;
}

// The smallest i with i * i >= value.
int64_t CeilSqrt(int64_t value)
{
    int64_t root = int64_t(std::sqrt(double(value)));
    while (root > 0 && root * root >= value)
        --root;
    while (root * root < value)
        ++root;
    return root;
}

} // namespace

int CircleCos(int angle)
{
    const int* t = Table().values;
    const int a = std::abs(angle) % 360;
    if (a <= 90)
        return t[a];
    if (a <= 180)
        return -t[180 - a];
    if (a <= 270)
        return -t[a - 180];
    return t[360 - a];
}

POINT CirclePoint(int angle, int radius)
{
    // The sine is taken as the cosine of angle - 90. Angle 30 at radius 29 gives 29 * 8660 / 10000
    // = 25 and 29 * 5000 / 10000 = 14.
    return POINT { LONG(radius * CircleCos(angle) / 10000), LONG(radius * CircleCos(angle - 90) / 10000) };
}

int CircleAngleOfPoint(int dx, int dy)
{
    // The distance in hundredths of a pixel, counted up from the larger side; wide arithmetic so
    // that points far outside the dial (a captured drag) still give their angle.
    const int64_t a = 100 * int64_t(std::abs(dx)), b = 100 * int64_t(std::abs(dy));
    const int64_t start = a > b ? a : b;
    const int64_t root = CeilSqrt(a * a + b * b);
    // Never below the larger side, so the cosine below stays within 10000. For (3, 4) the root is
    // 500 and the distance 499.
    const int64_t distance = root > start ? root - 1 : start;
    if (distance == 0)
        return 0;
    const int64_t c = int64_t(dx) * 1000000 / distance;
    const int64_t magnitude = c < 0 ? -c : c;
    const int* t = Table().values;
    int angle = 90;
    // The table falls from 10000 to 0, so the first entry not above the magnitude is one neighbour
    // and the one before it the other. For (3, 4) the magnitude is 6012: k stops at 54 (5878), and
    // 53 (6018) is nearer.
    for (int k = 0; k <= 90; ++k)
        if (t[k] <= magnitude) {
            angle = k;
            break;
        }
    if (angle > 0 && std::llabs(t[angle - 1] - magnitude) < std::llabs(t[angle] - magnitude))
        --angle;
    if (c < 0)
        angle = 180 - angle;
    if (dy < 0 && angle != 0)
        angle = 360 - angle;
    return angle;
}

int CircleSnapToRange(const CircleRange& range, int angle)
{
    if (range.maximum == 360 || (angle > range.minimum && angle < range.maximum))
        return angle;
    const int wrappedMinimum = range.minimum + 360;
    // Puts the angle on the arc from the maximum up to the minimum one turn on. With a range of 30
    // to 100, 10 becomes 370, which is 20 from 390, so the answer is 30.
    const int a = angle >= range.maximum && angle <= wrappedMinimum ? angle : angle + 360;
    const int toMaximum = std::abs(a - range.maximum), toMinimum = std::abs(wrappedMinimum - a);
    return toMaximum < toMinimum ? range.maximum : range.minimum;
}

int CircleSnapToGrid(const CircleRange& range, int angle)
{
    if (angle == range.maximum || angle == range.minimum)
        return angle;
    int grid = range.minimum;
    if (range.step > 0)
        while (grid < range.maximum && grid <= angle)
            grid += range.step;
    // With step 45, 60 lies between 45 and 90 and gives 45; 340 gives 360, returned as 0.
    const int below = grid - range.step;
    const int result = std::abs(grid - angle) <= std::abs(angle - below) ? grid : below;
    return result == 360 ? 0 : result;
}
