// The credits screen's fireworks: up to 50 rockets rising from the bottom of a field, bursting into
// rings of points or into a fading pixel figure, drawn straight onto the screen and erased in the
// background colour.
#pragma once

#include <vector>

#include "platform/win32.h"

constexpr int CreditsRocketLimit = 50;

struct CreditsRocket {
    int age = -1; // ticks; -1 idle
    int burst = 0; // the tick it stops rising
    int kind = 0; // 0 to 2 star burst, 3 and 4 pixel figures
    int size = 2; // 2 to 4, the spacing of the burst's points
    int colourSet = 0; // 0 to 8
    int x = 0;
};

class CreditsFireworks {
public:
    // count rockets over the field; none rises between bandLeft and bandRight (an empty band when
    // bandLeft >= bandRight).
    void Setup(const RECT& field, int bandLeft, int bandRight, int count, COLORREF background);
    // Launches the next idle rocket after the one launched last; false when all fly.
    bool Launch();
    // Ages every flying rocket by a tick and draws it; answers the number of bursts whose sound is due.
    int Step(HDC dc);
    // Flying rockets whose point lies below the screen line y.
    int FlyingBelow(int y) const;
    bool AnyFlying() const;
    int Count() const { return int(m_rockets.size()); }
    const std::vector<CreditsRocket>& Rockets() const { return m_rockets; }

private:
    void MakeIdle(CreditsRocket& rocket);
    int PointY(const CreditsRocket& rocket) const;
    void DrawRing(HDC dc, const CreditsRocket& rocket, int ring, bool erase);
    void DrawFigure(HDC dc, const CreditsRocket& rocket, int sink, bool erase, int fade);

    std::vector<CreditsRocket> m_rockets;
    RECT m_field {};
    int m_bandLeft = 0, m_bandRight = 0;
    COLORREF m_background = 0;
    int m_lastLaunched = -1;
};
