/*
 * Starts host programs with posix_spawn and exposes them as process and thread handles.
 * CreateProcessA splits the command line, resolves the program name to an executable host file and
 * spawns it, then wraps the pid in one ChildProcess that both handle objects share. Waiting and
 * reading the exit code go through that ChildProcess, whose Poll collects the status and remembers
 * it, since the host gives it out once. If the last handle closes while the process still runs, a
 * detached thread collects the status instead.
 */
#include "platform/kernel/Processes.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/kernel/HostFiles.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/KernelObjectInternal.h"
#include "platform/kernel/ProcessesInternal.h"

extern char** environ;

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The arguments after the program name, by the platform's quoting rules.
std::vector<std::string> SplitArguments(const std::string& text, size_t i)
{
    std::vector<std::string> arguments;
    for (;;) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i >= text.size())
            return arguments;
        std::string argument;
        bool quoted = false;
        while (i < text.size() && (quoted || !IsBlank(text[i]))) {
            size_t backslashes = 0;
            while (i < text.size() && text[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < text.size() && text[i] == '"') {
                // Before a quote, 2n backslashes give n and the quote stays a delimiter; 2n + 1
                // give n and a literal quote. Three backslashes and a quote thus give one
                // backslash and a quote, as 3 / 2 is 1 and 3 is odd.
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2) {
                    argument += '"';
                } else if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                    // Inside quotes a doubled quote stands for one literal quote, and the quoted
                    // stretch goes on.
                    argument += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                // Backslashes with no quote after them are literal. The test below is needed
                // because the run may stop at the end of the text or at a blank that closes the
                // argument.
                argument.append(backslashes, '\\');
                if (i < text.size() && (quoted || !IsBlank(text[i])))
                    argument += text[i++];
            }
        }
        // "" arrives here as an empty argument and is kept; an unclosed quote has run to the end
        // of the text.
        arguments.push_back(argument);
    }
}

// executable is written only when the answer is true. Any of the three execute bits counts,
// whether or not it applies to this user.
bool IsRegular(const std::string& hostPath, bool& executable)
{
    struct stat status;
    if (::stat(hostPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    executable = (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    return true;
}

std::string OwnDirectory()
{
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    std::string path(buffer, size_t(length));
    return path.substr(0, path.find_last_of('/'));
}

// The spellings a program name may have on the host: as given, without ".exe", or with it added.
std::vector<std::string> Spellings(const std::string& name)
{
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, the start of the name.
    size_t start = name.find_last_of("\\/:") + 1;
    size_t dot = name.find_last_of('.');
    // A dot in a directory is no extension: in "v1.2/tool" the dot is at 2 but the file name
    // starts at 5.
    bool hasExtension = dot != std::string::npos && dot >= start;
    if (!hasExtension)
        return { name, name + ".exe" };
    if (strcasecmp(name.c_str() + dot, ".exe") == 0)
        return { name, name.substr(0, dot) };
    return { name };
}

struct Resolution {
    std::optional<std::string> program; // host path of an executable
    // Matters only when program stays empty: CreateProcessA then reports a bad format instead of a
    // missing file.
    bool foundUnrunnable = false;
};

void TryHost(const std::string& hostPath, Resolution& result)
{
    bool executable = false;
    if (!result.program && IsRegular(hostPath, executable)) {
        if (executable)
            result.program = hostPath;
        else
            result.foundUnrunnable = true;
    }
}

Resolution ResolveProgram(const std::string& name)
{
    Resolution result;
    bool bare = name.find_first_of("\\/:") == std::string::npos;
    // Spellings form the outer loop, so for a bare "tool.exe" a runnable tool.exe in any searched
    // directory is taken before a plain tool beside this program. The directories are this
    // program's own, the current one, then those of PATH.
    for (const auto& spelling : Spellings(name)) {
        if (!bare) {
            if (auto host = platform::HostPath(spelling))
                TryHost(*host, result);
            continue;
        }
        std::vector<std::string> directories = { OwnDirectory() };
        if (auto current = platform::HostPath(platform::CurrentDirectory()))
            directories.push_back(*current);
        const char* path = std::getenv("PATH");
        for (std::string list = path ? path : ""; !list.empty();) {
            size_t colon = list.find(':');
            directories.push_back(list.substr(0, colon));
            list = colon == std::string::npos ? "" : list.substr(colon + 1);
        }
        // Entries that are empty or do not start with '/' are skipped. The rest are host paths,
        // which HostPath still matches without regard to case.
        for (const auto& directory : directories)
            if (!directory.empty() && directory[0] == '/')
                if (auto host = platform::HostPath(directory + "/" + spelling))
                    TryHost(*host, result);
    }
    return result;
}

// The process state shared by the process and thread handles. A process nobody waited for is
// reaped in the background once its last handle closes, so no zombie is left behind.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid)
        : m_pid(pid)
    {
    }
    ~ChildProcess()
    {
        // The thread copies the pid because it can outlive this object.
        if (!Poll())
            std::thread([pid = m_pid] {
                int status;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
            }).detach();
    }

    pid_t Id() const { return m_pid; }

    // Polls rather than blocks, so waits with and without a time-out can run side by side.
    DWORD Wait(DWORD milliseconds)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        auto pause = std::chrono::milliseconds(1);
        for (;;) {
            // Polling comes before the deadline test, so a wait of 0 still notices a process that
            // has already ended.
            if (Poll())
                return WAIT_OBJECT_0;
            auto now = std::chrono::steady_clock::now();
            if (milliseconds != INFINITE && now >= deadline)
                return WAIT_TIMEOUT;
            // Pauses grow 1, 2, 4, 8, 16, then 20 ms, and a timed wait asks for no more sleep than
            // the time left.
            std::this_thread::sleep_for(
                milliseconds == INFINITE ? pause : std::min<std::chrono::nanoseconds>(pause, deadline - now));
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
    }

    // STILL_ACTIVE while running.
    DWORD ExitCode()
    {
        // Poll takes m_mutex itself, so it must return before the lock below is taken. Once it
        // answers true, m_exitCode stays set.
        if (!Poll())
            return STILL_ACTIVE;
        std::lock_guard lock(m_mutex);
        return *m_exitCode;
    }

private:
    // Whether the process has ended, collecting its status when it has.
    bool Poll()
    {
        // Holding the lock across waitpid keeps a second thread from asking again after the status
        // is collected, when the host may already have given the pid to another process.
        std::lock_guard lock(m_mutex);
        if (m_exitCode)
            return true;
        int status = 0;
        pid_t result;
        while ((result = ::waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR) { }
        if (result == 0)
            return false;
        // A normal exit gives its status, 0 to 255; a signal gives 128 plus its number, so SIGKILL
        // (9) reads as 137.
        if (result < 0)
            m_exitCode = 0; // collected elsewhere: it has ended, its status is gone
        else
            m_exitCode = WIFEXITED(status) ? DWORD(WEXITSTATUS(status)) : DWORD(128 + WTERMSIG(status));
        return true;
    }

    pid_t m_pid;
    std::mutex m_mutex;
    std::optional<DWORD> m_exitCode;
};

// A type of its own, so that KernelObjectAs turns down a thread handle where a process handle is
// needed.
class ProcessObject final : public platform::KernelObject {
public:
    explicit ProcessObject(std::shared_ptr<ChildProcess> child)
        : m_child(std::move(child))
    {
    }
    DWORD Wait(DWORD milliseconds) override { return m_child->Wait(milliseconds); }
    ChildProcess& Child() { return *m_child; }

private:
    std::shared_ptr<ChildProcess> m_child;
};

// The primary thread ends with its process.
class ThreadObject final : public platform::KernelObject {
public:
    explicit ThreadObject(std::shared_ptr<ChildProcess> child)
        : m_child(std::move(child))
    {
    }
    DWORD Wait(DWORD milliseconds) override { return m_child->Wait(milliseconds); }

private:
    std::shared_ptr<ChildProcess> m_child;
};

DWORD ErrorFromSpawn(int error)
{
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Spawns the program with the arguments; the child's pid or an error.
int Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string* directory,
    pid_t& pid)
{
    // argv borrows the strings' storage, so program and arguments must stay unchanged until
    // posix_spawn returns.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The change of directory happens in the child; this process keeps its own.
    if (directory)
        posix_spawn_file_actions_addchdir_np(&actions, directory->c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    // Blocked and ignored signals pass through exec, so the child gets an empty mask and default
    // handling of the listed signals instead of this process's settings.
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : { SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2 })
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

} // namespace

namespace platform {

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    size_t i = 0;
    while (i < commandLine.size() && IsBlank(commandLine[i]))
        ++i;
    if (i >= commandLine.size())
        return {};
    std::string program;
    // The program name follows simpler rules than the arguments: a quote opens and closes it and
    // backslashes are plain, so "C:\my app\" keeps its last backslash. Text right after the
    // closing quote starts the first argument.
    if (commandLine[i] == '"') {
        size_t close = commandLine.find('"', i + 1);
        program = commandLine.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
        i = close == std::string::npos ? commandLine.size() : close + 1;
    } else {
        size_t end = i;
        while (end < commandLine.size() && !IsBlank(commandLine[end]))
            ++end;
        program = commandLine.substr(i, end - i);
        i = end;
    }
    std::vector<std::string> parts = { program };
    auto arguments = SplitArguments(commandLine, i);
    parts.insert(parts.end(), arguments.begin(), arguments.end());
    return parts;
}

} // namespace platform

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
    BOOL, DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA,
    LPPROCESS_INFORMATION processInformation)
{
    // The child gets this process's environment, so a request for another one is refused.
    if (environment)
        return Fail(ERROR_NOT_SUPPORTED);
    if ((creationFlags & ~DWORD(NORMAL_PRIORITY_CLASS)) || !processInformation
        || (!applicationName && (!commandLine || !*commandLine)))
        return Fail(ERROR_INVALID_PARAMETER);
    std::string line = commandLine ? commandLine : "";

    Resolution found;
    std::vector<std::string> arguments;
    if (applicationName) {
        found = ResolveProgram(applicationName);
        // The first word of the line stands for the program itself, so it is dropped and the rest
        // become the arguments.
        auto parts = platform::SplitCommandLine(line);
        if (!parts.empty())
            arguments.assign(parts.begin() + 1, parts.end());
    } else {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos)
            return Fail(ERROR_INVALID_PARAMETER);
        if (line[start] == '"') {
            auto parts = platform::SplitCommandLine(line);
            found = ResolveProgram(parts[0]);
            arguments.assign(parts.begin() + 1, parts.end());
        } else {
            // Each blank may end the program's name: the first prefix that names a program wins.
            for (size_t end = start; !found.program; ++end) {
                // Prefixes stop at the first blank after a word or at the end of the line. For
                // C:\my app\run.exe x the tries are C:\my, then C:\my app\run.exe, which leaves x
                // as the argument. At end == start the character is not blank, so line[end - 1] is
                // not read.
                if (end < line.size() && (!IsBlank(line[end]) || IsBlank(line[end - 1])))
                    continue;
                auto tried = ResolveProgram(line.substr(start, end - start));
                found.foundUnrunnable |= tried.foundUnrunnable;
                if (tried.program) {
                    found.program = tried.program;
                    arguments = SplitArguments(line, end);
                }
                if (end >= line.size())
                    break;
            }
        }
    }
    if (!found.program)
        return Fail(found.foundUnrunnable ? ERROR_BAD_EXE_FORMAT : ERROR_FILE_NOT_FOUND);

    std::optional<std::string> directory;
    if (currentDirectory) {
        // Checked before the spawn so that a bad directory gives ERROR_DIRECTORY; a missing one
        // would otherwise come back from posix_spawn as ENOENT and read as a missing program.
        directory = platform::HostFileName(currentDirectory);
        struct stat status;
        if (!directory || ::stat(directory->c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            return Fail(ERROR_DIRECTORY);
    }
    pid_t pid = 0;
    if (int error = Spawn(*found.program, arguments, directory ? &*directory : nullptr, pid))
        return Fail(ErrorFromSpawn(error));

    // Both handles share this object, so the process state lives until both are closed and no wait
    // is using it.
    auto child = std::make_shared<ChildProcess>(pid);
    processInformation->dwProcessId = DWORD(pid);
    processInformation->dwThreadId = DWORD(pid);
    processInformation->hProcess = platform::InsertKernelObject(std::make_shared<ProcessObject>(child));
    processInformation->hThread = platform::InsertKernelObject(std::make_shared<ThreadObject>(child));
    SetLastError(NO_ERROR);
    return TRUE;
}

void GetStartupInfoA(LPSTARTUPINFOA startupInfo)
{
    if (!startupInfo)
        return;
    *startupInfo = {};
    startupInfo->cb = sizeof(STARTUPINFOA);
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode)
{
    // A closed handle or one of another kind gives null here and ends in ERROR_INVALID_HANDLE,
    // even if exitCode is null too.
    auto object = platform::KernelObjectAs<ProcessObject>(process);
    if (!object || !exitCode)
        return Fail(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    *exitCode = object->Child().ExitCode();
    return TRUE;
}
