// The credits screen's rules that need no window: the scene chosen at opening, the sprite's move for
// a velocity, the ticker's queue of names and its line, and the letter jump.
#pragma once

#include <string>
#include <vector>

#include "uiframework/CreditsList.h"

enum CreditsScene { CreditsDay = 0, CreditsNight = 1, CreditsTicker = 2 };

constexpr int CreditsVelocityLimit = 30;
constexpr int CreditsTickerPlaces = 8;
constexpr int CreditsTickerLineLimit = 100;

// With Alt the local hour chooses (8 to 17 day, else night) and Shift swaps the two; without Alt
// the ticker.
CreditsScene CreditsSceneFor(bool alt, bool shift, int hour);

// The pixels a velocity moves per tick: positive velocities move left and up (negative pixels).
int CreditsMoveFor(int velocity);
int ClampCreditsVelocity(int velocity);

// The ticker's names, as indices into the list; -1 marks an empty place.
struct CreditsTickerQueue {
    std::vector<int> places = std::vector<int>(CreditsTickerPlaces, -1);
    bool randomOrder = true;

    // Fills the empty places at the end: in random order with a name unlike every one in the line
    // (more than ten names) or unlike the one before it (ten or fewer), in list order with the name
    // after the one before it.
    void Refill(int nameCount);
    // Drops the first name and moves the rest up.
    void Advance();
    // Restarts with the name first, in list order.
    void RestartAt(int name);
};

// Four spaces before every name, at most the line limit.
std::string CreditsTickerLine(const CreditsTickerQueue& queue, const CreditsNames& names);
// The first name, in list order, whose first character is not before the letter (A to Z, either
// case); -1 when none is.
int CreditsNameFromLetter(const CreditsNames& names, char letter);
