// A fixture that maps drive D: to a fresh host directory of its own for each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/kernel/HostPath.h"
#include "platform/kernel/TestHooks.h"

class TempDriveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name and the process id make the directory its own, so tests running in
        // parallel don't touch each other's files.
        auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::temp_directory_path()
            / ("kernel-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        platform::SetDriveTable("C=/;D=" + m_root.string());
    }
    void TearDown() override
    {
        platform::SetDriveTable("");
        std::error_code ignored;
        // A test may have taken rights away from the directory, and without them its contents
        // couldn't be deleted. Errors are ignored so that cleaning up doesn't fail a test.
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_root, ignored);
    }

    // Writes a host file under the drive's directory.
    void MakeFile(const std::string& relative, const std::string& contents = "")
    {
        auto path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    std::string ReadHost(const std::string& relative)
    {
        std::ifstream in(m_root / relative, std::ios::binary);
        // A missing file also reads as an empty string; use HostExists to tell the two apart.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool HostExists(const std::string& relative) { return std::filesystem::exists(m_root / relative); }

    std::filesystem::path m_root;
};
