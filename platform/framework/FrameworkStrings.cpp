/*
 * Looks up user-visible text by id and fills in its placeholders. A lookup asks the loaded
 * resources first and falls back to a table of English text, so a resource string under the same
 * id overrides the built-in one. Both formatting functions start from that lookup, while the
 * substring function works only on the text passed to it.
 */
#include "platform/framework/FrameworkStrings.h"

#include <cstring>

#include "platform/framework/FrameConstants.h"
#include "platform/framework/ResourceHandle.h"

namespace {

struct BuiltInString {
    UINT id;
    LPCSTR text;
};

// Searched from the top, so an id listed twice would give its first text. The formatting functions
// below fill in %1 and %2 but leave %u as it is.
const BuiltInString builtInStrings[] = {
    { AFX_IDS_IDLEMESSAGE, "Ready" },
    { AFX_IDS_HELPMODEMESSAGE, "Select an object on which to get Help" },
    { ID_INDICATOR_EXT, "EXT" },
    { ID_INDICATOR_CAPS, "CAP" },
    { ID_INDICATOR_NUM, "NUM" },
    { ID_INDICATOR_SCRL, "SCRL" },
    { ID_INDICATOR_OVR, "OVR" },
    { ID_INDICATOR_REC, "REC" },
    { AFX_IDS_OPENFILE, "Open" },
    { AFX_IDS_SAVEFILE, "Save As" },
    { AFX_IDS_UNTITLED, "Untitled" },
    { AFX_IDP_INVALID_FILENAME, "Invalid filename." },
    { AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document." },
    { AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document." },
    { AFX_IDP_ASK_TO_SAVE, "Save changes to %1?" },
    { AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document." },
    { AFX_IDP_FAILED_TO_START_PRINT, "Failed to start print job." },
    { AFX_IDP_FAILED_TO_PRINT, "The document could not be printed." },
    { AFX_IDS_PRINTONPORT, "on %1" },
    { AFX_IDS_PRINTPAGENUM, "Page %u" },
    { AFX_IDS_PREVIEWPAGEDESC, "Page %u\nPages %u-%u\n" },
    { AFX_IDS_ONEPAGE, "&One Page" },
    { AFX_IDS_TWOPAGE, "&Two Page" },
    { AFX_IDP_NO_ERROR_AVAILABLE, "No error message is available." },
    { AFX_IDP_FAILED_INVALID_FORMAT, "Unexpected file format." },
    { AFX_IDP_FAILED_INVALID_PATH,
        "%1\nCannot find this file.\nPlease verify that the correct path and file name are given." },
    { AFX_IDP_FAILED_DISK_FULL, "Destination disk drive is full." },
    { AFX_IDP_FAILED_ACCESS_READ, "Unable to read from %1, it is opened by someone else." },
    { AFX_IDP_FAILED_ACCESS_WRITE, "Unable to write to %1, it is read-only or opened by someone else." },
    { AFX_IDP_FAILED_IO_ERROR_READ, "An unexpected error occurred while reading %1." },
    { AFX_IDP_FAILED_IO_ERROR_WRITE, "An unexpected error occurred while writing %1." },
    { AFX_IDP_PARSE_INT, "Please enter an integer." },
    { AFX_IDP_PARSE_REAL, "Please enter a number." },
    { AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2." },
    { AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters." },
    { AFX_IDP_PARSE_UINT, "Please enter a positive integer." },
};

} // namespace

CString AfxFrameworkString(UINT nID)
{
    char buffer[1024];
    // A result of 0 sends the lookup on to the table; an id found in neither place gives an empty
    // string.
    if (AfxLoadString(nID, buffer, sizeof(buffer)) > 0)
        return CString(buffer);
    for (const BuiltInString& entry : builtInStrings)
        if (entry.id == nID)
            return CString(entry.text);
    return CString();
}

// A null lpsz1 removes the placeholder. With "a.txt", "Save changes to %1?" becomes "Save changes
// to a.txt?".
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    rString = AfxFrameworkString(nIDS);
    rString.Replace("%1", lpsz1 ? lpsz1 : "");
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    rString = AfxFrameworkString(nIDS);
    CString result;
    // One pass, so a %2 inside the first argument stays as it is.
    for (int i = 0; i < rString.GetLength(); ++i) {
        // The length test lets a % at the very end be copied as plain text instead of looking for
        // a digit after it.
        if (rString[i] == '%' && i + 1 < rString.GetLength()
            && (rString[i + 1] == '1' || rString[i + 1] == '2')) {
            LPCTSTR argument = rString[i + 1] == '1' ? lpsz1 : lpsz2;
            result += argument ? argument : "";
            // Skips the digit as well; the loop's own step passes the %.
            ++i;
        } else {
            result += rString[i];
        }
    }
    rString = result;
}

BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep)
{
    // Emptied first so that a FALSE return leaves no old text behind.
    rString.Empty();
    if (!lpszFullString)
        return FALSE;
    LPCTSTR piece = lpszFullString;
    // Each turn moves piece just past the next separator. For piece 1 of "a;b;c" cut at ';', one
    // turn lands on "b;c". An index of zero or less skips the loop and gives the first piece.
    for (; iSubString > 0; --iSubString) {
        piece = std::strchr(piece, chSep);
        if (!piece)
            return FALSE;
        ++piece;
    }
    LPCTSTR end = std::strchr(piece, chSep);
    // Two separators in a row give an empty piece with TRUE, so the return value, not the text,
    // tells whether a piece exists.
    rString = CString(piece, end ? int(end - piece) : int(std::strlen(piece)));
    return TRUE;
}
