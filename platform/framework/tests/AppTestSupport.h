// Test support for the application and document tests: an application that records its message
// boxes and answers them and the file-name prompt as a test says, and drive D: on a fresh host
// directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/framework.h"

namespace app_test {

class TestApp : public CWinApp {
public:
    TestApp()
        : CWinApp("Framework Tests")
    {
    }
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
        CDocTemplate* pTemplate) override;

    struct Box {
        std::string prompt;
        UINT type;
        UINT id;
    };
    std::vector<Box> m_boxes;
    int m_answer = 1;
    // The name the prompt answers; empty cancels it.
    std::string m_promptAnswer;
    std::vector<std::string> m_promptedNames;
};

// Drive D: is a fresh host directory for each test.
class DriveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string ReadHost(const std::string& name) const;
    void WriteHost(const std::string& name, const std::string& contents) const;
    bool HostExists(const std::string& name) const { return std::filesystem::exists(m_root / name); }
    std::vector<std::string> HostFiles() const;

    std::filesystem::path m_root;
};

} // namespace app_test
