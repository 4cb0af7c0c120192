// Stop requests from the host: SIGINT (Ctrl+C in the terminal) and SIGTERM. A program that asks
// for them gets, at its next look at the message queue, a close message for its active window (or
// for every visible top-level window, or a quit message when it has none); when that window is a
// dialog box, the window active after it gets one in turn. A second signal before the first is
// delivered ends the process as the signal's default does.
#pragma once

namespace platform {

void InstallStopSignals();
// A signal came and has not been delivered yet; waits end early when it is set.
bool StopRequested();
// Posts what a pending request asks for; nothing without one.
void DeliverStopRequest();

} // namespace platform
