/*
 * Tests how UnitFormatValue writes a value for a given unit, number of decimals and locale. Cases
 * state the value as shown in the unit, and ExpectFormats turns it into the internal value first,
 * so both conversions are checked together. After a locale setting changes, UnitLoadLocale has to
 * run before the next formatting.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/Locale.h"
#include "platform/testing/Testing.h"
#include "utilities/units.h"

namespace {

// The locale of the cases: "." decimal separator, "," list separator, "-" negative sign, leading
// zeros shown.
class UnitFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetLocaleInfo();
        ASSERT_TRUE(UnitLoadLocale());
    }
    // Resets and loads again, so that separators changed by a test don't reach the next one.
    void TearDown() override
    {
        platform::ResetLocaleInfo();
        UnitLoadLocale();
    }
};

struct FormatCase {
    double shown; // in the unit
    UnitType unit;
    int decimals;
    const char* text;
};

void ExpectFormats(std::initializer_list<FormatCase> cases)
{
    for (const auto& c : cases) {
        LPCSTR text = UnitFormatValue(UnitToInternal(c.unit, 0, c.shown), c.unit, 0, c.decimals);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text) << c.shown << " in unit " << c.unit << ", " << c.decimals << " decimals";
    }
}

} // namespace

TEST_F(UnitFormatTest, TwoPartUnitsShowTwelfths)
{
    // The fraction is counted in twelfths: 0.5 * 12 = 6. For 2.99 it is 11.88, which rounds to 12
    // and carries into the whole part as "3,0".
    ExpectFormats({
        { 2.5, 3, 0, "2,6" },
        { 2.99, 3, 0, "3,0" },
        { -2.5, 3, 0, "-2,6" },
        { 0, 3, 0, "0,0" },
        { 1.25, 12, 0, "1,3" },
    });
}

TEST_F(UnitFormatTest, DecimalUnits)
{
    // A value that comes out as zero loses its minus sign, as -0.0001 and -0.7 show.
    ExpectFormats({
        { -0.0001, 1, 3, "0.000" },
        { 1.25, 1, 2, "1.25" },
        { 2.7, 1, 0, "2.70000" }, // 0 decimals means the unit's default, 5 for inches
        { 2.7, 1, 10000, "2" }, // 10000 means none: truncated, not rounded
        { -2.7, 1, 10000, "-2" },
        { -0.7, 1, 10000, "0" },
        { 1.9996, 2, 3, "2.000" },
        { -1.5, 2, 1, "-1.5" },
        { 12.5, 11, 0, "12" }, // degrees: no decimals by default
        { 3, 0, 0, "3.000" },
    });
}

TEST_F(UnitFormatTest, RoundedUnits)
{
    // Halves go upward, so -1.5 gives -1 and 12.5 gives 13. The 3 decimals asked for 12.4 have no
    // effect.
    ExpectFormats({
        { 12.5, 6, 0, "13" },
        { 12.4, 6, 3, "12" },
        { -0.5, 6, 0, "0" },
        { -1.5, 16, 0, "-1" },
        { -2.6, 22, 0, "-3" },
    });
}

TEST_F(UnitFormatTest, LeadingZeroAndSeparatorsFromTheLocale)
{
    platform::SetLocaleInfoValue(LOCALE_ILZERO, "0");
    ASSERT_TRUE(UnitLoadLocale());
    ExpectFormats({ { 0.5, 1, 2, ".50" }, { -0.5, 1, 2, "-.50" }, { 1.5, 1, 2, "1.50" } });
    platform::SetLocaleInfoValue(LOCALE_SDECIMAL, ",");
    platform::SetLocaleInfoValue(LOCALE_SLIST, ";");
    platform::SetLocaleInfoValue(LOCALE_SNEGATIVESIGN, "~");
    ASSERT_TRUE(UnitLoadLocale());
    // Decimal units use the decimal separator, two-part units the list separator.
    ExpectFormats({ { -1.5, 1, 2, "~1,50" }, { -2.5, 3, 0, "~2;6" } });
}

TEST_F(UnitFormatTest, FormattedTextParsesBack)
{
    for (UnitType unit : { 1, 2, 3, 4, 5, 12, 13, 6 })
        for (double shown : { 0.0, 1.5, -1.5, 12.25, -0.25 }) {
            std::string text = UnitFormatValue(UnitToInternal(unit, 0, shown), unit, 0, 0);
            double parsed = 0;
            // Only acceptance is checked, since the text may be rounded: 12.25 in unit 6 is
            // written as "12".
            EXPECT_TRUE(UnitParse(text.c_str(), unit, &parsed)) << text << " in unit " << unit;
        }
}

TEST_F(UnitFormatTest, HugeValuesStayInTheBuffer)
{
    // Written out, 1e300 has 301 digits before the decimal separator.
    LPCSTR text = UnitFormatValue(1e300, 0, 0, 18);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(std::string(text).size(), 300u);
}

TEST_F(UnitFormatTest, InvalidUnitsLeaveTheTextAsItWas)
{
    // Copied, because the next call returns its text in the same buffer.
    std::string before = UnitFormatValue(254000, 1, 0, 2);
    EXPECT_STREQ(UnitFormatValue(1, 23, 0, 0), before.c_str());
}
