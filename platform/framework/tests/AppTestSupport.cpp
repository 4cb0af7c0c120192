/*
 * Stands in for the user and the disk in application tests. TestApp records each message box and
 * file prompt and returns the answer set beforehand, while DriveTest maps D: to its own directory
 * and reads or writes files there from the host side, past the code under test.
 */
#include "AppTestSupport.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include "platform/kernel/HostPath.h"
#include "platform/kernel/TestHooks.h"

namespace app_test {

// The default answer 1 is IDOK.
int TestApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    m_boxes.push_back({ lpszPrompt, nType, nIDPrompt });
    return m_answer;
}

BOOL TestApp::DoPromptFileName(CString& fileName, UINT, DWORD, BOOL, CDocTemplate*)
{
    // The proposed name is recorded before any answer, so a cancelled prompt is counted too and
    // leaves fileName as it was.
    m_promptedNames.emplace_back(fileName);
    if (m_promptAnswer.empty())
        return FALSE;
    fileName = m_promptAnswer.c_str();
    return TRUE;
}

void DriveTest::SetUp()
{
    auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test runs at the same time out of each other's directory.
    m_root = std::filesystem::temp_directory_path()
        / ("framework-app-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
    // Clears what an interrupted run may have left under the same name.
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    platform::SetDriveTable("C=/;D=" + m_root.string());
}

void DriveTest::TearDown()
{
    platform::SetDriveTable("");
    std::filesystem::remove_all(m_root);
}

// A missing file reads as an empty string, so use HostExists to tell the two apart. Binary mode
// keeps CRLF visible.
std::string DriveTest::ReadHost(const std::string& name) const
{
    std::ifstream in(m_root / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void DriveTest::WriteHost(const std::string& name, const std::string& contents) const
{
    // The temporary stream closes at the end of the statement, so the contents are in the file on
    // return.
    std::ofstream(m_root / name, std::ios::binary) << contents;
}

std::vector<std::string> DriveTest::HostFiles() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_root))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, and tests need one to compare.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace app_test
