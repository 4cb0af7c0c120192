// What the user is told when a show cannot be opened: what happened to the named file (not found,
// not permitted, in use, a folder, not a show, damaged), found from the file itself and from the
// exception that ended the open.
#pragma once

#include "platform/framework.h"

// The message for the failed open of the path, naming the file.
CString DescribeShowOpenFailure(LPCTSTR path, const CException* e);
