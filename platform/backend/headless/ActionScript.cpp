/*
 * Turns script text into a list of actions and plays them against the program. Parsing is all or
 * nothing: the first bad line discards the whole list. Playback is paced by the program itself,
 * because the backend calls Step from its wait and a step plays at most one action, so the program
 * gets its turn between two of them. An advance is spread over as many steps as the program's
 * timeouts require. Once the actions run out or a quit is played, the script stays ended.
 */
#include "platform/backend/headless/ActionScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "platform/backend/headless.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/user/DialogState.h"
#include "platform/user/Dialogs.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/InputInternal.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Messages.h"
#include "platform/user/WindowClass.h"
#include "platform/user/WindowMessages.h"

namespace platform {

namespace {

    using Kind = ScriptAction::Kind;

    // Mouse moves of a drag, so the program sees it travel.
    constexpr int DragSteps = 8;

    struct Named {
        const char* name;
        UINT value;
    };

    constexpr Named KeyNames[] = {
        { "enter", VK_RETURN },
        { "return", VK_RETURN },
        { "esc", VK_ESCAPE },
        { "escape", VK_ESCAPE },
        { "tab", VK_TAB },
        { "space", VK_SPACE },
        { "backspace", VK_BACK },
        { "delete", VK_DELETE },
        { "del", VK_DELETE },
        { "insert", VK_INSERT },
        { "ins", VK_INSERT },
        { "home", VK_HOME },
        { "end", VK_END },
        { "pgup", VK_PRIOR },
        { "pageup", VK_PRIOR },
        { "pgdn", VK_NEXT },
        { "pagedown", VK_NEXT },
        { "left", VK_LEFT },
        { "right", VK_RIGHT },
        { "up", VK_UP },
        { "down", VK_DOWN },
        { "pause", VK_PAUSE },
    };
    constexpr Named ModifierNames[] = { { "ctrl", VK_CONTROL }, { "shift", VK_SHIFT }, { "alt", VK_MENU } };
    constexpr Named AnswerNames[] = { { "IDOK", IDOK }, { "IDCANCEL", IDCANCEL }, { "IDABORT", IDABORT },
        { "IDRETRY", IDRETRY }, { "IDIGNORE", IDIGNORE }, { "IDYES", IDYES }, { "IDNO", IDNO } };
    constexpr Named MouseNames[]
        = { { "move", WM_MOUSEMOVE }, { "down", WM_LBUTTONDOWN }, { "up", WM_LBUTTONUP },
              { "rdown", WM_RBUTTONDOWN }, { "rup", WM_RBUTTONUP }, { "dblclk", WM_LBUTTONDBLCLK } };

    // Case does not matter, so "idok" finds IDOK. A name missing from the table gives nullopt,
    // which the parser turns into a rejected line.
    template <size_t N> std::optional<UINT> Lookup(const Named (&table)[N], const std::string& name)
    {
        for (const Named& n : table)
            if (strcasecmp(n.name, name.c_str()) == 0)
                return n.value;
        return std::nullopt;
    }

    // A single letter or digit is its own virtual-key code in upper case, so "s" gives 'S' (0x53).
    // Function keys are computed from their number, and other names come from the table.
    std::optional<UINT> KeyCode(const std::string& name)
    {
        if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
            return UINT(std::toupper(static_cast<unsigned char>(name[0])));
        if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
            char* end = nullptr;
            long n = std::strtol(name.c_str() + 1, &end, 10);
            // The number must reach the end of the name: "F5" gives VK_F1 + 4, while "F25" and
            // "F5x" go on to the table and are not found there.
            if (*end == '\0' && n >= 1 && n <= 24)
                return UINT(VK_F1 + n - 1);
        }
        return Lookup(KeyNames, name);
    }

    std::optional<std::vector<UINT>> KeyChord(const std::string& chord)
    {
        std::vector<UINT> keys;
        size_t start = 0;
        // A plus sign counts as a separator only when something follows it. "ctrl+shift+s" stores
        // two modifiers and leaves start at the "s"; "ctrl+" never enters the loop and is rejected
        // by KeyCode as a whole.
        for (size_t plus; (plus = chord.find('+', start)) != std::string::npos && plus + 1 < chord.size();
             start = plus + 1) {
            auto modifier = Lookup(ModifierNames, chord.substr(start, plus - start));
            if (!modifier)
                return std::nullopt;
            keys.push_back(*modifier);
        }
        auto key = KeyCode(chord.substr(start));
        if (!key)
            return std::nullopt;
        keys.push_back(*key);
        return keys;
    }

    bool Integers(std::istringstream& in, int* values, int count)
    {
        for (int i = 0; i < count; ++i)
            if (!(in >> values[i]))
                return false;
        std::string extra;
        // Anything after the last number makes the line invalid, so "mouse move 1 2 3" is refused
        // instead of being cut short.
        return !(in >> extra);
    }

    // One line as an action; false when it is none.
    bool ParseLine(const std::string& line, ScriptAction& action)
    {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        std::string rest;
        // Only the gap after the verb is skipped here, and only blanks at the end are trimmed
        // below, so spaces inside typed text or a file name survive.
        std::getline(in >> std::ws, rest);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
            rest.pop_back();
        std::istringstream args(rest);
        if (verb == "advance") {
            action.kind = Kind::Advance;
            return Integers(args, action.values, 1) && action.values[0] >= 0;
        }
        if (verb == "key") {
            action.kind = Kind::Key;
            auto keys = KeyChord(rest);
            if (!keys)
                return false;
            action.keys = *keys;
            return true;
        }
        if (verb == "type") {
            action.kind = Kind::Type;
            action.text = rest;
            return !rest.empty();
        }
        if (verb == "mouse") {
            action.kind = Kind::Mouse;
            std::string what;
            args >> what;
            auto message = Lookup(MouseNames, what);
            if (!message)
                return false;
            action.message = *message;
            return Integers(args, action.values, 2);
        }
        if (verb == "drag") {
            action.kind = Kind::Drag;
            return Integers(args, action.values, 4);
        }
        if (verb == "answer") {
            action.kind = Kind::Answer;
            // Names are tried before numbers, so "IDYES" and "6" both store 6. Zero and negative
            // numbers are refused.
            if (auto id = Lookup(AnswerNames, rest)) {
                action.values[0] = int(*id);
                return true;
            }
            return Integers(args, action.values, 1) && action.values[0] > 0;
        }
        if (verb == "snapshot") {
            action.kind = Kind::Snapshot;
            action.text = rest;
            return !rest.empty();
        }
        // An unknown verb is given a kind here too, but the return value rejects it, so the action
        // is never stored.
        action.kind = verb == "quit" ? Kind::Quit : Kind::WaitIdle;
        return (verb == "quit" || verb == "wait-idle") && rest.empty();
    }

    void Mouse(UINT message, int x, int y, WPARAM keys)
    {
        InjectMouse(message, POINT { x, y }, keys);
    }

    // A modal dialog box active while an answer is still queued ends with that answer. A modeless
    // one (a find dialog) is left alone: ending it would only hide it, with its owner still disabled,
    // and the answer stays for the next message box.
    void EndActiveDialog(HeadlessBackend& backend)
    {
        HWND active = GetActiveWindow();
        char name[16] {};
        if (!active || !GetClassName(active, name, int(sizeof name)) || std::string(name) != "#32770")
            return;
        DialogState* state = DialogStateOf(active);
        // A dialog that is already ending must not take another answer, or that answer would be
        // missing for the next box. The queue is touched only after these checks have passed.
        if (!state || !state->modal || state->modal->ended)
            return;
        if (auto answer = backend.TakeMessageBoxAnswer())
            EndDialog(active, *answer);
    }

} // namespace

// Blank lines and comment lines are skipped but still counted, so the reported number matches the
// text. A # later in a line is part of the action, as in "type #1".
ParsedScript ParseActionScript(const std::string& text, const std::string& name)
{
    ParsedScript parsed;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        ScriptAction action {};
        action.line = number;
        if (!ParseLine(line.substr(first), action)) {
            // A file with CRLF line ends leaves a carriage return here, which would otherwise end
            // up in the error message.
            while (!line.empty() && line.back() == '\r')
                line.pop_back();
            parsed.error = name + ":" + std::to_string(number) + ": not an action: " + line;
            parsed.actions.clear();
            return parsed;
        }
        parsed.actions.push_back(std::move(action));
    }
    return parsed;
}

ActionScript::ActionScript(std::vector<ScriptAction> actions)
    : m_actions(std::move(actions))
{
}

// A true result means that this wait is over and the program should look at its queue again; false
// hands the wait back to the backend. An active dialog box is dealt with before the next action,
// so an answer queued by an earlier step ends it first.
bool ActionScript::Step(HeadlessBackend& backend, DWORD timeoutMs)
{
    if (m_ended)
        return false;
    EndActiveDialog(backend);
    // Time moves no further than the caller's timeout, so timers come due on the way. With 100 ms
    // left and a timeout of 30, this step moves 30 and keeps 70 for later waits. A timeout of
    // 0xFFFFFFFF sets no bound, and all that is left passes at once.
    if (m_advancing) {
        uint64_t step
            = timeoutMs == 0xFFFFFFFF ? m_advanceLeft : std::min<uint64_t>(timeoutMs, m_advanceLeft);
        backend.Advance(step);
        m_advanceLeft -= step;
        m_advancing = m_advanceLeft > 0;
        return true;
    }
    // The end of the list still returns true, so the program gets back to its queue and finds the
    // quit message there before the backend waits without a script.
    if (m_next >= m_actions.size()) {
        m_ended = true;
        PostQuitMessage(0);
        return true;
    }
    Run(backend, m_actions[m_next++]);
    return true;
}

void ActionScript::Run(HeadlessBackend& backend, const ScriptAction& action)
{
    const int* v = action.values;
    switch (action.kind) {
    case Kind::Advance:
        // Only the amount is stored; the clock moves from the next Step on. With "advance 0"
        // m_advancing stays false, and the next step plays the following action.
        m_advanceLeft = uint64_t(v[0]);
        m_advancing = m_advanceLeft > 0;
        break;
    case Kind::Key:
        // Keys go down in the order written and come up in reverse, so in "ctrl+s" the modifier is
        // held both when S goes down and when it comes up.
        for (UINT key : action.keys)
            InjectKey(key, true);
        for (auto key = action.keys.rbegin(); key != action.keys.rend(); ++key)
            InjectKey(*key, false);
        break;
    case Kind::Type:
        for (char c : action.text)
            InjectChar(c);
        break;
    case Kind::Mouse: {
        // The key state names the button that this event presses. Moves and releases pass 0.
        bool left = action.message == WM_LBUTTONDOWN || action.message == WM_LBUTTONDBLCLK;
        Mouse(action.message, v[0], v[1],
            left                                   ? MK_LBUTTON
                : action.message == WM_RBUTTONDOWN ? MK_RBUTTON
                                                   : 0);
        break;
    }
    case Kind::Drag:
        Mouse(WM_MOUSEMOVE, v[0], v[1], 0);
        Mouse(WM_LBUTTONDOWN, v[0], v[1], MK_LBUTTON);
        // Multiplying before dividing makes the last move land exactly on the end point: from 0 to
        // 100 the steps are 12, 25, 37 and so on up to 100.
        for (int i = 1; i <= DragSteps; ++i)
            Mouse(WM_MOUSEMOVE, v[0] + (v[2] - v[0]) * i / DragSteps, v[1] + (v[3] - v[1]) * i / DragSteps,
                MK_LBUTTON);
        Mouse(WM_LBUTTONUP, v[2], v[3], 0);
        break;
    case Kind::Answer:
        backend.QueueAnswer(v[0]);
        break;
    case Kind::Snapshot:
        // A picture that cannot be written is reported with its script line, and the script goes
        // on.
        if (!headless::SaveScreenPng(action.text.c_str()))
            std::fprintf(
                stderr, "PLATFORM_SCRIPT line %d: cannot write %s\n", action.line, action.text.c_str());
        break;
    // Reaching this action is all it needs, since Step runs only when the program waits.
    case Kind::WaitIdle:
        break;
    case Kind::Quit:
        // Actions after a quit are not played, because Step returns false from now on.
        m_ended = true;
        PostQuitMessage(0);
        break;
    }
}

std::optional<ActionScript> ActionScriptFromEnvironment()
{
    // An unset variable and an empty one both mean that there is no script.
    const char* path = std::getenv("PLATFORM_SCRIPT");
    if (!path || !*path)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "PLATFORM_SCRIPT: cannot read %s\n", path);
        std::exit(2);
    }
    std::ostringstream text;
    text << file.rdbuf();
    ParsedScript parsed = ParseActionScript(text.str(), path);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "PLATFORM_SCRIPT %s\n", parsed.error.c_str());
        std::exit(2);
    }
    return ActionScript(std::move(parsed.actions));
}

} // namespace platform
