/*
 * Checks the parts behind the credits without opening the screen: decoding and handing over the
 * name list, choosing the scene, turning velocity into movement, and filling and writing out the
 * ticker. Scrambled and SignedSum make input that UnscrambleCreditsList accepts, and the ticker
 * and letter tests get their names through that same decoder. Where the key doesn't matter it is
 * 0, which leaves the text as it is.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/testing/Testing.h"
#include "uiframework/AboutBox.h"
#include "uiframework/CreditsList.h"
#include "uiframework/CreditsMotion.h"
#include "uiframework/CreditsScreen.h"
#include "uiframework/FrameworkIds.h"
#include "utilities/display.h"

namespace {

using namespace ui_test;

// XOR undoes itself, so the same key scrambles and unscrambles: 'A' (0x41) with 0x5C gives 0x1D,
// and 0x1D with 0x5C gives 'A' again.
std::vector<unsigned char> Scrambled(const std::string& text, unsigned char key)
{
    std::vector<unsigned char> blob;
    for (char c : text)
        blob.push_back(static_cast<unsigned char>(c ^ key));
    return blob;
}

// The explicit signed char keeps the sum the same whether plain char is signed or not: 0xE9 adds
// -23, not 233. The total wraps at 16 bits.
uint16_t SignedSum(const std::string& text)
{
    uint16_t sum = 0;
    for (char c : text)
        sum = uint16_t(sum + static_cast<signed char>(c));
    return sum;
}

TEST(CreditsList, UnscramblesAListWhoseSumMatchesAndBuildsItsLineStarts)
{
    // A byte above 127 counts as negative.
    const std::string text = "Ann\nB\xe9o\n\nCy";
    std::vector<unsigned char> blob = Scrambled(text, 0x5C);
    CreditsNames names;
    ASSERT_TRUE(UnscrambleCreditsList(blob.data(), blob.size(), 0x5C, SignedSum(text), names));
    EXPECT_EQ(names.count, 4);
    EXPECT_EQ(names.offsets, (std::vector<uint16_t> { 0, 4, 8, 9, 12 }));
    EXPECT_EQ(names.text.back(), '\0');
    EXPECT_EQ(names.Line(1), "B\xe9o");
    EXPECT_EQ(names.Line(2), "");
    EXPECT_EQ(names.Line(3), "Cy");

    struct Case {
        const char* what;
        size_t changed; // the byte changed, or npos
        unsigned char key;
        uint16_t sumDelta;
    };
    // Each case moves the sum by one. Key 0x5D flips the lowest bit of each decoded byte, and for
    // this text the rises and falls add up to +1.
    const Case refused[] = {
        { "one byte changed", 5, 0x5C, 0 },
        { "another key", std::string::npos, 0x5D, 0 },
        { "another sum", std::string::npos, 0x5C, 1 },
    };
    for (const Case& c : refused) {
        std::vector<unsigned char> bad = blob;
        if (c.changed != std::string::npos)
            bad[c.changed] ^= 0x01;
        EXPECT_FALSE(UnscrambleCreditsList(
            bad.data(), bad.size(), c.key, uint16_t(SignedSum(text) + c.sumDelta), names))
            << c.what;
        // names still holds the good list when the first case runs, so a refusal has to empty the
        // result and not just leave it alone.
        EXPECT_EQ(names.count, 0) << c.what;
        EXPECT_TRUE(names.text.empty()) << c.what;
    }
}

TEST(CreditsList, TheProgramsOwnListPreparesAndIsHandedOverOnce)
{
    ASSERT_EQ(PrepareCreditsList(), 1);
    CreditsNames names = TakeCreditsList();
    EXPECT_GT(names.count, 10);
    for (int i = 0; i < names.count; ++i)
        EXPECT_FALSE(names.Line(i).empty()) << i;
    // Taking the list empties the store, so a second take without a new preparation gets no names.
    EXPECT_EQ(TakeCreditsList().count, 0);
}

TEST(CreditsMotion, TheSceneFollowsAltShiftAndTheLocalHour)
{
    struct Case {
        bool alt, shift;
        int hour;
        CreditsScene scene;
    };
    // Day runs from 8 up to and including 17. Shift swaps day and night but has no effect without
    // Alt.
    const Case cases[] = {
        { true, false, 7, CreditsNight }, // 07:59
        { true, false, 8, CreditsDay },
        { true, false, 17, CreditsDay },
        { true, false, 18, CreditsNight },
        { true, false, 0, CreditsNight },
        { true, true, 7, CreditsDay },
        { true, true, 8, CreditsNight },
        { false, false, 12, CreditsTicker },
        { false, true, 3, CreditsTicker },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreditsSceneFor(c.alt, c.shift, c.hour), c.scene) << c.alt << c.shift << " " << c.hour;
}

TEST(CreditsMotion, AVelocityMovesByUpToTwoPixelsAgainstItsSign)
{
    // Both sides of each threshold: below 5 there is no movement, from 5 to 24 one pixel, from 25
    // two.
    const std::pair<int, int> cases[] = { { 30, -2 }, { 25, -2 }, { 24, -1 }, { 5, -1 }, { 4, 0 }, { 0, 0 },
        { -4, 0 }, { -5, 1 }, { -24, 1 }, { -25, 2 }, { -30, 2 } };
    for (auto [velocity, move] : cases)
        EXPECT_EQ(CreditsMoveFor(velocity), move) << velocity;
    EXPECT_EQ(ClampCreditsVelocity(31), 30);
    EXPECT_EQ(ClampCreditsVelocity(-40), -30);
    EXPECT_EQ(ClampCreditsVelocity(-7), -7);
}

// The separator goes between lines, so the text has no trailing newline, which would count as one
// more, empty name.
void AddLine(std::string& text, const std::string& line)
{
    if (!text.empty())
        text.push_back('\n');
    text.append(line);
}

// Gives "Aname", "Bname" and so on: sorted, distinct and five characters each, which the length
// checks rely on. The letters run out after 26.
CreditsNames NamesOf(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        AddLine(text, std::string(1, char('A' + i)) + "name");
    std::vector<unsigned char> blob = Scrambled(text, 0);
    CreditsNames names;
    UnscrambleCreditsList(blob.data(), blob.size(), 0, SignedSum(text), names);
    return names;
}

TEST(CreditsMotion, TheTickerRefillsWithoutRepeatsInRandomOrderAndWrapsInListOrder)
{
    std::srand(7);
    for (int round = 0; round < 50; ++round) {
        // More than ten names: no name twice in the line.
        CreditsTickerQueue many;
        many.Refill(12);
        EXPECT_EQ(std::set<int>(many.places.begin(), many.places.end()).size(), many.places.size());
        // Ten or fewer: never the one before.
        CreditsTickerQueue few;
        few.Refill(3);
        for (size_t i = 1; i < few.places.size(); ++i)
            EXPECT_NE(few.places[i], few.places[i - 1]);
        // After the first leaves, the empty place at the end is filled by the same rule.
        few.Advance();
        // Advance drops the first place, moves the others up and marks the free one at the end
        // with -1, the value Refill looks for.
        EXPECT_EQ(few.places.back(), -1);
        few.Refill(3);
        EXPECT_NE(few.places.back(), few.places[few.places.size() - 2]);
    }
    CreditsTickerQueue ordered;
    ordered.RestartAt(2);
    ordered.Refill(4);
    // After RestartAt the eight places follow list order and wrap after the last name, so with
    // four names the repeats are expected.
    EXPECT_EQ(ordered.places, (std::vector<int> { 2, 3, 0, 1, 2, 3, 0, 1 }));
}

TEST(CreditsMotion, TheTickerLineHasFourSpacesBeforeEveryNameAndAtMostAHundredCharacters)
{
    CreditsNames names = NamesOf(3);
    CreditsTickerQueue queue;
    queue.places = { 0, 2, -1, -1, -1, -1, -1, -1 };
    EXPECT_EQ(CreditsTickerLine(queue, names), "    Aname    Cname");
    CreditsNames longNames = NamesOf(12);
    queue.places = { 0, 1, 2, 3, 4, 5, 6, 7 };
    std::string line = CreditsTickerLine(queue, longNames);
    // Eight names of 5 characters, each after 4 spaces: 8 * 9 = 72, below the limit.
    EXPECT_EQ(line.size(), 8u * 9u);
    std::string text;
    for (int i = 0; i < 12; ++i)
        AddLine(text, std::string(1, char('A' + i)) + std::string(20, 'x'));
    std::vector<unsigned char> blob = Scrambled(text, 0);
    UnscrambleCreditsList(blob.data(), blob.size(), 0, SignedSum(text), longNames);
    // With 21-character names the full line would be 8 * 25 = 200, so it is cut to 100.
    EXPECT_EQ(CreditsTickerLine(queue, longNames).size(), 100u);
}

TEST(CreditsMotion, ALetterFindsTheFirstNameNotBeforeIt)
{
    std::vector<unsigned char> blob = Scrambled("Ada\nBen\nMira\nNils\nwen", 0);
    CreditsNames names;
    UnscrambleCreditsList(blob.data(), blob.size(), 0, SignedSum("Ada\nBen\nMira\nNils\nwen"), names);
    // The search ignores case and needs a sorted list. 'C' has no name and falls to Mira at 2, 'O'
    // to wen at 4; 'X' is past the last name and '5' is no letter, so both give -1.
    const std::pair<char, int> cases[] = { { 'A', 0 }, { 'b', 1 }, { 'C', 2 }, { 'M', 2 }, { 'n', 3 },
        { 'O', 4 }, { 'W', 4 }, { 'X', -1 }, { '5', -1 } };
    for (auto [letter, name] : cases)
        EXPECT_EQ(CreditsNameFromLetter(names, letter), name) << letter;
}

} // namespace
