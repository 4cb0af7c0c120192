// The program-wide list of the media files that media file items refer to, held upper-cased. A
// name matches an entry equal to it, or to its file name with extension. The list keeps upper-cased
// copies: the names it is given are left as they are (host file names are case-sensitive).
#pragma once

#include "platform/framework.h"

class ReferencedFileList {
public:
    // 0 when an entry equals the name or its file name with extension; else 1.
    static BOOL IsNew(const CString& name);
    // Appends an upper-cased copy when IsNew; answers whether it did.
    static BOOL Add(const CString& name);
    // Removes the first entry that matches; 0 when none does.
    static BOOL Remove(const CString& name);
    static int GetCount();
    static CString GetAt(int index);
    static void RemoveAll();
};
