// The player's window on a desktop display carries the program's name. Run under a virtual X
// server.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command)
{
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

TEST(PlayerDesktopWindow, TheWindowIsTitledWithTheProgramsName)
{
    const fs::path dir = fs::temp_directory_path() / ("player_desktop_window_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A copy of its own: a show open in another test's player refuses a second writer.
    fs::copy_file(LOOPING_SHOW, dir / "SCENES.SHW");
    const pid_t player = fork();
    ASSERT_GE(player, 0);
    if (player == 0) {
        const std::string registry = "PLATFORM_REGISTRY=" + (dir / "registry.txt").string();
        putenv(const_cast<char*>("PLATFORM_BACKEND=sdl"));
        putenv(const_cast<char*>("SDL_AUDIODRIVER=dummy"));
        putenv(const_cast<char*>(registry.c_str()));
        const std::string show = (dir / "SCENES.SHW").string();
        execl(PLAYER_PROGRAM, PLAYER_PROGRAM, show.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The looping show plays until it is told to stop; its window shows up within seconds.
    std::string windows;
    for (int tries = 0; tries < 100 && windows.find("\"player\"") == std::string::npos; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        windows = Output("xwininfo -root -tree");
    }
    kill(player, SIGTERM);
    int status = 0;
    waitpid(player, &status, 0);
    EXPECT_NE(windows.find("\"player\""), std::string::npos) << windows;
    EXPECT_EQ(windows.find("\"platform\""), std::string::npos) << windows;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    fs::remove_all(dir);
}

} // namespace
