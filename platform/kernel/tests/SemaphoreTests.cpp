/*
 * Checks counting semaphores within one process, between threads and between forked processes.
 * Each named test builds its name from the process id before any fork, so parent and child open
 * the same object. Children answer through a pipe, and the parent reaps them with waitpid before
 * it ends. Most checks work by arithmetic: a release tells the count before it, and Drain tells
 * how many counts are left. Last errors are read straight after the call they belong to.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/KernelObjectInternal.h"
#include "platform/kernel/Semaphore.h"
#include "platform/kernel/TestHooks.h"

namespace {

// The process id keeps two runs of these tests at the same time from sharing an object, and the
// text in what keeps the tests of one run apart.
std::string UniqueName(const char* what)
{
    return std::string("tovik test ") + what + " " + std::to_string(::getpid());
}

// Travels through the pipe as raw bytes, so it must stay a plain struct without pointers or owning
// members.
struct Report {
    DWORD lastError;
    LONG previous;
};

// Runs body in a child process; its report comes back through a pipe.
pid_t RunChild(int pipeWrite, Report (*body)(const std::string&), const std::string& name)
{
    // body is a plain function pointer, so a lambda passed here can't capture; what it needs comes
    // in through name. The child leaves by _exit, which keeps it from returning into the test and
    // running the rest of the suite a second time.
    pid_t child = ::fork();
    if (child == 0) {
        Report report = body(name);
        ssize_t written = ::write(pipeWrite, &report, sizeof report);
        ::_exit(written == sizeof report ? 0 : 1);
    }
    return child;
}

Report ReadReport(int pipeRead)
{
    // The read blocks until the child has reported. The check doesn't end the test, and the zeroed
    // report gives the caller defined values after a failed read.
    Report report {};
    EXPECT_EQ(::read(pipeRead, &report, sizeof report), ssize_t(sizeof report));
    return report;
}

// Takes every count there is without waiting.
int Drain(HANDLE semaphore)
{
    // Uses the counts up: a semaphore at 3 answers 3 and is left at 0. The zero timeout makes the
    // wait fail at once when nothing is left, which ends the loop.
    int taken = 0;
    while (WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0)
        ++taken;
    return taken;
}

} // namespace

TEST(SemaphoreTest, SecondCreateAnswersTheExistingObject)
{
    std::string name = UniqueName("same process");
    // A stale error is planted so that the ERROR_SUCCESS below proves that a fresh create resets
    // the last error.
    SetLastError(ERROR_ALREADY_EXISTS);
    HANDLE first = CreateSemaphore(nullptr, 1, 10, name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    // The counts differ from the first create's on purpose: the 5 must not change the count, nor
    // the 99 the maximum.
    HANDLE second = CreateSemaphore(nullptr, 5, 99, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    LONG previous = -1;
    // Released through one handle and drained through the other: the count goes from 1 to 3, and
    // previous reports the 1.
    EXPECT_TRUE(ReleaseSemaphore(second, 2, &previous));
    EXPECT_EQ(previous, 1);
    EXPECT_EQ(Drain(first), 3);
    // The maximum is the first create's.
    EXPECT_TRUE(ReleaseSemaphore(first, 10, &previous));
    // Drain left 0 and the release of 10 filled the semaphore to its maximum, so a single further
    // count must be refused. With a maximum of 99 it would have passed.
    EXPECT_FALSE(ReleaseSemaphore(first, 1, &previous));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TOO_MANY_POSTS));
    CloseHandle(first);
    CloseHandle(second);

    // Gone with its last handle: the next create is a fresh object.
    HANDLE fresh = CreateSemaphore(nullptr, 1, 10, name.c_str());
    // Both handles had to be closed first; one left open would make this ERROR_ALREADY_EXISTS.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(Drain(fresh), 1);
    CloseHandle(fresh);
}

TEST(SemaphoreTest, CountsAreSharedBetweenProcesses)
{
    std::string name = UniqueName("two processes");
    // Created before the fork, so the child's create is sure to be the second one.
    HANDLE semaphore = CreateSemaphore(nullptr, 1, 100000, name.c_str());
    ASSERT_NE(semaphore, nullptr);
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    // The second instance: finds the object, adds itself and takes the count before as its number.
    pid_t child = RunChild(
        pipes[1],
        [](const std::string& semaphoreName) {
            HANDLE mine = CreateSemaphore(nullptr, 1, 100000, semaphoreName.c_str());
            // The last error is taken before the release, which could change it. The -1 is no
            // possible count, so it shows when the release didn't fill previous.
            Report report { GetLastError(), -1 };
            ReleaseSemaphore(mine, 1, &report.previous);
            CloseHandle(mine);
            return report;
        },
        name);
    Report report = ReadReport(pipes[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(report.lastError, DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(report.previous, 1);
    // The initial count and the one the child added: 1 + 1 = 2. The child's count outlives its
    // handle and its process because this handle keeps the object alive.
    EXPECT_EQ(Drain(semaphore), 2);
    CloseHandle(semaphore);
    ::close(pipes[0]);
    ::close(pipes[1]);
}

TEST(SemaphoreTest, KilledHolderLeavesNoStaleCount)
{
    std::string name = UniqueName("killed holder");
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    // Forks directly instead of through RunChild, since this child must stay alive with its handle
    // open until it is killed.
    pid_t child = ::fork();
    if (child == 0) {
        HANDLE held = CreateSemaphore(nullptr, 0, 10, name.c_str());
        // Leaves a count of 5, which can be told from the 1 that the last create asks for.
        ReleaseSemaphore(held, 5, nullptr);
        char ready = 1;
        if (::write(pipes[1], &ready, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    char ready = 0;
    // Waits for the child's byte, so that the semaphore exists before this process asks for it.
    ASSERT_EQ(::read(pipes[0], &ready, 1), 1);
    HANDLE seen = CreateSemaphore(nullptr, 1, 10, name.c_str());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // Must be closed before the kill; otherwise this process would keep the object alive and the
    // create below would find it.
    CloseHandle(seen);

    ::kill(child, SIGKILL);
    // Reaping the child makes sure it is gone before the name is used again.
    int status = 0;
    ::waitpid(child, &status, 0);
    HANDLE fresh = CreateSemaphore(nullptr, 1, 10, name.c_str());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    // A count of 1 comes from the new create; leftovers of the killed child would give 5.
    EXPECT_EQ(Drain(fresh), 1);
    CloseHandle(fresh);
    ::close(pipes[0]);
    ::close(pipes[1]);
}

TEST(SemaphoreTest, WaitEndsWithAReleaseFromAnotherProcessOrTimesOut)
{
    std::string name = UniqueName("wait");
    HANDLE semaphore = CreateSemaphore(nullptr, 0, 1, name.c_str());
    ASSERT_NE(semaphore, nullptr);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(semaphore, 30), DWORD(WAIT_TIMEOUT));
    // Guards against a wait that gives up early; no upper bound is set, as a busy machine may take
    // longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    pid_t child = RunChild(
        pipes[1],
        [](const std::string& semaphoreName) {
            HANDLE mine = CreateSemaphore(nullptr, 0, 1, semaphoreName.c_str());
            // Gives the parent time to block in its wait, so that the release has a waiter to
            // wake. If the release came first the wait would still succeed from the count.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Report report { 0, -1 };
            ReleaseSemaphore(mine, 1, &report.previous);
            CloseHandle(mine);
            return report;
        },
        name);
    EXPECT_EQ(WaitForSingleObject(semaphore, INFINITE), DWORD(WAIT_OBJECT_0));
    // A previous count of 0 shows that the child released the same, empty semaphore.
    EXPECT_EQ(ReadReport(pipes[0]).previous, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    CloseHandle(semaphore);
    ::close(pipes[0]);
    ::close(pipes[1]);
}

TEST(SemaphoreTest, UnnamedSemaphoresWakeWaitingThreads)
{
    // Taken before the create and compared after the close, so a handle left in the table shows up
    // as a difference.
    size_t handles = platform::KernelHandleCount();
    HANDLE semaphore = CreateSemaphore(nullptr, 0, 3, nullptr);
    ASSERT_NE(semaphore, nullptr);
    // The limit of 5000 ms lets the test fail instead of hanging in join when the wake-up doesn't
    // come.
    std::thread waiter([&] { EXPECT_EQ(WaitForSingleObject(semaphore, 5000), DWORD(WAIT_OBJECT_0)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 0);
    waiter.join();
    // The waiter used up the single count, so nothing may be left for a second wait.
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), DWORD(WAIT_TIMEOUT));
    CloseHandle(semaphore);
    EXPECT_EQ(platform::KernelHandleCount(), handles);
}

TEST(SemaphoreTest, RejectsImpossibleCounts)
{
    // In turn: an initial count above the maximum, a negative initial count, and a maximum of
    // zero.
    struct Case {
        LONG initial;
        LONG maximum;
    } cases[] = { { 2, 1 }, { -1, 1 }, { 0, 0 } };
    for (const auto& c : cases) {
        EXPECT_EQ(CreateSemaphore(nullptr, c.initial, c.maximum, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    HANDLE semaphore = CreateSemaphore(nullptr, 0, 1, nullptr);
    // A release must add at least one count, even when the handle is good.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    CloseHandle(semaphore);
    EXPECT_FALSE(ReleaseSemaphore(nullptr, 1, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}
