/*
 * Tests the global atom table: reference counts, reuse of numbers, integer atoms and the limits on
 * names. The table outlives a single test, so the tests delete the string atoms they add and leave
 * nothing behind for the next one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/LastError.h"
#include "platform/kernel/Atom.h"

namespace {

// Builds the string from the returned length, so a failed lookup gives an empty string. The 300
// bytes hold the longest name, 255 characters, and its terminator.
std::string NameOf(ATOM atom)
{
    char buffer[300];
    UINT length = GlobalGetAtomName(atom, buffer, sizeof buffer);
    return std::string(buffer, length);
}

} // namespace

TEST(AtomTest, StringAtomsAreCountedAndFoundWithoutRegardToCase)
{
    ATOM atom = GlobalAddAtom("Script Error");
    ASSERT_GE(atom, MAXINTATOM);
    EXPECT_EQ(GlobalAddAtom("SCRIPT ERROR"), atom);
    EXPECT_EQ(GlobalFindAtom("script error"), atom);
    // The name keeps the spelling of its first add.
    EXPECT_EQ(NameOf(atom), "Script Error");

    // GlobalDeleteAtom answers 0 on success and the atom itself on failure. Two adds need two
    // deletes before the name disappears.
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtom("Script Error"), atom); // one reference left
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    SetLastError(0);
    EXPECT_EQ(GlobalFindAtom("Script Error"), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GlobalDeleteAtom(atom), atom); // unknown now
    EXPECT_EQ(GlobalGetAtomName(atom, nullptr, 0), 0u);
    char buffer[8];
    EXPECT_EQ(GlobalGetAtomName(atom, buffer, sizeof buffer), 0u);
}

TEST(AtomTest, FreedNumbersAreUsedAgain)
{
    ATOM first = GlobalAddAtom("first");
    ATOM second = GlobalAddAtom("second");
    EXPECT_NE(first, second);
    GlobalDeleteAtom(first);
    // The new name takes the freed number although second is still in use.
    EXPECT_EQ(GlobalAddAtom("third"), first);
    GlobalDeleteAtom(first);
    GlobalDeleteAtom(second);
}

// Numbers from 1 to 0xBFFF (49151) are integer atoms, given either as a pointer-sized value or as
// "#" and decimal digits; 0 and 0xC000 (49152) upwards are refused. They need no entry in the
// table, so finding one works without an add and deleting one succeeds.
TEST(AtomTest, IntegerAtomsStandForThemselves)
{
    struct Case {
        LPCSTR name;
        ATOM expected;
    } cases[] = {
        { MAKEINTATOM(123), 123 },
        { "#123", 123 },
        { "#000045", 45 },
        { "#49151", 0xBFFF },
        { MAKEINTATOM(0), 0 },
        { MAKEINTATOM(0xC000), 0 },
        { "#0", 0 },
        { "#49152", 0 },
        { "#99999999999", 0 },
    };
    for (const auto& c : cases) {
        // An integer atom is a number in a pointer's place, so it must not be read as a string.
        SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::to_string(ULONG_PTR(c.name)) : std::string(c.name));
        EXPECT_EQ(GlobalAddAtom(c.name), c.expected);
        EXPECT_EQ(GlobalFindAtom(c.name), c.expected);
    }
    EXPECT_EQ(NameOf(123), "#123");
    EXPECT_EQ(GlobalDeleteAtom(123), 0);
    // "#12x" is an ordinary name.
    ATOM named = GlobalAddAtom("#12x");
    EXPECT_GE(named, MAXINTATOM);
    GlobalDeleteAtom(named);
}

TEST(AtomTest, NamesUpTo255CharactersAndTruncatedReads)
{
    std::string longest(255, 'a');
    ATOM atom = GlobalAddAtom(longest.c_str());
    ASSERT_NE(atom, 0);
    EXPECT_EQ(NameOf(atom), longest);
    SetLastError(0);
    EXPECT_EQ(GlobalAddAtom(std::string(256, 'b').c_str()), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GlobalAddAtom(""), 0);

    char buffer[5];
    // Five bytes hold four characters and the terminator; the answer counts only the characters.
    EXPECT_EQ(GlobalGetAtomName(atom, buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "aaaa");
    GlobalDeleteAtom(atom);
}
