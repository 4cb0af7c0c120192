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

// The script view's margin glyphs: images and their masks.
#define IDB_BREAKPOINT 430
#define IDB_CURRENT_LINE 432
#define IDB_ERROR_LINE 433
#define IDB_BREAKPOINT_MASK 436
#define IDB_CURRENT_LINE_MASK 438
#define IDB_ERROR_LINE_MASK 440

// The view font's character set, as a decimal number.
#define IDS_FONT_CHARSET 1501

// Editor-wide changes sent to every window below the main frame, and a pane's resize to its frame.
#define WM_EDITOR_FONTCHANGED 0x464
#define WM_EDITOR_COLORSCHANGED 0x465
#define WM_EDITOR_OPTIONSCHANGED 0x466
#define WM_EDITOR_CLOSEUNTITLED 0x46e
#define WM_EDITOR_PANESIZED 0x46f

// The status pane of the caret position ("line, column"); the overwrite indicator is the
// framework's.
#define ID_INDICATOR_POSITION 32838

// Commands of the script view.
#define ID_SCRIPT_TOGGLE_BREAKPOINT 32778
#define ID_SCRIPT_INSERT_MODE 32794
#define ID_SCRIPT_COMMENT 32829
#define ID_SCRIPT_UNCOMMENT 32830
#define ID_SCRIPT_UNDO 32851
#define ID_SCRIPT_REDO 32852
#define ID_SCRIPT_DELETE 32856
#define ID_SCRIPT_SELECT_ALL 32857
#define ID_SCRIPT_NEXT_MESSAGE 32872
#define ID_SCRIPT_PREV_MESSAGE 32873
