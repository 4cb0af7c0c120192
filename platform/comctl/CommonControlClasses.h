// The window classes of the common controls, registered once by InitCommonControls.
#pragma once

namespace platform {

void RegisterToolTipClass();
void RegisterTabControlClass();
void RegisterListViewClass();
void RegisterTrackbarClass();

} // namespace platform
