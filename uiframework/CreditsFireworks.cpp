/*
 * Runs a fixed set of rockets through a cycle: idle, rising, bursting, idle again. Setup makes
 * them idle, Launch starts one at a time, and Step moves each flying one by a tick and draws on
 * the given DC. No picture is kept, so dots are erased by working out their old positions again. A
 * rocket's x, burst and size must therefore stay as they are until its last dots are gone;
 * MakeIdle, which draws new ones, comes after that.
 */
#include "uiframework/CreditsFireworks.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr COLORREF White = RGB(255, 255, 255), Red = RGB(255, 0, 0), Green = RGB(0, 255, 0),
                   Blue = RGB(0, 0, 255), Cyan = RGB(0, 255, 255), Yellow = RGB(255, 255, 0),
                   Magenta = RGB(255, 0, 255);

constexpr COLORREF ColourSets[9][4] = {
    { White, White, White, White },
    { White, Red, Red, Red },
    { White, Green, Green, Green },
    { White, Blue, Blue, Blue },
    { Cyan, Cyan, Blue, Blue },
    { RGB(255, 128, 128), RGB(255, 128, 128), RGB(255, 0, 196), RGB(255, 0, 196) },
    { RGB(128, 255, 255), RGB(128, 255, 255), RGB(128, 255, 255), RGB(128, 255, 255) },
    { Yellow, Yellow, Yellow, Yellow },
    { Magenta, Magenta, Magenta, Magenta },
};
// Colours are picked by random index, so a repeated entry weighs more: a star's trail is white
// half the time, a figure's red three times in four.
constexpr COLORREF StarTrail[6] = { White, White, White, Magenta, Yellow, Cyan };
constexpr COLORREF FigureTrail[4] = { Red, Red, Red, White };

// The eight directions of a ring's points, in tenths.
constexpr int RingDirections[8][2]
    = { { 10, 0 }, { 7, 7 }, { 0, 10 }, { -7, 7 }, { -10, 0 }, { -7, -7 }, { 0, -10 }, { 7, -7 } };
constexpr int LastRing = 7;
constexpr int RingsShown = 5;

// The two figures, centred on the burst point: a smiling face and a heart.
constexpr const char* Figures[2][7] = {
    { "..###..", ".#...#.", "#.#.#.#", "#.....#", "#.###.#", ".#...#.", "..###.." },
    { ".##.##.", "#######", "#######", ".#####.", "..###..", "...#...", "......." },
};

void Dot(HDC dc, int x, int y, COLORREF colour)
{
    SetPixel(dc, x, y, colour);
    SetPixel(dc, x + 1, y, colour);
}

} // namespace

void CreditsFireworks::Setup(const RECT& field, int bandLeft, int bandRight, int count, COLORREF background)
{
    m_field = field;
    m_bandLeft = bandLeft;
    m_bandRight = bandRight;
    m_background = background;
    m_lastLaunched = -1;
    m_rockets.assign(size_t(std::clamp(count, 0, CreditsRocketLimit)), CreditsRocket {});
    for (size_t i = 0; i < m_rockets.size(); ++i) {
        CreditsRocket& rocket = m_rockets[i];
        // With 20 rockets, index 19 gets the heart and index 10 the face; the others burst into
        // rings. The kind stays until the next Setup, while MakeIdle draws the rest anew for each
        // flight.
        rocket.kind = i + 1 == m_rockets.size() ? 4 : (i == m_rockets.size() / 2 ? 3 : std::rand() % 3);
        MakeIdle(rocket);
    }
}

void CreditsFireworks::MakeIdle(CreditsRocket& rocket)
{
    rocket.age = -1;
    rocket.size = 2 + std::rand() % 3;
    rocket.colourSet = std::rand() % 9;
    int height = std::max<int>(m_field.bottom - m_field.top, 4);
    // A rocket rises 4 pixels a tick, so heights of 40 to 99 per cent become ticks: a field 561
    // high gives a burst from 56 to 138.
    int lowest = height * 40 / 100 / 4, highest = height * 99 / 100 / 4;
    rocket.burst = lowest + std::rand() % std::max(highest - lowest + 1, 1);
    int width = std::max<int>(m_field.right - m_field.left, 1);
    int band = m_bandRight > m_bandLeft ? std::clamp<int>(m_bandRight, m_field.left, m_field.right)
            - std::clamp<int>(m_bandLeft, m_field.left, m_field.right)
                                        : 0;
    // Picks from the width without the band, then shifts past it: in a field from 0 to 800 with a
    // band from 300 to 500, 350 becomes 550.
    int x = m_field.left + std::rand() % std::max(width - band, 1);
    if (band > 0 && x >= m_bandLeft)
        x += band;
    rocket.x = x;
}

bool CreditsFireworks::Launch()
{
    int count = int(m_rockets.size());
    // Starts behind the rocket launched last and goes round once, trying that one at the end.
    for (int step = 1; step <= count; ++step) {
        int i = (m_lastLaunched + step) % count;
        if (m_rockets[size_t(i)].age < 0) {
            m_rockets[size_t(i)].age = 0;
            m_lastLaunched = i;
            return true;
        }
    }
    return false;
}

int CreditsFireworks::PointY(const CreditsRocket& rocket) const
{
    // Once burst, a rocket counts at the height where it stopped.
    int rising = std::min(rocket.age, rocket.burst + 2);
    return m_field.bottom - 4 * rising;
}

void CreditsFireworks::DrawRing(HDC dc, const CreditsRocket& rocket, int ring, bool erase)
{
    int cy = m_field.bottom - 4 * (rocket.burst + 2);
    for (const auto& direction : RingDirections) {
        // Ring 0 at size 2 reaches 4 pixels, ring 7 at size 4 reaches 64.
        int reach = 2 * (ring + 1) * rocket.size;
        int x = rocket.x + direction[0] * reach / 10;
        // The points sink a little as the rings grow.
        int y = cy - direction[1] * reach / 10 + ring * ring / 4 * rocket.size / 2;
        Dot(dc, x, y, erase ? m_background : ColourSets[rocket.colourSet][std::rand() % 4]);
    }
}

void CreditsFireworks::DrawFigure(HDC dc, const CreditsRocket& rocket, int sink, bool erase, int fade)
{
    const auto& figure = Figures[rocket.kind - 3];
    int cx = rocket.x, cy = m_field.bottom - 4 * (rocket.burst + 2) + sink;
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 7; ++column) {
            if (figure[row][column] != '#')
                continue;
            int x = cx + (column - 3) * rocket.size, y = cy + (row - 3) * rocket.size;
            if (erase)
                Dot(dc, x, y, m_background);
            else if (std::rand() % 100 > fade)
                Dot(dc, x, y, ColourSets[rocket.colourSet][std::rand() % 4]);
        }
}

int CreditsFireworks::Step(HDC dc)
{
    int sounds = 0;
    for (CreditsRocket& rocket : m_rockets) {
        if (rocket.age < 0)
            continue;
        ++rocket.age;
        const int bottom = int(m_field.bottom);
        if (rocket.age <= rocket.burst + 2) {
            const COLORREF* trail = rocket.kind <= 2 ? StarTrail : FigureTrail;
            int colours = rocket.kind <= 2 ? 6 : 4;
            int y = bottom - 4 * rocket.age;
            Dot(dc, rocket.x, y, trail[std::rand() % colours]);
            Dot(dc, rocket.x, y + 2, trail[std::rand() % colours]);
            // These are the dots of two ticks ago: at 4 pixels a tick, a pair drawn at y and y + 2
            // now lies at y + 8 and y + 10.
            Dot(dc, rocket.x, y + 8, m_background);
            Dot(dc, rocket.x, y + 10, m_background);
            continue;
        }
        int since = rocket.age - (rocket.burst + 3);
        if (since == 0) {
            // The trail's last two dots.
            for (int back : { 0, 2, 4, 6 })
                Dot(dc, rocket.x, bottom - 4 * (rocket.burst + 2) + back, m_background);
        }
        if (rocket.age == rocket.burst + 6)
            ++sounds;
        if (rocket.kind <= 2) {
            // A new ring comes every third tick, and at most five show. Ring 5 erases ring 0; at
            // ring 12, 36 ticks in, ring 7 goes and the rocket is idle.
            if (since % 3 != 0)
                continue;
            int ring = since / 3;
            if (ring <= LastRing)
                DrawRing(dc, rocket, ring, false);
            if (ring >= RingsShown)
                DrawRing(dc, rocket, ring - RingsShown, true);
            if (ring - RingsShown == LastRing)
                MakeIdle(rocket);
            continue;
        }
        int spent = rocket.age - rocket.burst;
        // The fade grows with the cube of the time: 12 at 50 ticks, 51 at 80, 97 at 99 and 100 at
        // 100, where the flight ends.
        int fade = std::min(100, spent * spent * spent / 10000);
        // Erases the whole figure one pixel higher, where it was last drawn. This comes before the
        // end test, so the last drawing goes too.
        if (since > 0)
            DrawFigure(dc, rocket, since - 1, true, 0);
        if (fade >= 99) {
            MakeIdle(rocket);
            continue;
        }
        DrawFigure(dc, rocket, since, false, fade);
    }
    return sounds;
}

int CreditsFireworks::FlyingBelow(int y) const
{
    return int(std::count_if(m_rockets.begin(), m_rockets.end(),
        [&](const CreditsRocket& r) { return r.age >= 0 && PointY(r) > y; }));
}

bool CreditsFireworks::AnyFlying() const
{
    return std::any_of(m_rockets.begin(), m_rockets.end(), [](const CreditsRocket& r) { return r.age >= 0; });
}
