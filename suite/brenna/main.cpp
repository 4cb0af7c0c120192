// brenna, the dialog editor: "brenna #" takes the dialog definition on the clipboard (a new dialog
// when the clipboard's text is empty or missing), lets the user edit it, and puts it back on the
// clipboard. Exits 0 when the edited definition was put back, 1 when the user left it, 2 on a bad
// command line or a clipboard text that holds no definition.
#include <cstring>
#include <string>

#include "platform/win32.h"
#include "suite/brenna/DialogEditorWindow.h"

namespace {

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(block)))
            text.assign(bytes, strnlen(bytes, GlobalSize(block)));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "#") != 0) {
        MessageBox(nullptr, "Start the dialog editor as: brenna #", "brenna", MB_OK | MB_ICONSTOP);
        return 2;
    }
    std::string text = ClipboardText();
    std::optional<brenna::DialogDefinition> definition
        = text.empty() ? brenna::DialogDefinition::NewDialog() : brenna::DialogDefinition::Parse(text);
    if (!definition) {
        MessageBox(nullptr, "The clipboard holds no dialog definition.", "brenna", MB_OK | MB_ICONSTOP);
        return 2;
    }
    HINSTANCE instance = GetModuleHandle(nullptr);
    if (!brenna::CreateDialogEditorWindow(instance, std::move(*definition)))
        return 2;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return brenna::DialogEditorResult() ? 0 : 1;
}
