// The framework's test application driven by PLATFORM_SCRIPT as a user would drive it: bars
// floated and docked again by dragging them, the pictures of each state, and the order of what
// its windows go through when they are made, activated and closed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/testing/ImageSnapshot.h"

namespace {

namespace fs = std::filesystem;

// The result of one run. An exitCode of -1 means that the program could not be started through the
// pipe or did not end by a normal exit.
struct AppRun {
    int exitCode = -1;
    std::string output;
    std::vector<std::string> log;
};

// Runs the application headless on a 640x480 screen with the script, in the directory.
AppRun RunApp(const std::string& script, const fs::path& dir)
{
    fs::create_directories(dir);
    fs::path scriptFile = dir / "script.txt";
    // The temporary stream closes at the end of this statement, so the script is completely on
    // disk before the program starts.
    std::ofstream(scriptFile) << script;
    // The shell changes into the directory first, so the pictures a script names without a path
    // land there. The variables hold for this one command, and 2>&1 puts error messages into the
    // output that a failed assertion prints. The paths stand in single quotes and so must not
    // contain one.
    std::string command = "cd '" + dir.string() + "' && PLATFORM_BACKEND=headless PLATFORM_SCREEN=640x480x32"
        + " PLATFORM_REGISTRY='" + (dir / "registry.txt").string() + "' FRAMEAPP_LOG='"
        + (dir / "log.txt").string() + "' PLATFORM_SCRIPT='" + scriptFile.string() + "' '" + FRAMEAPP_PROGRAM
        + "' 2>&1";
    AppRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[256];
    // Reads to the end of the pipe before pclose waits, since a program blocked on a full pipe
    // would never exit. fread returns 0 at the end, which stops the loop.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after pclose, when the program has finished writing. A log that was never made leaves
    // the vector empty.
    std::ifstream log(dir / "log.txt");
    for (std::string line; std::getline(log, line);)
        run.log.push_back(line);
    return run;
}

// The process id keeps parallel runs apart and the name keeps the tests of one process apart.
// Remains of an earlier run are removed; RunApp creates the directory anew.
fs::path WorkDir(const char* name)
{
    fs::path dir = fs::temp_directory_path() / ("frameapp_" + std::to_string(getpid())) / name;
    fs::remove_all(dir);
    return dir;
}

// Returns an empty string for a match and a message otherwise, so comparing with "" prints the
// reason when a test fails.
std::string MatchSnapshot(const fs::path& dir, const char* name)
{
    platform::snapshot::Image image;
    if (!platform::snapshot::ReadPng((dir / name).string(), image))
        return std::string("no snapshot ") + name;
    return platform::snapshot::MatchGolden(image, (fs::path(FRAMEAPP_GOLDEN) / name).string());
}

// The lines of the log from the first that starts with `from`, up to the one that starts with `to`.
std::vector<std::string> Between(
    const std::vector<std::string>& log, const std::string& from, const std::string& to)
{
    // Both end lines are included. Without a line starting with `from` the result is empty;
    // without one starting with `to` it runs to the end of the log.
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : log) {
        // rfind with position 0 tests the prefix alone. "main create" would therefore match "main
        // created" too; the search stays right because the shorter line comes first.
        if (!in && line.rfind(from, 0) == 0)
            in = true;
        if (in)
            out.push_back(line);
        if (in && line.rfind(to, 0) == 0)
            break;
    }
    return out;
}

TEST(FrameApp, BarsFloatAndDockAgainByDragsAsThePicturesShow)
{
    fs::path dir = WorkDir("drags");
    // The second drag starts at (310, 230), near the point where the first let go of the bar at
    // (300, 220), so it takes hold of the floating bar.
    AppRun run = RunApp("wait-idle\n"
                        "snapshot docked.png\n"
                        "# the top bar dragged into the document window floats\n"
                        "drag 20 55 300 220\n"
                        "wait-idle\n"
                        "snapshot floating.png\n"
                        "# dragged by its body back over the top edge it docks again\n"
                        "drag 310 230 60 50\n"
                        "wait-idle\n"
                        "snapshot redocked.png\n"
                        "quit\n",
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Expectations rather than assertions, so all three pictures are compared even if the first
    // differs.
    EXPECT_EQ(MatchSnapshot(dir, "docked.png"), "");
    EXPECT_EQ(MatchSnapshot(dir, "floating.png"), "");
    EXPECT_EQ(MatchSnapshot(dir, "redocked.png"), "");
    // The parent is the directory named after the process id, so this takes away the whole tree
    // and not just "drags".
    fs::remove_all(dir.parent_path());
}

TEST(FrameApp, WindowsAreMadeActivatedAndClosedInOrder)
{
    fs::path dir = WorkDir("order");
    AppRun run = RunApp("wait-idle\n"
                        "# a second document, then back to the first with Ctrl+F6\n"
                        "key ctrl+N\n"
                        "wait-idle\n"
                        "key ctrl+F6\n"
                        "wait-idle\n"
                        "key ctrl+F4\n"
                        "wait-idle\n"
                        "quit\n",
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> creation { "main create", "main created", "child create", "doc new",
        "view 0 initial update", "view 1 initial update", "child activate", "view 0 activate" };
    EXPECT_EQ(Between(run.log, "main create", "view 0 activate"), creation);
    // The second document: the first window's view goes, then the new one comes.
    const std::vector<std::string> second { "child create", "doc new", "view 0 initial update",
        "view 1 initial update", "child deactivate", "view 0 deactivate", "child activate",
        "view 0 activate" };
    // Drops the eight events of the first document. Otherwise the search for "child create" would
    // stop at the first window again.
    std::vector<std::string> afterFirst(run.log.begin() + long(creation.size()), run.log.end());
    EXPECT_EQ(Between(afterFirst, "child create", "view 0 activate"), second);
    // Ctrl+F4 closes the active window without a question (nothing changed), and the other one
    // becomes active.
    std::vector<std::string> closing = Between(run.log, "child close", "view 0 activate");
    // No "child destroy" appears here: activation passes to the other window before the closed one
    // is destroyed.
    const std::vector<std::string> expected { "child close", "child deactivate", "view 0 deactivate",
        "child activate", "view 0 activate" };
    EXPECT_EQ(closing, expected);
    fs::remove_all(dir.parent_path());
}

// An answer is queued before the key that brings up the question. IDCANCEL keeps the document open
// and changed, so the second Ctrl+F4 asks again; IDNO then lets it close unsaved.
TEST(FrameApp, ClosingAChangedDocumentAsksToSaveIt)
{
    fs::path dir = WorkDir("save");
    AppRun run = RunApp("wait-idle\n"
                        "# F9 changes the document\n"
                        "key F9\n"
                        "answer IDCANCEL\n"
                        "key ctrl+F4\n"
                        "wait-idle\n"
                        "answer IDNO\n"
                        "key ctrl+F4\n"
                        "wait-idle\n"
                        "quit\n",
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Keeps the questions, the answers and the end of window and document, and leaves out
    // activation events, whose order is tested above. A "child destroy" after "answer 2" would
    // show that cancelling had closed the window.
    std::vector<std::string> asked;
    for (const std::string& line : run.log)
        if (line.rfind("prompt ", 0) == 0 || line.rfind("answer ", 0) == 0 || line == "child destroy"
            || line == "doc deleted")
            asked.push_back(line);
    const std::vector<std::string> expected { "prompt Save changes to Sheet1?", "answer 2",
        "prompt Save changes to Sheet1?", "answer 7", "child destroy", "doc deleted" };
    EXPECT_EQ(asked, expected);
    fs::remove_all(dir.parent_path());
}

} // namespace
