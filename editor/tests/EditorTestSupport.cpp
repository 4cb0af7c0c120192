/*
 * Gives every editor test one shared application object and a directory of its own. SetUp maps D:
 * to that directory and clears the recorded boxes and answers; TearDown undoes the mapping and
 * deletes the files. ReadHost and WriteHost reach the same files by their host paths.
 */
#include "EditorTestSupport.h"

#include <fstream>
#include <unistd.h>

#include "editor/ResourceLibrary.h"
#include "platform/kernel/Modules.h"
#include "platform/testing/Testing.h"

namespace editor_test {

int TestApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT)
{
    m_boxes.push_back({ lpszPrompt, nType });
    // The box is recorded before the callback runs. The callback gets a reference into m_boxes, so
    // it must not use it after clearing or extending the list.
    return m_onBox ? m_onBox(m_boxes.back()) : m_answer;
}

TestApp& App()
{
    static TestApp app;
    // Loading is tried once; a failure is kept and reported at every call.
    static bool loaded = [] {
        ResourceInstances instances;
        return LoadResourceLibrary(GetModuleHandle(nullptr), instances) != FALSE;
    }();
    EXPECT_TRUE(loaded) << "the resource library loads beside the program";
    return app;
}

void EditorTest::SetUp()
{
    auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_root = std::filesystem::temp_directory_path()
        / ("editor-" + std::string(test->test_suite_name()) + "-" + std::string(test->name()) + "-"
            + std::to_string(::getpid()));
    // A directory left by an earlier process with the same id would otherwise bring old files in.
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    platform::SetDriveTable("C=/;D=" + m_root.string());
    App().m_pszProfileName = "D:\\LAVRIN.INI";
    App().m_boxes.clear();
    App().m_answer = IDOK;
    App().m_onBox = nullptr;
}

void EditorTest::TearDown()
{
    // The callback may hold references into the test that is ending, while the application lives
    // on.
    App().m_onBox = nullptr;
    App().m_pszProfileName = nullptr;
    platform::SetDriveTable("");
    std::filesystem::remove_all(m_root);
}

std::string EditorTest::ReadHost(const std::string& name) const
{
    // A missing file reads as an empty string.
    std::ifstream in(m_root / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void EditorTest::WriteHost(const std::string& name, const std::string& contents) const
{
    std::ofstream(m_root / name, std::ios::binary) << contents;
}

std::vector<std::string> EditorTest::TextOf(const WMacEdDoc& doc)
{
    std::vector<std::string> lines;
    for (int i = 0; i < doc.GetLineCount(); ++i)
        lines.emplace_back(static_cast<LPCSTR>(*doc.GetLine(i)), doc.GetLine(i)->GetLength());
    return lines;
}

void EditorTest::Fill(WMacEdDoc& doc, const std::vector<std::string>& lines)
{
    doc.OnNewDocument();
    CMemFile file;
    for (const std::string& line : lines) {
        file.Write(line.data(), UINT(line.size()));
        file.Write("\r\n", 2);
    }
    // The archive reads from the file's current position, which is at the end after writing.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    doc.Serialize(ar);
    doc.EnsureOneLine();
}

} // namespace editor_test
