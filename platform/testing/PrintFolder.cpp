/*
 * Redirects printing into a folder for the life of an object and inspects the resulting PDFs by
 * running command-line tools. PdfInfo and PdfPageText build shell commands for CommandOutput, and
 * PdfPageCount parses PdfInfo's report. The redirection uses an environment variable and a
 * process-wide override, so only one PrintFolder should exist at a time.
 */
#include "platform/testing/PrintFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/print/TestHooks.h"

namespace platform::testing {

PrintFolder::PrintFolder(std::filesystem::path dir)
    : m_dir(std::move(dir))
{
    std::filesystem::create_directories(m_dir);
    setenv("PLATFORM_PRINT_DIR", m_dir.c_str(), 1);
    SetCupsPrintersForTesting(std::vector<PrinterFacts> {});
}

PrintFolder::~PrintFolder()
{
    // nullopt ends the override, whereas the constructor's empty list means that there are no
    // printers.
    SetCupsPrintersForTesting(std::nullopt);
    unsetenv("PLATFORM_PRINT_DIR");
}

std::vector<std::string> PrintFolder::Files() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// A command that cannot be started gives an empty string, and the exit status is dropped.
std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::string PdfInfo(const std::string& pdf)
{
    return CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
}

int PdfPageCount(const std::string& pdf)
{
    std::string info = PdfInfo(pdf);
    size_t at = info.find("Pages:");
    // Skips the 6 characters of "Pages:"; atoi then passes over the padding, so "Pages:   3" gives
    // 3.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string PdfPageText(const std::string& pdf, int page)
{
    std::string p = std::to_string(page);
    // The same first and last page selects one page, and "-" sends its text to standard output.
    return CommandOutput("pdftotext -layout -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
}

} // namespace platform::testing
