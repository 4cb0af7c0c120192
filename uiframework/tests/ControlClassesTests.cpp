/*
 * Walks the framework's table of control classes, compares the names and their order with a fixed
 * list, and then asks Windows for each class to show that it was registered under the expected
 * instance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/win32.h"
#include "uiframework/ControlClasses.h"
#include "utilities/uiservices.h"

using ControlClassesTest = ui_test::ControlTest;

TEST_F(ControlClassesTest, TheLibrarysStartRegistersEveryControlInOrder)
{
    std::vector<std::string> names;
    // The table has no count; an entry with a null Register ends it.
    for (const LibControlClass* c = FrameworkControlClasses(); c->Register; ++c)
        names.push_back(c->name);
    const std::vector<std::string> expected = { "PLM60_TabCtl", "PLM60_MoreBtn", "PLM60_UnitNumBox",
        "PLM60_Slider", "PLM60_ScrollSlider", "PLM60_Circle", "PLM60_Arcball", "PLM60_Numbox" };
    EXPECT_EQ(names, expected);
    // Three under the window-class instance, the others under the resource instance.
    for (const std::string& name : names) {
        // The lookup names the owning instance as well as the class, so a control moved to the
        // other instance must be moved here too.
        const bool classInstance
            = name == "PLM60_TabCtl" || name == "PLM60_ScrollSlider" || name == "PLM60_Circle";
        WNDCLASS wc {};
        EXPECT_TRUE(
            GetClassInfo(classInstance ? LibGetClassInstance() : LibGetResourceInstance(), name.c_str(), &wc))
            << name;
    }
}
