// Classes of the windows the window manager makes itself: popup menus, message boxes, dialogs and
// the standard controls.
#pragma once

namespace platform {

void RegisterMenuClass();
void RegisterMessageBoxClass();
void RegisterStaticClass();
void RegisterButtonClass();
void RegisterEditClass();
void RegisterDialogClass();
void RegisterListBoxClass();
void RegisterComboBoxClasses();
void RegisterMdiClientClass();

} // namespace platform
