/*
 * Holds the decisions behind the credits screen's movement, free of any window. The queue is used
 * in a cycle: Advance or RestartAt leaves places empty, Refill fills them from front to back, and
 * CreditsTickerLine joins them into the text to draw.
 */
#include "uiframework/CreditsMotion.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

CreditsScene CreditsSceneFor(bool alt, bool shift, int hour)
{
    if (!alt)
        return CreditsTicker;
    // Hour 17 counts as day up to 17:59.
    bool day = hour >= 8 && hour <= 17;
    if (shift)
        day = !day;
    return day ? CreditsDay : CreditsNight;
}

// From -4 to 4 nothing moves; 12 gives one pixel, 25 and more give two.
int CreditsMoveFor(int velocity)
{
    if (velocity >= 25)
        return -2;
    if (velocity >= 5)
        return -1;
    if (velocity <= -25)
        return 2;
    if (velocity <= -5)
        return 1;
    return 0;
}

int ClampCreditsVelocity(int velocity)
{
    return std::clamp(velocity, -CreditsVelocityLimit, CreditsVelocityLimit);
}

void CreditsTickerQueue::Refill(int nameCount)
{
    if (nameCount <= 0)
        return;
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i] >= 0)
            continue;
        int previous = i > 0 ? places[i - 1] : -1;
        if (!randomOrder) {
            places[i] = previous < 0 ? 0 : (previous + 1) % nameCount;
            continue;
        }
        auto unlike = [&](int name) {
            // A single name has nothing unlike it, so without this the loop below would not end.
            if (nameCount == 1)
                return true;
            if (nameCount <= 10)
                return name != previous;
            // At most seven names stand before this place, so with more than ten there is one left
            // to find.
            return std::find(places.begin(), places.begin() + long(i), name) == places.begin() + long(i);
        };
        int name = 0;
        do
            name = std::rand() % nameCount;
        while (!unlike(name));
        places[i] = name;
    }
}

void CreditsTickerQueue::Advance()
{
    places.erase(places.begin());
    places.push_back(-1);
}

void CreditsTickerQueue::RestartAt(int name)
{
    std::fill(places.begin(), places.end(), -1);
    places[0] = name;
    randomOrder = false;
}

std::string CreditsTickerLine(const CreditsTickerQueue& queue, const CreditsNames& names)
{
    std::string line;
    for (int name : queue.places)
        if (name >= 0)
            line += "    " + names.Line(name);
    // The cut can fall inside a name.
    if (line.size() > size_t(CreditsTickerLineLimit))
        line.resize(CreditsTickerLineLimit);
    return line;
}

int CreditsNameFromLetter(const CreditsNames& names, char letter)
{
    int wanted = std::toupper(static_cast<unsigned char>(letter));
    if (wanted < 'A' || wanted > 'Z')
        return -1;
    // A letter without names leads to the next one that has some: D finds the first name with E.
    for (int i = 0; i < names.count; ++i) {
        std::string line = names.Line(i);
        if (!line.empty() && std::toupper(static_cast<unsigned char>(line[0])) >= wanted)
            return i;
    }
    return -1;
}
