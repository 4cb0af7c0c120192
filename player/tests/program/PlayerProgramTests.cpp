// The player program as a user starts it: exit statuses and messages of failed starts, names the
// host spells in UTF-8, relative names after a start without a show, stop signals, and a start
// without a display.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// An exitCode of -1 stands for no exit status at all: the pipe could not be opened, or the command
// ended in another way than by exiting.
struct PlayerRun {
    int exitCode = -1;
    std::string output;
};

// Runs a shell command line and collects its status and output (stderr included).
PlayerRun RunCommand(const std::string& command)
{
    PlayerRun run;
    std::string line = command;
    // In the shell this redirection binds to the last command of the line, so after "cd x && env
    // ..." it covers the program that env starts but not cd. A caller that wants it for several
    // commands puts them in parentheses.
    line += " 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[256];
    // Reading goes on until fread returns 0, when the writers have closed the pipe. Calling pclose
    // earlier could leave a talkative child writing to a closed pipe.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Single quotes keep the shell from splitting or expanding the path, which must therefore hold no
// single quote itself. Streaming path.string() rather than the path avoids the double quotes that
// a path adds when streamed.
std::string Quoted(const fs::path& path)
{
    std::ostringstream quoted;
    quoted << '\'' << path.string() << '\'';
    return quoted.str();
}

class PlayerProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side out of each other's directory.
        // Tests of one process share the name, so each starts by emptying it.
        m_dir = fs::temp_directory_path() / ("player_program_" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The player started in directory `in` with the arguments, headless, with a registry of its own.
    PlayerRun Player(const fs::path& in, const std::string& arguments, const std::string& environment = "")
    {
        std::ostringstream command;
        // The environment and the arguments go in unquoted so that the shell splits them into
        // words; a caller quotes any path within them. If cd fails, the player does not start and
        // the status is that of cd.
        command << "cd " << Quoted(in)
                << " && env PLATFORM_BACKEND=headless PLATFORM_REGISTRY=" << Quoted(m_dir / "registry.txt")
                << ' ' << environment << ' ' << Quoted(PLAYER_PROGRAM) << ' ' << arguments;
        return RunCommand(command.str());
    }
    void WriteFile(const fs::path& path, const std::string& bytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a player is started on it.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path m_dir;
};

TEST_F(PlayerProgram, AFailedStartEndsWithStatusOneAndSaysWhatHappenedToTheNamedFile)
{
    fs::create_directories(m_dir / "Folder.shw");
    WriteFile(m_dir / "Empty.shw", "");
    WriteFile(m_dir / "Random.shw", std::string(3000, '\x5a'));
    std::string show;
    {
        std::ifstream in(ONCE_SHOW, std::ios::binary);
        show.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // This stops the test if the show could not be read, and makes sure that the cut to 1536 bytes
    // below really removes something.
    ASSERT_GT(show.size(), 2048u);
    // The beginning of the show is kept, so the player is expected to call it damaged, where the
    // files without such a beginning are not shows at all.
    WriteFile(m_dir / "Truncated.shw", show.substr(0, 1536));
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        { "Missing.shw", "Missing.shw\nCannot find this file." },
        { "Folder.shw", "Folder.shw\nThis is a folder, not a show." },
        { "Empty.shw", "Empty.shw\nThis file is not a show." },
        { "Random.shw", "Random.shw\nThis file is not a show." },
        { "Truncated.shw", "Truncated.shw\nThis show is damaged and cannot be played." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        PlayerRun run = Player(m_dir, c.arguments);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // The message holds the file name, a line break and the text, so the name has to stand
        // directly before its explanation.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST_F(PlayerProgram, AShowWithANonAsciiNamePlays)
{
    fs::copy_file(ONCE_SHOW, m_dir / "Grüße.shw");
    PlayerRun run = Player(m_dir, "Grüße.shw");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // In UTF-8 the letter after "Gr" is C3 BC. Taken for Latin-1 and encoded again, its first byte
    // C3 becomes C3 83, so these bytes would show a name encoded twice.
    EXPECT_EQ(run.output.find("Gr\xC3\x83"), std::string::npos) << run.output;
    PlayerRun missing = Player(m_dir, "Straße.shw");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("Straße.shw\nCannot find this file."), std::string::npos) << missing.output;
}

TEST_F(PlayerProgram, AStartWithoutAShowLeavesLaterRelativeNamesAlone)
{
    fs::create_directories(m_dir / "elsewhere");
    fs::copy_file(ONCE_SHOW, m_dir / "ONCE.SHW");
    // Without a show the open dialog runs until the user closes it.
    std::ofstream(m_dir / "close.txt") << "answer IDCANCEL\n";
    // Both starts use the same registry file, so whatever this one stores is there for the next.
    // If its directory were kept for relative names, ONCE.SHW would be sought in "elsewhere",
    // which does not have it.
    EXPECT_EQ(Player(m_dir / "elsewhere", "", "PLATFORM_SCRIPT=" + Quoted(m_dir / "close.txt")).exitCode, 0);
    PlayerRun run = Player(m_dir, "ONCE.SHW");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(PlayerProgram, SigtermAndSigintEndTheShowAsEscDoes)
{
    // A copy of its own: a show open in another test's player refuses a second writer.
    fs::copy_file(LOOPING_SHOW, m_dir / "SCENES.SHW");
    for (int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        // The looping show would play for ever; the signal ends it.
        std::ostringstream command;
        // The shell starts the player in the background, gives it a second, signals it and waits.
        // The closing echo hides the player's status from RunCommand, so it is printed: a player
        // killed by SIGTERM would show 143, that is 128 + 15. A shell without job control starts
        // background commands with SIGINT ignored, so the second round depends on the player
        // handling that signal itself.
        command << "cd " << Quoted(m_dir)
                << " && (env PLATFORM_BACKEND=headless PLATFORM_REGISTRY=" << Quoted(m_dir / "registry.txt")
                << ' ' << Quoted(PLAYER_PROGRAM) << ' ' << Quoted(m_dir / "SCENES.SHW")
                << " & pid=$!; sleep 1; kill -" << signal << " $pid; wait $pid; echo status=$?)";
        PlayerRun run = RunCommand(command.str());
        EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output;
    }
}

TEST_F(PlayerProgram, WithoutADisplayThePlayerSaysSoUnlessHeadlessWasAskedFor)
{
    // Variables inherited from the tester's session are removed, or a real display could be found.
    // The command is built here because Player() would ask for the headless backend.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u PLATFORM_BACKEND -u SDL_VIDEODRIVER";
    for (const char* backend : { "", "PLATFORM_BACKEND=sdl" }) {
        SCOPED_TRACE(backend);
        std::ostringstream command;
        command << "cd " << Quoted(m_dir) << " && " << noDisplay << ' ' << backend
                << " PLATFORM_REGISTRY=" << Quoted(m_dir / "registry.txt") << ' ' << Quoted(PLAYER_PROGRAM)
                << ' ' << Quoted(ONCE_SHOW);
        PlayerRun run = RunCommand(command.str());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
    }
}

} // namespace
