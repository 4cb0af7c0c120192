/*
 * Holds one constant table that gives, for each window class, its name, a function to register it
 * and one to unregister it. The lambdas bring the controls' differing functions to one signature:
 * registration becomes a BOOL, the result of unregistering is dropped, and an instance the control
 * does not take is ignored. Nothing is registered here; that happens when a caller runs the
 * entries.
 */
#include "uiframework/ControlClasses.h"

#include "uiframework/ArcballClass.h"
#include "uiframework/CircleControl.h"
#include "uiframework/MoreButton.h"
#include "uiframework/Numbox.h"
#include "uiframework/ScrollSlider.h"
#include "uiframework/SliderControl.h"
#include "uiframework/TabControl.h"
#include "uiframework/UnitNumBox.h"

namespace {

// One line per control, in registration order: PLM60_TabCtl, PLM60_MoreBtn, PLM60_UnitNumBox,
// PLM60_Slider, PLM60_ScrollSlider, PLM60_Circle, PLM60_Arcball.
const LibControlClass g_classes[] = {
    { "PLM60_TabCtl", RegisterTabCtlClass, [](HINSTANCE instance) { UnregisterTabCtlClass(instance); } },
    { "PLM60_MoreBtn", [](HINSTANCE instance) -> BOOL { return RegisterMoreBtnClass(instance) != 0; },
        [](HINSTANCE instance) { UnregisterMoreBtnClass(instance); } },
    { "PLM60_UnitNumBox", [](HINSTANCE instance) -> BOOL { return RegisterUnitNumBoxClass(instance) != 0; },
        [](HINSTANCE instance) { UnregisterUnitNumBoxClass(instance); } },
    { "PLM60_Slider", [](HINSTANCE instance) -> BOOL { return RegisterSliderClass(instance) != 0; },
        [](HINSTANCE instance) { UnregisterSliderClass(instance); } },
    { "PLM60_ScrollSlider", RegisterScrollSliderClass,
        [](HINSTANCE instance) { UnregisterScrollSliderClass(instance); } },
    { "PLM60_Circle", RegisterCircleClass, [](HINSTANCE instance) { UnregisterCircleClass(instance); } },
    { "PLM60_Arcball", [](HINSTANCE) -> BOOL { return RegisterArcballClass() != 0; },
        [](HINSTANCE) { UnregisterArcballClass(); } },
    // The class of the arcball's angle boxes, after the seven.
    { "PLM60_Numbox", [](HINSTANCE) -> BOOL { return RegisterNumboxClass() != 0; },
        [](HINSTANCE) { UnregisterNumboxClass(); } },
    { nullptr, nullptr, nullptr },
};

} // namespace

// The table has no count: walk it until the row whose name is null, and do not call that row's
// functions, which are null too. It is static, so the pointer stays valid and is not freed.
const LibControlClass* FrameworkControlClasses()
{
    return g_classes;
}
