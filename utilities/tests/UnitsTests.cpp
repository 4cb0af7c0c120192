/*
 * Checks the unit table through its public functions: conversion to and from internal units, step
 * sizes, names, choice lists and the decoding of control styles. Lengths meet in one internal
 * scale of 254000 to the inch. Codes without a scale either pass values through or give 0. The
 * expected numbers are literal, so a change to the table has to be repeated here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "utilities/units.h"

TEST(UnitConversion, ScalesByTheUnitsFactors)
{
    // Many rows describe the same inch: 72 of unit 4, 2.54 of unit 5 and 100 of unit 18 all come
    // to 254000. Unit 7 is twelve of them, 3.048e6.
    struct Case {
        UnitType unit;
        double value;
        double internal;
    } cases[] = {
        { 1, 1, 254000 },
        { 2, 1, 10000 },
        { 3, 1, 254000.0 / 6 },
        { 4, 72, 254000 },
        { 5, 2.54, 254000 },
        { 7, 1, 3.048e6 },
        { 8, 1, 1.609344e10 },
        { 9, 1, 1e7 },
        { 10, 1, 1e10 },
        { 12, 1, 45118.7 },
        { 13, 1, 3759.2 },
        { 14, 14, 254000 },
        { 15, 10, 254000 },
        { 17, 10, 254000 },
        { 18, 100, 254000 },
        { 19, 1000, 254000 },
    };
    for (const auto& c : cases) {
        // The tolerance is relative, as the expected values run from thousands to 1e10.
        EXPECT_NEAR(UnitToInternal(c.unit, 0, c.value), c.internal, c.internal * 1e-12) << "unit " << c.unit;
        EXPECT_NEAR(UnitFromInternal(c.unit, 0, c.internal), c.value, c.value * 1e-12) << "unit " << c.unit;
    }
}

TEST(UnitConversion, UnscaledNoneAndInvalidCodes)
{
    for (UnitType unit : { 0, 11, 16, 21, 22 }) {
        EXPECT_EQ(UnitToInternal(unit, 0, 12.5), 12.5) << unit;
        EXPECT_EQ(UnitFromInternal(unit, 0, 12.5), 12.5) << unit;
    }
    // These codes convert to 0 and not to the value itself. Unit 20 is among them although it has
    // steps of its own in the test further down.
    for (UnitType unit : { 20, 23, 100, -1 }) {
        EXPECT_EQ(UnitToInternal(unit, 0, 12.5), 0) << unit;
        EXPECT_EQ(UnitFromInternal(unit, 0, 12.5), 0) << unit;
    }
}

TEST(UnitConversion, PixelsGoThroughTheResolution)
{
    // 11811024 pixels per 1e10 internal units (300 pixels per inch) when no resolution is given.
    EXPECT_DOUBLE_EQ(UnitToInternal(6, 0, 1), 1 / (11811024 * 1e-10));
    EXPECT_NEAR(UnitToInternal(6, 0, 1), 846.6666, 1e-4);
    // A resolution as tiny as 1e-6 counts as none given, so the default applies.
    EXPECT_DOUBLE_EQ(UnitToInternal(6, 1e-6, 300), UnitToInternal(6, 0, 300));
    // 100 pixels per inch: 100 / 254000 pixels per internal unit.
    double resolution = 100 / 254000.0 * 1e10;
    EXPECT_NEAR(UnitToInternal(6, resolution, 100), 254000, 1e-6);
    EXPECT_NEAR(UnitFromInternal(6, resolution, 254000), 100, 1e-9);
}

TEST(UnitSteps, TakeTheTablesStepsNegatedDownward)
{
    struct Case {
        UnitType unit;
        // Compared exactly below, so 0.05000000074505806 stands for 0.05 held in single precision
        // and widened to double.
        double steps[3];
    } cases[] = {
        { 0, { 1, 1, 1 } },
        { 1, { 0.01, 0.05000000074505806, 0.1 } },
        { 3, { 0.1, 0.5, 1 } },
        { 6, { 1, 2, 5 } },
        { 10, { 1, 2, 5 } },
        { 12, { 0.08333, 0.5, 1 } },
        { 18, { 0.01, 0.1, 1 } },
        { 19, { 0.001, 0.1, 1 } },
        { 20, { 0.001, 0.1, 1 } },
        { 22, { 1, 2, 5 } },
    };
    for (const auto& c : cases)
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(UnitGetStepFactor(c.unit, i, TRUE), c.steps[i]) << c.unit << " step " << i;
            EXPECT_EQ(UnitGetStepFactor(c.unit, i, FALSE), -c.steps[i]) << c.unit << " step " << i;
        }
    // A unit code past the table, or a step index outside 0 to 2, gives 0.
    EXPECT_EQ(UnitGetStepFactor(23, 0, TRUE), 0);
    EXPECT_EQ(UnitGetStepFactor(1, 3, TRUE), 0);
    EXPECT_EQ(UnitGetStepFactor(1, -1, TRUE), 0);
}

TEST(UnitSteps, StepValueWorksInTheShownUnit)
{
    // The value stays in internal units across the calls, while the step is counted in the shown
    // unit: 0.3 inch adds 76200.
    double value = 254000; // 1 inch
    UnitStepValue(1, &value, 2, 3, TRUE, 0, 1); // 3 steps of 0.1 inch
    EXPECT_NEAR(value, 1.3 * 254000, 1e-6);
    UnitStepValue(1, &value, 0, 2, FALSE, 0, 5); // 2 x 5 steps of 0.01 inch down
    EXPECT_NEAR(value, 1.2 * 254000, 1e-6);
    double pixels = UnitToInternal(6, 0, 10);
    UnitStepValue(6, &pixels, 2, 1, TRUE, 0, 1);
    EXPECT_NEAR(UnitFromInternal(6, 0, pixels), 15, 1e-9);
}

TEST(UnitNames, LoadTheFormAskedFor)
{
    EXPECT_STREQ(UnitGetName(1, 1), "in");
    EXPECT_STREQ(UnitGetName(1, 2), "inch");
    EXPECT_STREQ(UnitGetName(1, 4), "inches");
    EXPECT_STREQ(UnitGetName(1, 1 | 4), "in") << "bit 1 comes first";
    // With both bits set the plural wins; bit 2 gives the singular when it stands without bit 4.
    EXPECT_STREQ(UnitGetName(1, 2 | 4), "inches") << "then bit 4";
    EXPECT_STREQ(UnitGetName(1, 0), "");
    EXPECT_STREQ(UnitGetName(15, 2), "tenth");
    EXPECT_STREQ(UnitGetName(16, 1), "");
    EXPECT_STREQ(UnitGetName(-1, 1), "");
    char name[16];
    // The answer counts the terminating zero: "pc" gives 3 and an empty name gives 1.
    EXPECT_EQ(UnitCopyName(3, name), 3);
    EXPECT_STREQ(name, "pc");
    EXPECT_EQ(UnitCopyName(21, name), 1);
    EXPECT_STREQ(name, "");
}

TEST(UnitChoiceLists, FirstFlagBitWins)
{
    auto list = [](int flags) {
        std::vector<int> units;
        const int* entry = UnitGetChoiceList(flags);
        // A list ends at -1. A null list skips the loop and comes back empty, which is why the
        // null cases are checked directly below.
        for (; entry && *entry != -1; ++entry)
            units.push_back(*entry);
        return units;
    };
    EXPECT_EQ(list(1), (std::vector<int> { 1, 2, 3, 4, 12, 13 }));
    EXPECT_EQ(list(2), (std::vector<int> { 1, 2, 3, 4, 5, 6, 12, 13 }));
    EXPECT_EQ(list(4), (std::vector<int> { 21 }));
    EXPECT_EQ(list(8), (std::vector<int> { 1, 2, 3, 4, 12, 13, 7, 8, 5, 9, 10 }));
    // Bit 2 is tested before bit 8, so the longer list of 8 is not merged in.
    EXPECT_EQ(list(2 | 8), list(2));
    EXPECT_EQ(UnitGetChoiceList(0), nullptr);
    EXPECT_EQ(UnitGetChoiceList(16), nullptr);
}

TEST(UnitStyles, NameTheControlAndTheForm)
{
    // Control bits rank 8, 0x10, 0x20 and form bits rank 1, 2. A style without a form bit falls
    // back to form 4, the plural.
    struct Case {
        int style;
        int kind;
        int form;
    } cases[] = {
        { 8 | 0x10 | 0x20, 8, 4 },
        { 0x10 | 0x20 | 1, 0x10, 1 },
        { 0x20 | 2, 0x20, 2 },
        { 1 | 2, 0, 1 },
        { 0, 0, 4 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnitControlKind(c.style), c.kind) << std::hex << c.style;
        EXPECT_EQ(UnitNameForm(c.style), c.form) << std::hex << c.style;
    }
}
