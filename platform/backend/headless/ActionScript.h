// PLATFORM_SCRIPT: a plain-text script of actions that the headless backend plays against the
// program each time the program waits for input. One action a line; `#` starts a comment.
//   advance MS            let MS milliseconds of the virtual clock pass (timers fire on the way)
//   key [ctrl+|shift+|alt+]NAME   press and release a key (F5, S, Enter, Esc, Left, Space ...)
//   type TEXT             type the characters of the rest of the line
//   mouse move|down|up|rdown|rup|dblclk X Y   a mouse event at screen point (X, Y)
//   drag X1 Y1 X2 Y2      press the left button at (X1, Y1), move to (X2, Y2), release
//   answer ID             the next message box answers ID (IDOK, IDYES, 6 ...); a modal dialog box
//                         that is active when the program next waits ends with it
//   snapshot FILE         write the screen as a PNG file
//   wait-idle             nothing more than waiting until the program is idle
//   quit                  post WM_QUIT; the end of the script does the same
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace platform {

class HeadlessBackend;

struct ScriptAction {
    enum class Kind { Advance, Key, Type, Mouse, Drag, Answer, Snapshot, WaitIdle, Quit };
    Kind kind = Kind::WaitIdle;
    int line = 0;
    std::string text; // Type: the characters; Snapshot: the file
    std::vector<UINT> keys; // Key: modifiers, then the key
    UINT message = 0; // Mouse
    int values[4] {}; // Advance: ms; Mouse: x, y; Drag: x1, y1, x2, y2; Answer: the id
};

// The actions of a script text, or the message naming the first line that is not one.
struct ParsedScript {
    std::vector<ScriptAction> actions;
    std::string error;
};
ParsedScript ParseActionScript(const std::string& text, const std::string& name);

class ActionScript {
public:
    explicit ActionScript(std::vector<ScriptAction> actions);
    // Plays on from the program's wait; FALSE once the script has ended and the backend waits as
    // it would without one.
    bool Step(HeadlessBackend& backend, DWORD timeoutMs);
    bool Ended() const { return m_ended; }

private:
    void Run(HeadlessBackend& backend, const ScriptAction& action);

    std::vector<ScriptAction> m_actions;
    size_t m_next = 0;
    uint64_t m_advanceLeft = 0;
    bool m_advancing = false;
    bool m_ended = false;
};

// The script PLATFORM_SCRIPT names, or none. A script that cannot be read or parsed stops the
// program with a message naming the file and the line.
std::optional<ActionScript> ActionScriptFromEnvironment();

} // namespace platform
