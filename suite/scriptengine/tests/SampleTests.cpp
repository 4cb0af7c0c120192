// Every sample script compiles and runs to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "suite/scriptengine/tests/ScriptHost.h"

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps CR LF as stored; text mode on Windows would drop the CR and fail the
    // line-end check.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Samples, CompileAndRunToTheirEnd)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QVB_SAMPLES_DIR)) {
        if (entry.path().extension() != ".qvb")
            continue;
        ++count;
        std::string source = ReadFile(entry.path());
        // The first LF must directly follow a CR. Without any LF both searches give npos, and npos
        // + 1 wraps to 0, so that fails too.
        EXPECT_EQ(source.find('\n'), source.find("\r\n") + 1) << entry.path() << " has CR LF line ends";
        LONG result = -1;
        // With a result pointer the run's outcome is judged here; -1 remains if the script did not
        // compile.
        std::string output = RunAndCapture(source, &result);
        EXPECT_EQ(result, MAC_RUN_FINISHED) << entry.path();
        EXPECT_FALSE(output.empty()) << entry.path();
    }
    // An empty directory would otherwise pass unchecked.
    EXPECT_GT(count, 0);
}

TEST(Samples, LoopsPrintTheirResults)
{
    std::string output = RunAndCapture(ReadFile(std::filesystem::path(QVB_SAMPLES_DIR) / "loops.qvb"));
    EXPECT_EQ(
        output, "Sum of 1 to 10: 55 \nCollatz steps from 27: 111 \none few few few many\n 10  7  4  1 \n");
}

} // namespace
