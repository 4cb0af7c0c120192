// The dialog editor's window: the dialog of a definition drawn as the script would show it, its
// controls moved by dragging them, sized by dragging their lower right corner and their texts
// edited after a double click. Enter puts the edited definition on the clipboard and closes the
// window; Esc closes it and leaves the clipboard as it was.
#pragma once

#include "platform/win32.h"
#include "suite/brenna/DialogDefinition.h"

namespace brenna {

// Makes the window on the definition; null when it cannot be made.
HWND CreateDialogEditorWindow(HINSTANCE instance, DialogDefinition definition);
// 1 once Enter put the definition on the clipboard, 0 otherwise.
int DialogEditorResult();

} // namespace brenna
