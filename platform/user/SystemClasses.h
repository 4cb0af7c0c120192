// Classes of the windows the window manager makes itself: popup menus, message boxes and the
// standard controls.
#pragma once

namespace platform {

void RegisterMenuClass();
void RegisterMessageBoxClass();
void RegisterStaticClass();
void RegisterListBoxClass();
void RegisterComboBoxClasses();

} // namespace platform
