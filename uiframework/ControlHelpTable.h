// A dialog's control help table: the custom resource of type 4096 named by the dialog's template id,
// 32-bit pairs {control id, help context} ended by control id 0, whose first pair, when its control
// id is 0, is a header holding the help context of the dialog as a whole.
#pragma once

#include <vector>

#include "platform/win32.h"

struct ControlHelpTable {
    // The control pairs after the header, with their ending pair {0, 0}.
    std::vector<DWORD> pairs;
    bool hasHeader = false;
    DWORD headerContext = 0;

    // The help context of the dialog as a whole: the header's, else the dialog's own help id.
    DWORD DialogContext(UINT helpId) const { return hasHeader ? headerContext : helpId; }
};

// The table named by the help id in the module, read again at each request; false when there is none.
bool LoadControlHelpTable(HINSTANCE module, UINT helpId, ControlHelpTable& table);
