// GetOpenFileName and GetSaveFileName: the folder's subfolders and matching files in a list, the
// folder and its parents and the drives in the look-in box, the filters, the file name field, and
// the explorer-style child dialog with its notifications and CDM_ questions.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Strings.h"
#include "platform/comdlg/CommDlg.h"
#include "platform/comdlg/CommonDialogError.h"
#include "platform/comdlg/TemplateBuilder.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace platform {

namespace {

    // One row of the list. The list box has no sorting style, so a row's index is also its index
    // in entries.
    struct Entry {
        std::string name;
        bool folder;
    };

    // The state of one dialog run. It lives on RunFileDialog's stack, and the dialog reaches it
    // through DWLP_USER. The ofn record belongs to the caller and is written to while the dialog
    // runs.
    struct FileDialogState {
        OPENFILENAME* ofn = nullptr;
        bool save = false;
        HWND dialog = nullptr;
        HWND child = nullptr;
        std::string folder;
        // What FillList searches for now: the chosen filter's patterns, or a wildcard typed in the
        // name field.
        std::vector<std::string> patterns;
        std::vector<std::string> filterPatterns; // per filter entry, ';'-separated
        std::vector<Entry> entries;
        std::vector<std::string> lookIn; // the look-in box's paths
        // Set by OnSelection and cleared by FillList. It matters when the name field is empty, as
        // it is after a folder is selected.
        std::string selected; // the list's selected entry
        // Held without its dot, which OnOK adds.
        std::string defExt;
        // Set by the handlers and handed to the thread's error once the dialog has closed.
        DWORD error = 0;
    };

    // Null until Initialise stores the pointer, so FileDialogProc must expect messages without a
    // state.
    FileDialogState* StateOf(HWND dialog)
    {
        return reinterpret_cast<FileDialogState*>(GetWindowLongPtr(dialog, DWLP_USER));
    }

    // The failure value has all its bits set, the directory bit too, so it has to be ruled out
    // before the bit is tested.
    bool IsFolder(const std::string& path)
    {
        DWORD attributes = GetFileAttributes(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool Exists(const std::string& path)
    {
        return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // "C:\" and "a.txt" give "C:\a.txt" with no second backslash; "C:\docs" and "a.txt" give
    // "C:\docs\a.txt".
    std::string Join(const std::string& folder, const std::string& name)
    {
        if (folder.empty() || folder.back() == '\\')
            return folder + name;
        return folder + "\\" + name;
    }

    // True also for "C:a.txt" and "\a.txt": these are not joined to the shown folder but go to
    // FullWindowsPath as they are.
    bool IsAbsolute(const std::string& name)
    {
        return (name.size() >= 2 && name[1] == ':') || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
    }

    // The folder holding a full path ("C:\" for a file at the root).
    std::string FolderOf(const std::string& path)
    {
        // For "C:\docs\a.txt" the last slash is at 7 and the result is "C:\docs". For "C:\a.txt"
        // it is at 2, and three characters are kept so that the root keeps its backslash.
        size_t slash = path.find_last_of("\\/");
        if (slash == std::string::npos)
            return std::string();
        if (slash == 2 && path[1] == ':')
            return path.substr(0, 3);
        return path.substr(0, slash);
    }

    // Splits "*.cpp; *.h" into "*.cpp" and "*.h". Blank pieces are dropped, and if none is left
    // the result is "*.*", so callers always get at least one pattern.
    std::vector<std::string> SplitPatterns(const std::string& text)
    {
        std::vector<std::string> out;
        size_t start = 0;
        // After a trailing ';' start equals the size, where substr still gives an empty piece
        // instead of throwing.
        while (start <= text.size()) {
            size_t end = text.find(';', start);
            std::string piece
                = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // For a piece of spaces alone the search gives npos, which erases the whole piece. The
            // next line then finds nothing either, and npos + 1 wraps to 0, which is harmless on
            // an empty string.
            piece.erase(0, piece.find_first_not_of(' '));
            piece.erase(piece.find_last_not_of(' ') + 1);
            if (!piece.empty())
                out.push_back(piece);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        if (out.empty())
            out.push_back("*.*");
        return out;
    }

    // Strips spaces and tabs at both ends; text made of nothing else becomes empty by the same
    // npos wrap as in SplitPatterns.
    std::string Trimmed(std::string text)
    {
        text.erase(0, text.find_first_not_of(" \t"));
        text.erase(text.find_last_not_of(" \t") + 1);
        return text;
    }

    // The control's text, or an empty string when the dialog has no such control. The buffer has
    // one character more than the text for the terminator GetWindowText writes, and the final
    // resize drops it again.
    std::string ItemText(HWND dialog, int id)
    {
        HWND control = GetDlgItem(dialog, id);
        int length = control ? GetWindowTextLength(control) : 0;
        std::string text(size_t(length) + 1, '\0');
        if (control)
            GetWindowText(control, text.data(), length + 1);
        text.resize(size_t(length));
        return text;
    }

    bool LessIgnoringCase(const std::string& a, const std::string& b)
    {
        return lstrcmpi(a.c_str(), b.c_str()) < 0;
    }

    // Sends a WM_NOTIFY to the child dialog and returns its answer, or 0 when there is no child or
    // it has been destroyed. The notice is on the stack, so the child may use it only during the
    // call.
    LRESULT Notify(FileDialogState& s, UINT code)
    {
        if (!s.child || !IsWindow(s.child))
            return 0;
        OFNOTIFY notice { NMHDR { s.dialog, 0, code }, s.ofn, nullptr };
        return SendMessage(s.child, WM_NOTIFY, 0, LPARAM(&notice));
    }

    // Rebuilds the look-in box: each drive's root, with the folders leading to the current one
    // listed under its own drive. The paths go into lookIn in the same order as the rows, so a
    // row's index finds its path.
    void FillLookIn(FileDialogState& s)
    {
        HWND box = GetDlgItem(s.dialog, cmb2);
        SendMessage(box, CB_RESETCONTENT, 0, 0);
        s.lookIn.clear();
        // Stays -1 when the folder is on none of the listed drives, for example a network path,
        // and the box then shows no selection.
        int current = -1;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            if (!DriveDirectory(letter))
                continue;
            std::string root = std::string(1, letter) + ":\\";
            bool here = s.folder.size() >= 2
                && char(std::toupper(static_cast<unsigned char>(s.folder[0]))) == letter
                && s.folder[1] == ':';
            s.lookIn.push_back(root);
            SendMessage(box, CB_ADDSTRING, 0, LPARAM(root.c_str()));
            if (!here)
                continue;
            // A folder of three characters or fewer, such as "C:\", is the root itself, and the
            // loop below adds nothing.
            if (s.folder.size() <= 3)
                current = int(s.lookIn.size()) - 1;
            // The folders from the root down to the current one, indented by depth.
            int depth = 1;
            // For "C:\docs\art" the first pass starts at 3, finds the backslash at 7 and adds path
            // "C:\docs", shown as "docs" after two spaces. The second starts at 8, finds no
            // backslash and adds the whole path, shown as "art" after four spaces. The last row
            // added becomes the current one.
            for (size_t at = 3; at < s.folder.size(); ++depth) {
                size_t end = s.folder.find('\\', at);
                std::string path = s.folder.substr(0, end);
                std::string name
                    = s.folder.substr(at, end == std::string::npos ? std::string::npos : end - at);
                s.lookIn.push_back(path);
                std::string shown = std::string(size_t(depth) * 2, ' ') + name;
                SendMessage(box, CB_ADDSTRING, 0, LPARAM(shown.c_str()));
                current = int(s.lookIn.size()) - 1;
                if (end == std::string::npos)
                    break;
                at = end + 1;
            }
        }
        SendMessage(box, CB_SETCURSEL, WPARAM(current), 0);
    }

    // Rereads the folder into the list, folders first. It searches twice because folders are shown
    // whatever the patterns are, while files must match one of them. Hidden and system entries are
    // left out of both.
    void FillList(FileDialogState& s)
    {
        std::vector<std::string> folders, files;
        WIN32_FIND_DATAA found;
        // A folder that can't be searched gives no handle and so simply no rows.
        HANDLE search = FindFirstFile(Join(s.folder, "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                bool hidden = found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !hidden
                    && std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, ".."))
                    folders.push_back(found.cFileName);
            } while (FindNextFile(search, &found));
            FindClose(search);
        }
        // Each pattern is a search of its own. A file that matches two, as with "*.txt;*.*", is
        // found twice, and the std::find below keeps it to one row.
        for (const std::string& pattern : s.patterns) {
            search = FindFirstFile(Join(s.folder, pattern).c_str(), &found);
            if (search == INVALID_HANDLE_VALUE)
                continue;
            do {
                bool hidden = found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !hidden
                    && std::find(files.begin(), files.end(), found.cFileName) == files.end())
                    files.push_back(found.cFileName);
            } while (FindNextFile(search, &found));
            FindClose(search);
        }
        std::sort(folders.begin(), folders.end(), LessIgnoringCase);
        std::sort(files.begin(), files.end(), LessIgnoringCase);
        HWND list = GetDlgItem(s.dialog, lst1);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        // Emptied and refilled in step with the list box, since OnSelection uses the row number as
        // an index here.
        s.entries.clear();
        for (const std::string& name : folders) {
            s.entries.push_back(Entry { name, true });
            // The brackets are for display only; the entry keeps the bare name, which can be
            // joined to a path.
            SendMessage(list, LB_ADDSTRING, 0, LPARAM(("[" + name + "]").c_str()));
        }
        for (const std::string& name : files) {
            s.entries.push_back(Entry { name, false });
            SendMessage(list, LB_ADDSTRING, 0, LPARAM(name.c_str()));
        }
        // The old selection named a row that is gone, and would otherwise stand in for an empty
        // name field.
        s.selected.clear();
    }

    // Moves the dialog to another folder. The notice goes last, so a child that asks for the
    // folder path while handling it gets the new one.
    void EnterFolder(FileDialogState& s, const std::string& folder)
    {
        s.folder = FullWindowsPath(folder);
        // "C:\docs\" becomes "C:\docs", but "C:\" keeps its backslash, without which it would no
        // longer name the root.
        if (s.folder.size() > 3 && s.folder.back() == '\\')
            s.folder.pop_back();
        FillLookIn(s);
        FillList(s);
        Notify(s, CDN_FOLDERCHANGE);
    }

    // The name in the field, else the selected entry; empty names the folder itself.
    std::string FilePath(const FileDialogState& s)
    {
        std::string name = Trimmed(ItemText(s.dialog, edt1));
        if (name.empty())
            name = s.selected;
        if (name.empty())
            return s.folder;
        // A relative name is taken from the folder on show, not from the process's current
        // directory.
        return IsAbsolute(name) ? FullWindowsPath(name) : FullWindowsPath(Join(s.folder, name));
    }

    // Answers a CDM_ question. The result is the size needed with the terminator, so "C:\a.txt"
    // answers 9. The text is copied only if it fits whole, so a caller can ask with no buffer
    // first to learn the size. A dialog procedure gives such a result through DWLP_MSGRESULT and
    // returns TRUE to say it is set.
    LRESULT Answer(HWND dialog, const std::string& text, WPARAM size, LPARAM buffer)
    {
        LRESULT needed = LRESULT(text.size() + 1);
        if (buffer && size >= WPARAM(needed))
            std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, needed);
        return TRUE;
    }

    // Shows a message over the dialog, under the same title the dialog has, and returns the button
    // pressed.
    int Ask(FileDialogState& s, const std::string& text, UINT flags)
    {
        std::string title = s.ofn->lpstrTitle ? s.ofn->lpstrTitle : (s.save ? "Save As" : "Open");
        return MessageBox(s.dialog, text.c_str(), title.c_str(), flags);
    }

    // Copies the chosen path into the caller's record; false when it does not fit.
    bool FillRecord(FileDialogState& s, const std::string& path)
    {
        OPENFILENAME& ofn = *s.ofn;
        // The terminator counts: a path of 259 characters needs nMaxFile to be at least 260.
        if (path.size() + 1 > ofn.nMaxFile) {
            s.error = FNERR_BUFFERTOOSMALL;
            // Too small a buffer gets the needed size in its first two bytes instead of a path,
            // capped at 0xFFFF to fit a WORD. A one-byte buffer has no room even for that and is
            // left alone.
            if (ofn.nMaxFile >= 2) {
                WORD needed = WORD(std::min<size_t>(path.size() + 1, 0xFFFF));
                std::memcpy(ofn.lpstrFile, &needed, sizeof needed);
            }
            return false;
        }
        std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
        size_t slash = path.find_last_of('\\');
        // For "C:\docs\a.txt" the last backslash is at 7, so the name starts at 8; the dot is at
        // 9, so the extension starts at 10.
        ofn.nFileOffset = WORD(slash == std::string::npos ? 0 : slash + 1);
        size_t dot = path.find_last_of('.');
        // A dot before the name belongs to a folder, as in "C:\v1.2\readme". The offset then
        // points at the terminator, as it does for a path with no dot.
        ofn.nFileExtension = WORD(dot == std::string::npos || dot < ofn.nFileOffset ? path.size() : dot + 1);
        if (ofn.lpstrFileTitle && ofn.nMaxFileTitle) {
            std::string title = path.substr(ofn.nFileOffset);
            // A title too long for its buffer is cut, not refused, and one character is kept for
            // the terminator.
            size_t n = std::min<size_t>(title.size(), ofn.nMaxFileTitle - 1);
            std::memcpy(ofn.lpstrFileTitle, title.data(), n);
            ofn.lpstrFileTitle[n] = 0;
        }
        // Both flags may have come in set by the caller; they are cleared so that what goes out
        // describes this choice alone.
        ofn.Flags &= ~DWORD(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
        if (IsDlgButtonChecked(s.dialog, chx1) == BST_CHECKED)
            ofn.Flags |= OFN_READONLY;
        std::string extension = dot == std::string::npos || dot < ofn.nFileOffset ? "" : path.substr(dot + 1);
        // The comparison ignores case, so "TXT" matches a default of "txt". Without a default
        // extension the flag stays clear.
        if (!s.defExt.empty() && lstrcmpi(extension.c_str(), s.defExt.c_str()) != 0)
            ofn.Flags |= OFN_EXTENSIONDIFFERENT;
        // The box counts from 0 and the record from 1. With no filters the box answers -1 and the
        // caller's index is left as it was.
        int filter = int(SendDlgItemMessage(s.dialog, cmb1, CB_GETCURSEL, 0, 0));
        if (filter >= 0)
            ofn.nFilterIndex = DWORD(filter + 1);
        return true;
    }

    // Acts on the name field. An empty field opens the selected folder, a wildcard refills the
    // list, and a folder's name enters that folder. Anything else is taken as a file, which is
    // checked, written to the record, offered to the child and only then accepted. Returning
    // without EndDialog keeps the dialog open.
    void OnOK(FileDialogState& s)
    {
        std::string name = Trimmed(ItemText(s.dialog, edt1));
        if (name.empty()) {
            // OnSelection leaves the field empty for a folder, so a selected folder is what this
            // looks for. With nothing selected, OK does nothing.
            auto entry = std::find_if(
                s.entries.begin(), s.entries.end(), [&](const Entry& e) { return e.name == s.selected; });
            if (entry != s.entries.end() && entry->folder)
                EnterFolder(s, Join(s.folder, entry->name));
            return;
        }
        if (name.find_first_of("*?") != std::string::npos) {
            // The typed patterns stay in force, through changes of folder too, until another
            // wildcard is typed or a filter is chosen.
            s.patterns = SplitPatterns(name);
            FillList(s);
            return;
        }
        // A listed name typed in another case is the listed one.
        for (const Entry& entry : s.entries)
            if (lstrcmpi(entry.name.c_str(), name.c_str()) == 0)
                name = entry.name;
        std::string path = IsAbsolute(name) ? FullWindowsPath(name) : FullWindowsPath(Join(s.folder, name));
        if (IsFolder(path)) {
            // Cleared before entering, so that the field does not still hold the folder's name and
            // a child asking for the file path gets the new folder itself.
            SetDlgItemText(s.dialog, edt1, "");
            EnterFolder(s, path);
            return;
        }
        size_t slash = path.find_last_of('\\');
        std::string leaf = path.substr(slash == std::string::npos ? 0 : slash + 1);
        // An empty leaf means that the path ends in a backslash but names no existing folder.
        if (leaf.empty() || leaf.find_first_of("<>|\"") != std::string::npos) {
            Ask(s, path + "\nThe file name is not valid.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // With a default of "txt", "report" becomes "report.txt" and "report.v2" stays. Only the
        // leaf is searched, so a dot in a folder's name does not count. This comes before the
        // checks below so that they test the final path.
        if (!s.defExt.empty() && leaf.find('.') == std::string::npos)
            path += "." + s.defExt;
        // Copied before FillRecord and the child's notification, both of which may change the
        // record's flags.
        DWORD flags = s.ofn->Flags;
        std::string folder = FolderOf(path);
        // OFN_FILEMUSTEXIST asks for the folder too, so a missing folder gets its own message
        // before the file is looked for.
        if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(folder)) {
            Ask(s, path + "\nPath does not exist.\nCheck the path and try again.",
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        bool exists = Exists(path);
        // Applies to opening only. A save may name a new file, though its folder was still checked
        // above.
        if (!s.save && (flags & OFN_FILEMUSTEXIST) && !exists) {
            Ask(s, path + "\nFile not found.\nCheck the file name and try again.",
                MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (s.save && (flags & OFN_OVERWRITEPROMPT) && exists
            && Ask(s, path + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION)
                != IDYES)
            return;
        // The dialog ends rather than asking again, since no retry enlarges the caller's buffer.
        // RunFileDialog then returns FALSE with the error FillRecord set.
        if (!FillRecord(s, path)) {
            EndDialog(s.dialog, IDABORT);
            return;
        }
        // The record is filled first so that the child can read the choice from it. A nonzero
        // answer refuses the choice and keeps the dialog open; the window test covers a child that
        // destroyed the dialog while it was asked.
        if (Notify(s, CDN_FILEOK) || !IsWindow(s.dialog))
            return;
        // Done only once the choice stands, so a refused or cancelled one leaves the current
        // directory alone here.
        if (!(flags & OFN_NOCHANGEDIR))
            SetCurrentDirectoryPath(folder);
        EndDialog(s.dialog, IDOK);
    }

    // Copies the selected row into the state and the name field, then tells the child, which can
    // already ask for the new path.
    void OnSelection(FileDialogState& s)
    {
        int index = int(SendDlgItemMessage(s.dialog, lst1, LB_GETCURSEL, 0, 0));
        if (index < 0 || index >= int(s.entries.size()))
            return;
        const Entry& entry = s.entries[size_t(index)];
        s.selected = entry.name;
        // A folder's name is kept out of the field, so that OK takes the empty-field path in OnOK
        // and enters the folder.
        SetDlgItemText(s.dialog, edt1, entry.folder ? "" : entry.name.c_str());
        Notify(s, CDN_SELCHANGE);
    }

    // Fills the type box from the caller's filter and picks the patterns FillList starts with, so
    // it has to run before the first FillList.
    void FillFilters(FileDialogState& s)
    {
        HWND box = GetDlgItem(s.dialog, cmb1);
        const OPENFILENAME& ofn = *s.ofn;
        if (const char* p = ofn.lpstrFilter) {
            // The filter is pairs of zero-terminated strings, label then patterns, ended by an
            // empty string: "Text\0*.txt\0All\0*.*\0\0" gives two entries.
            while (*p) {
                std::string text = p;
                p += text.size() + 1;
                std::string patterns = p;
                // Steps over the patterns and their terminator. If the patterns are empty, p is
                // already at the end of the list, so it stays there and the loop stops below
                // instead of reading past it.
                p += patterns.size() + (*p || patterns.size() ? 1 : 0);
                s.filterPatterns.push_back(patterns);
                SendMessage(box, CB_ADDSTRING, 0, LPARAM(text.c_str()));
                if (patterns.empty())
                    break;
            }
        }
        // nFilterIndex counts from 1. With three filters, 2 selects row 1, while 0 or 4 falls back
        // to row 0. With no filters, -1 leaves the box unselected and the patterns become "*.*".
        int index = s.filterPatterns.empty()                                       ? -1
            : ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= s.filterPatterns.size() ? int(ofn.nFilterIndex) - 1
                                                                                   : 0;
        SendMessage(box, CB_SETCURSEL, WPARAM(index), 0);
        s.patterns = SplitPatterns(index >= 0 ? s.filterPatterns[size_t(index)] : "*.*");
    }

    // The child dialog below the dialog's own controls; the dialog grows to hold it.
    bool MakeChild(FileDialogState& s)
    {
        // Returns true without making a child unless the explorer style is combined with a hook or
        // a template. On false, s.error says why, and Initialise ends the dialog.
        const OPENFILENAME& ofn = *s.ofn;
        bool hooked = ofn.Flags & OFN_ENABLEHOOK;
        if (!(ofn.Flags & OFN_EXPLORER) || !(hooked || (ofn.Flags & OFN_ENABLETEMPLATE)))
            return true;
        DLGPROC proc = hooked ? reinterpret_cast<DLGPROC>(ofn.lpfnHook) : nullptr;
        if (ofn.Flags & OFN_ENABLETEMPLATE) {
            // Looked up before creation so that a missing template reports its own error, not the
            // general failure below.
            if (!FindResource(ofn.hInstance, ofn.lpTemplateName, RT_DIALOG)) {
                s.error = CDERR_FINDRESFAILURE;
                return false;
            }
            // The child gets the caller's record as the lParam of its WM_INITDIALOG, not the
            // internal state.
            s.child = CreateDialogParam(ofn.hInstance, ofn.lpTemplateName, s.dialog, proc, LPARAM(s.ofn));
        } else {
            // A hook without a template still needs a window to be the procedure of, so it gets an
            // empty child of no size that receives the notifications.
            TemplateBuilder empty(WS_CHILD | DS_CONTROL | DS_3DLOOK, 0, 0, "");
            HGLOBAL block = empty.Build();
            s.child = CreateDialogIndirectParam(
                nullptr, static_cast<LPCDLGTEMPLATE>(GlobalLock(block)), s.dialog, proc, LPARAM(s.ofn));
            GlobalUnlock(block);
            GlobalFree(block);
        }
        // The hook runs during creation and may have destroyed the dialog, so both windows are
        // tested.
        if (!s.child || !IsWindow(s.dialog)) {
            s.error = CDERR_DIALOGFAILURE;
            return false;
        }
        RECT own, child, frame;
        GetClientRect(s.dialog, &own);
        GetWindowRect(s.child, &child);
        // The child's top is the bottom edge of the client area as it was, and the dialog is
        // enlarged below to uncover it.
        SetWindowPos(s.child, HWND_BOTTOM, 0, own.bottom, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        ShowWindow(s.child, SW_SHOWNA);
        // The client area takes the wider width and the sum of the heights: 420 by 270 with a
        // child of 500 by 80 becomes 500 by 350. AdjustWindowRectEx then adds the frame, because
        // SetWindowPos takes the outer size.
        int width = std::max<int>(own.right, child.right - child.left);
        int height = own.bottom + (child.bottom - child.top);
        frame = RECT { 0, 0, width, height };
        AdjustWindowRectEx(&frame, DWORD(GetWindowLong(s.dialog, GWL_STYLE)), FALSE,
            DWORD(GetWindowLong(s.dialog, GWL_EXSTYLE)));
        SetWindowPos(s.dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }

    // Sets the dialog up from the caller's record. Filters come before the list, which needs their
    // patterns, and the child comes before the centring, since it changes the dialog's size.
    BOOL Initialise(HWND dialog, FileDialogState& s)
    {
        s.dialog = dialog;
        // Stored before anything else, so that messages caused by the steps below, such as
        // questions from the child's hook, find the state.
        SetWindowLongPtr(dialog, DWLP_USER, LONG_PTR(&s));
        const OPENFILENAME& ofn = *s.ofn;
        if (ofn.Flags & OFN_HIDEREADONLY)
            ShowWindow(GetDlgItem(dialog, chx1), SW_HIDE);
        // The box may be hidden and checked at once; FillRecord reads its state either way.
        if (ofn.Flags & OFN_READONLY)
            CheckDlgButton(dialog, chx1, BST_CHECKED);
        if (!(ofn.Flags & OFN_SHOWHELP))
            ShowWindow(GetDlgItem(dialog, pshHelp), SW_HIDE);
        if (ofn.lpstrDefExt)
            s.defExt = ofn.lpstrDefExt;
        FillFilters(s);
        std::string given = ofn.lpstrFile ? ofn.lpstrFile : "";
        std::string folder, name = given;
        if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir)
            folder = ofn.lpstrInitialDir;
        // A file name that carries a path overrides lpstrInitialDir. The colon counts too, for
        // names such as "D:a.txt".
        if (given.find_first_of("\\/:") != std::string::npos) {
            std::string full = FullWindowsPath(given);
            // An existing folder is opened with the name field empty; "C:\docs\a.txt" opens
            // "C:\docs" with "a.txt" in the field.
            if (IsFolder(full)) {
                folder = full;
                name.clear();
            } else {
                folder = FolderOf(full);
                name = full.substr(full.find_last_of('\\') + 1);
            }
        }
        // A missing or unusable folder falls back to the current directory and is not an error.
        if (folder.empty() || !IsFolder(FullWindowsPath(folder)))
            folder = CurrentDirectory();
        // Set directly and not through EnterFolder, as there is no child to notify yet.
        s.folder = FullWindowsPath(folder);
        if (s.folder.size() > 3 && s.folder.back() == '\\')
            s.folder.pop_back();
        SetDlgItemText(dialog, edt1, name.c_str());
        FillLookIn(s);
        FillList(s);
        if (!MakeChild(s)) {
            EndDialog(dialog, IDABORT);
            return FALSE;
        }
        RECT r;
        GetWindowRect(dialog, &r);
        HWND owner = GetWindow(dialog, GW_OWNER);
        // Centres over the whole screen unless there is a visible owner to centre over.
        RECT around { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
        if (owner && IsWindowVisible(owner))
            GetWindowRect(owner, &around);
        // An owner from 100 to 500 and a dialog 300 wide give (600 - 300) / 2 = 150. The lower
        // bound of 0 keeps the dialog from starting beyond the left or top edge.
        int x = std::max(0, int(around.left + around.right - (r.right - r.left)) / 2);
        int y = std::max(0, int(around.top + around.bottom - (r.bottom - r.top)) / 2);
        SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Sent when the controls are filled and the dialog has its final size and place, so a
        // child can rely on both.
        Notify(s, CDN_INITDONE);
        SetFocus(GetDlgItem(dialog, edt1));
        SendDlgItemMessage(dialog, edt1, EM_SETSEL, 0, -1);
        // FALSE tells the dialog manager to keep the focus set above instead of choosing a control
        // itself.
        return FALSE;
    }

    // Routes the dialog's messages. WM_INITDIALOG brings the state in lParam; later messages find
    // it through StateOf and are left unhandled while there is none.
    INT_PTR CALLBACK FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INITDIALOG)
            return Initialise(dialog, *reinterpret_cast<FileDialogState*>(lParam));
        FileDialogState* state = StateOf(dialog);
        if (!state)
            return FALSE;
        FileDialogState& s = *state;
        // A hook of the old style is the dialog's own procedure, asked first.
        const OPENFILENAME& ofn = *s.ofn;
        if ((ofn.Flags & OFN_ENABLEHOOK) && !(ofn.Flags & OFN_EXPLORER) && ofn.lpfnHook
            && ofn.lpfnHook(dialog, message, wParam, lParam))
            return TRUE;
        switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDOK:
                OnOK(s);
                return TRUE;
            case IDCANCEL:
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            case lst1:
                if (HIWORD(wParam) == LBN_SELCHANGE)
                    OnSelection(s);
                return TRUE;
            case cmb2:
                // CB_SETCURSEL does not send this notification, so the selection FillLookIn makes
                // does not lead back here.
                if (HIWORD(wParam) == CBN_SELCHANGE) {
                    int index = int(SendDlgItemMessage(dialog, cmb2, CB_GETCURSEL, 0, 0));
                    // The path is passed as a copy because EnterFolder clears and refills lookIn
                    // while it runs.
                    if (index >= 0 && index < int(s.lookIn.size()))
                        EnterFolder(s, std::string(s.lookIn[size_t(index)]));
                }
                return TRUE;
            case cmb1:
                if (HIWORD(wParam) == CBN_SELCHANGE) {
                    int index = int(SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0));
                    if (index >= 0 && index < int(s.filterPatterns.size())) {
                        s.patterns = SplitPatterns(s.filterPatterns[size_t(index)]);
                        // Updated before the notice, so a child handling CDN_TYPECHANGE reads the
                        // new filter from the record and finds the list already refilled.
                        s.ofn->nFilterIndex = DWORD(index + 1);
                        FillList(s);
                        Notify(s, CDN_TYPECHANGE);
                    }
                }
                return TRUE;
            }
            return FALSE;
        case CDM_GETFILEPATH:
            return Answer(dialog, FilePath(s), wParam, lParam);
        case CDM_GETFOLDERPATH:
            return Answer(dialog, s.folder, wParam, lParam);
        // Answers with the name as typed or selected, without joining it to the folder as
        // CDM_GETFILEPATH does.
        case CDM_GETSPEC: {
            std::string name = Trimmed(ItemText(dialog, edt1));
            return Answer(dialog, name.empty() ? s.selected : name, wParam, lParam);
        }
        case CDM_SETCONTROLTEXT:
            SetDlgItemText(dialog, int(wParam), reinterpret_cast<LPCSTR>(lParam));
            return TRUE;
        case CDM_HIDECONTROL:
            ShowWindow(GetDlgItem(dialog, int(wParam)), SW_HIDE);
            return TRUE;
        case CDM_SETDEFEXT:
            // The text is copied, so the sender's buffer need not last. Null removes the
            // extension, and OnOK then appends none.
            s.defExt = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            return TRUE;
        }
        return FALSE;
    }

    // Builds the dialog's template in a global block that the caller has to free. Open and save
    // differ only in their texts.
    HGLOBAL FileDialogTemplate(const OPENFILENAME& ofn, bool save)
    {
        std::string title = ofn.lpstrTitle ? ofn.lpstrTitle : (save ? "Save As" : "Open");
        TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 280, 164, title);
        // Each label is added just before its control, because a static's mnemonic moves the focus
        // to the next control that can take it.
        t.Add({ "Static", save ? "Save &in:" : "Look &in:", stc4, SS_LEFT, 7, 8, 42, 8 });
        // The height of a combo box here includes its dropped list, which is why it reaches over
        // the controls below.
        t.Add({ "ComboBox", "", cmb2, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 6, 170, 150 });
        t.Add({ "ListBox", "", lst1, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 24, 266, 86 });
        t.Add({ "Static", "File &name:", stc3, SS_LEFT, 7, 118, 50, 8 });
        t.Add({ "Edit", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 116, 150, 12 });
        t.Add({ "Static", save ? "Save as &type:" : "Files of &type:", stc2, SS_LEFT, 7, 134, 50, 8 });
        t.Add({ "ComboBox", "", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 132, 150, 100 });
        t.Add({ "Button", "Open as &read-only", chx1, BS_AUTOCHECKBOX | WS_TABSTOP, 60, 148, 100, 10 });
        t.Add({ "Button", save ? "&Save" : "&Open", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 220, 115,
            53, 14 });
        t.Add({ "Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 220, 131, 53, 14 });
        t.Add({ "Button", "&Help", pshHelp, BS_PUSHBUTTON | WS_TABSTOP, 220, 147, 53, 14 });
        return t.Build();
    }

    // Checks the record, runs the dialog modally and turns its result into the return value and
    // the thread's error.
    BOOL RunFileDialog(LPOPENFILENAME ofn, bool save)
    {
        // Cleared first so that a plain cancel leaves 0, which is how a caller tells it from a
        // failure.
        SetCommonDialogError(0);
        if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) {
            SetCommonDialogError(CDERR_STRUCTSIZE);
            return FALSE;
        }
        // The chosen path is written to this buffer, so one is required even when no name is
        // proposed.
        if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
            SetCommonDialogError(CDERR_INITIALIZATION);
            return FALSE;
        }
        HGLOBAL block = FileDialogTemplate(*ofn, save);
        if (!block) {
            SetCommonDialogError(CDERR_DIALOGFAILURE);
            return FALSE;
        }
        // A local is enough, as DialogBoxIndirectParam returns only when the dialog has ended.
        FileDialogState state;
        state.ofn = ofn;
        state.save = save;
        INT_PTR result = DialogBoxIndirectParam(nullptr, static_cast<LPCDLGTEMPLATE>(GlobalLock(block)),
            ofn->hwndOwner, FileDialogProc, LPARAM(&state));
        GlobalUnlock(block);
        GlobalFree(block);
        // -1 means the dialog could not be run at all. Errors found by the handlers end it with
        // IDABORT instead and are reported below.
        if (result == -1) {
            SetCommonDialogError(state.error ? state.error : CDERR_DIALOGFAILURE);
            return FALSE;
        }
        SetCommonDialogError(state.error);
        return result == IDOK;
    }

} // namespace

} // namespace platform

// The path comes back in the caller's record. FALSE with an error of 0 means that the user
// cancelled.
BOOL GetOpenFileName(LPOPENFILENAME ofn)
{
    return platform::RunFileDialog(ofn, false);
}

BOOL GetSaveFileName(LPOPENFILENAME ofn)
{
    return platform::RunFileDialog(ofn, true);
}
