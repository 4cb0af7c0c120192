/*
 * Checks UnitParse against tables of texts, run through ExpectParses once with a result pointer
 * and once with null. The separators and the sign come from locale values that UnitLoadLocale
 * caches for the whole process. The fixture therefore resets and reloads them around each test,
 * and a test that changes the locale must reload before it parses.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/Locale.h"
#include "platform/testing/Testing.h"
#include "utilities/units.h"

namespace {

// The locale of the cases: "." decimal separator, "," list separator, "-" negative sign.
class UnitParseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetLocaleInfo();
        ASSERT_TRUE(UnitLoadLocale());
    }
    void TearDown() override
    {
        // The cached separators outlive the fixture, so they are reloaded after the reset and
        // other tests do not inherit them.
        platform::ResetLocaleInfo();
        UnitLoadLocale();
    }
};

struct ParseCase {
    const char* text;
    bool ok;
    double value;
};

void ExpectParses(UnitType unit, std::initializer_list<ParseCase> cases)
{
    for (const auto& c : cases) {
        // A start value that no case expects, so an accepted text such as "" must really write its
        // 0.
        double value = -12345;
        EXPECT_EQ(UnitParse(c.text, unit, &value) != 0, c.ok) << "unit " << unit << " \"" << c.text << "\"";
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << "unit " << unit << " \"" << c.text << "\"";
        }
        // A null result pointer asks for validation alone and must give the same answer.
        EXPECT_EQ(UnitParse(c.text, unit, nullptr) != 0, c.ok) << "validating \"" << c.text << "\"";
    }
}

} // namespace

TEST_F(UnitParseTest, DecimalUnits)
{
    ExpectParses(1,
        {
            { "", true, 0 },
            { ".5", true, 0.5 },
            { "1.25", true, 1.25 },
            { "-1.25", true, -1.25 },
            { "05", false, 0 },
            { "0.5", true, 0.5 },
            { "0", true, 0 },
            { "1.5x", false, 0 },
            { "1.5 -", true, 1.5 }, // a trailing sign does not change the value
            { "1.5 +  ", true, 1.5 },
            { "-1.5 ", false, 0 },
            { "+2", true, 2 },
            { "- 2", true, -2 },
            { "12", true, 12 },
            { "12 ", true, 12 },
            { "12  ", false, 0 },
            { "1.", true, 1 },
            { "--1", false, 0 },
            { "1,5", false, 0 },
        });
}

TEST_F(UnitParseTest, TwoPartUnitsCountTwelfths)
{
    // The part after the list separator is divided by 12 and carries its own sign: "3,-6" is 3 -
    // 6/12 = 2.5. A leading sign covers both parts: "-3,6" is -(3 + 0.5).
    ExpectParses(3,
        {
            { "3,6", true, 3.5 },
            { "-3,6", true, -3.5 },
            { "3,-6", true, 2.5 },
            { "3,+6", true, 3.5 },
            { "3", true, 3 },
            { "0,6", true, 0.5 },
            { "3.5", false, 0 },
            { "3,6 ", false, 0 },
        });
    ExpectParses(12, { { "1,3", true, 1.25 } });
}

TEST_F(UnitParseTest, WholeNumberUnits)
{
    ExpectParses(6,
        {
            { "12", true, 12 },
            { "-12", true, -12 },
            { "1.5", false, 0 },
            { "0", true, 0 },
            { "07", false, 0 },
            { "12 -", true, 12 },
        });
}

TEST_F(UnitParseTest, WritesTheResultEvenWhenRefused)
{
    double value = 0;
    // The number read before the stray "x" is stored despite the refusal, so a caller has to look
    // at the return value and not at the result.
    EXPECT_FALSE(UnitParse("1.5x", 1, &value));
    EXPECT_DOUBLE_EQ(value, 1.5);
}

TEST_F(UnitParseTest, UsesTheLocaleSeparators)
{
    platform::SetLocaleInfoValue(LOCALE_SDECIMAL, ",");
    platform::SetLocaleInfoValue(LOCALE_SLIST, ";");
    platform::SetLocaleInfoValue(LOCALE_SNEGATIVESIGN, "~");
    // Without this reload the parser would go on using the separators cached in SetUp.
    ASSERT_TRUE(UnitLoadLocale());
    ExpectParses(1, { { "1,25", true, 1.25 }, { "~1,25", true, -1.25 }, { "1.25", false, 0 } });
    ExpectParses(3, { { "3;6", true, 3.5 }, { "3;~6", true, 2.5 } });
}

TEST_F(UnitParseTest, FailsWhenTheLocaleCannotBeReadAtFirstUse)
{
    // Once loaded, the separators stay: changing the locale afterwards changes nothing.
    platform::SetLocaleInfoValue(LOCALE_SDECIMAL, nullptr);
    // UnitLoadLocale reads into local buffers and returns before it copies anything, so the "."
    // loaded in SetUp is still in force below.
    EXPECT_FALSE(UnitLoadLocale());
    double value = 0;
    EXPECT_TRUE(UnitParse("1.5", 1, &value));
    EXPECT_DOUBLE_EQ(value, 1.5);
}
