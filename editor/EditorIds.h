// Resource ids of the script editor: the program's own strings, and what it loads by id from its
// resource library. Shared by the sources and the resource scripts.
#pragma once

// The program's own strings.
#define IDS_RESOURCE_LIBRARY_NAME 1
#define IDS_RESOURCE_LIBRARY_UNNAMED 2
#define IDS_RESOURCE_LIBRARY_NOT_LOADED 3

// From the resource library.
#define IDR_SCRIPTTYPE 429
#define IDS_DEFAULT_FONT_FACE 1500
#define IDP_LINE_TOO_LONG 1550
#define IDS_TOP_LEVEL_NAME 1557
#define IDP_STOP_RUN_TO_EDIT 1581
#define IDS_COMMENT_PREFIX 1582
#define IDS_MESSAGE_LINE_FORM 1595

// Commands of the script document.
#define ID_SCRIPT_CLOSE 32841
#define ID_SCRIPT_SAVE 32843
#define ID_SCRIPT_SAVE_AS 32844
