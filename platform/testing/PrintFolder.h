// Test support for printing: a print folder of a test's own, where the built-in PDF printer writes
// while no CUPS queue exists, and what a printed PDF holds, read with poppler's tools.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform::testing {

// Creates the folder and points the PDF printer at it, with no CUPS queues; the destructor undoes
// both and leaves the folder's files to the test.
class PrintFolder {
public:
    explicit PrintFolder(std::filesystem::path dir);
    ~PrintFolder();
    PrintFolder(const PrintFolder&) = delete;
    PrintFolder& operator=(const PrintFolder&) = delete;

    const std::filesystem::path& Path() const { return m_dir; }
    // The full path of a file of the folder.
    std::string operator/(const std::string& name) const { return (m_dir / name).string(); }
    // The names of the files printed so far, sorted.
    std::vector<std::string> Files() const;

private:
    std::filesystem::path m_dir;
};

// What a command writes on its standard output.
std::string CommandOutput(const std::string& command);
// pdfinfo's report, the page count (-1 when the file is no PDF), and one page's text laid out as
// printed (pages from 1).
std::string PdfInfo(const std::string& pdf);
int PdfPageCount(const std::string& pdf);
std::string PdfPageText(const std::string& pdf, int page);

} // namespace platform::testing
