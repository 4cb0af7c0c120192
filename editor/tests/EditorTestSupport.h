// Test support for the editor: an application that records its message boxes and answers them as a
// test says, the resource library loaded as at start-up, and drive D: on a fresh host directory that
// also holds the profile file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/WMacEdDoc.h"
#include "platform/framework/framework.h"

namespace editor_test {

class TestApp : public CWinApp {
public:
    TestApp()
        : CWinApp("Editor Tests")
    {
    }
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;

    struct Box {
        std::string prompt;
        UINT type;
    };
    std::vector<Box> m_boxes;
    int m_answer = IDOK;
    // When set, answers each box instead of m_answer.
    std::function<int(const Box&)> m_onBox;
};

// The one application object of the test program; its resource library is loaded once.
TestApp& App();

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string ReadHost(const std::string& name) const;
    void WriteHost(const std::string& name, const std::string& contents) const;
    // The document's lines, each as its text.
    static std::vector<std::string> TextOf(const WMacEdDoc& doc);
    // A document holding the text, lines cut at LF, made without undo records.
    static void Fill(WMacEdDoc& doc, const std::vector<std::string>& lines);

    std::filesystem::path m_root;
};

} // namespace editor_test
