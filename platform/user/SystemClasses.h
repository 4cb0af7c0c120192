// Classes of the windows the window manager makes itself: popup menus and message boxes.
#pragma once

namespace platform {

void RegisterMenuClass();
void RegisterMessageBoxClass();

} // namespace platform
