// The circle control's arithmetic in whole degrees: its table of cosines, points on the dial, the
// angle of a point from the dial's centre and the snapping of angles to its range and grid.
#pragma once

#include "platform/base/WinTypes.h"

// The range and grid of one circle control; a maximum of 360 means a full circle.
struct CircleRange {
    int minimum = 0;
    int maximum = 360;
    int step = 45;
};

// cos(angle) x 10000 from the table of whole degrees (any angle, reduced to the first quadrant).
int CircleCos(int angle);
// The point at the angle and radius from (0, 0), y growing upward; each part truncated.
POINT CirclePoint(int angle, int radius);
// The angle 0 to 359 of the point (dx, dy) from the centre (y growing upward); 0 at the centre.
int CircleAngleOfPoint(int dx, int dy);
// An angle outside the range moves to the nearer end going round the circle (the minimum on a tie).
int CircleSnapToRange(const CircleRange& range, int angle);
// The nearer grid value from the minimum (the upper one on a tie); the range's ends stay; 360 is 0.
int CircleSnapToGrid(const CircleRange& range, int angle);
