/*
 * Runs the file-open dialog and, through its hook, refreshes a description field whenever the
 * selection changes. The hook asks the dialog for the selected path, and ReadScriptDescription
 * gathers the comment text from the first two lines. A confirmed choice stores its folder in
 * g_directory, where the next call starts if it is given no initial directory.
 */
#include "editor/WScriptOpenDialog.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/EditorIds.h"
#include "platform/win32.h"
#include "utilities/ioutils.h"

namespace {

constexpr int DirectoryBytes = 1040;
constexpr int LineChars = 255;
constexpr int DescriptionBytes = 120;
constexpr int PathChars = 260;

char g_directory[DirectoryBytes] = "";
// Two buffers let one expression hold two loaded strings at once, as the dialog's constructor call
// does; a third load overwrites the first.
char g_strings[2][256];
int g_nextString = 0;

// The file's lines as a text-mode read of at most 255 characters each gives them: CR LF read as LF,
// a longer line going on as the next one.
std::vector<std::string> FirstLines(HANDLE file, int count)
{
    std::vector<std::string> lines;
    std::string line;
    char c = 0;
    DWORD read = 0;
    // Reading single bytes lets a line be cut right after its LF or at 255 characters. A failed
    // read ends the loop just as the end of the file does.
    while (int(lines.size()) < count && ::ReadFile(file, &c, 1, &read, nullptr) && read == 1) {
        if (c == '\r')
            continue;
        line += c;
        if (c == '\n' || int(line.size()) == LineChars) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty() && int(lines.size()) < count)
        lines.push_back(line);
    return lines;
}

} // namespace

LPCSTR ScriptOpenDirectory()
{
    return g_directory;
}

LPCSTR LoadStringAlternate(UINT id)
{
    g_nextString = 1 - g_nextString;
    char* buffer = g_strings[g_nextString];
    if (::LoadString(AfxGetResourceHandle(), id, buffer, sizeof g_strings[0]) <= 0)
        std::snprintf(buffer, sizeof g_strings[0], "ERROR: LoadString(%u) failed.", id);
    return buffer;
}

int ReadScriptDescription(LPCSTR path, char out[DescriptionBytes])
{
    DWORD attributes = ::GetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    HANDLE file = ::CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    std::string description;
    for (const std::string& line : FirstLines(file, 2)) {
        std::string upper = line;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        size_t start = std::string::npos;
        // The search uses the upper-cased copy but the offset is applied to the original, which
        // works because upper-casing keeps every position. In "  rem Start" REM is found at 2, so
        // the search for text begins at 5 and finds it at 6.
        if (size_t rem = upper.find("REM"); rem != std::string::npos)
            start = rem + 3;
        else if (size_t quote = line.find('\''); quote != std::string::npos)
            start = quote + 1;
        if (start == std::string::npos)
            continue;
        // LF is not among the skipped blanks, so a comment without text still adds its line end.
        size_t text = line.find_first_not_of(" \t", start);
        if (text != std::string::npos)
            description += line.substr(text);
    }
    ::CloseHandle(file);
    std::strncpy(out, description.c_str(), DescriptionBytes);
    // The copy writes no terminator when the description has 120 characters or more, so the last
    // byte is zeroed here.
    out[DescriptionBytes - 1] = 0;
    return 1;
}

UINT_PTR CALLBACK ScriptOpenHook(HWND hDialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return 1;
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_SELCHANGE) {
        ::SetDlgItemText(hDialog, IDC_SCRIPT_DESCRIPTION, " ");
        char path[PathChars] = "";
        // The result is the size the path needs, which may exceed the buffer; the field then keeps
        // the single blank set above.
        LRESULT size = ::SendMessage(::GetParent(hDialog), CDM_GETFILEPATH, sizeof path, LPARAM(path));
        char description[DescriptionBytes] = "";
        if (size <= LRESULT(sizeof path) && ReadScriptDescription(path, description))
            ::SetDlgItemText(hDialog, IDC_SCRIPT_DESCRIPTION, description);
    }
    return 0;
}

int WScriptOpenDialog(CString& path, LPCSTR initialDirectory)
{
    // The file dialog keeps copies of the default extension and the filter.
    CFileDialog dialog(TRUE, LoadStringAlternate(IDS_SCRIPT_OPEN_EXTENSION), nullptr,
        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
        LoadStringAlternate(IDS_SCRIPT_OPEN_FILTER), nullptr);
    // The dialog structure holds just a pointer to the title, so this string has to live until
    // DoModal returns.
    CString title = LoadStringAlternate(IDS_SCRIPT_OPEN_TITLE);
    dialog.m_ofn.lpstrInitialDir
        = initialDirectory ? initialDirectory : (*g_directory ? g_directory : nullptr);
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.hInstance = AfxGetResourceHandle();
    dialog.m_ofn.hwndOwner = ::GetActiveWindow();
    if (IsNewShellSystem()) {
        dialog.m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_SCRIPT_OPEN_PANEL);
        dialog.m_ofn.lpfnHook = &ScriptOpenHook;
        dialog.m_ofn.Flags |= OFN_LONGNAMES | OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    }
    INT_PTR result = dialog.DoModal();
    // The caller's path is overwritten even on cancel, but the remembered directory changes only
    // after a confirmed, non-empty choice.
    path = dialog.GetPathName();
    if (result != IDOK || path.IsEmpty())
        return 0;
    int slash = path.ReverseFind('\\');
    CString directory = slash < 0 ? CString() : path.Left(slash);
    lstrcpyn(g_directory, directory, sizeof g_directory);
    return 1;
}
