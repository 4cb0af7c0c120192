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
#define ID_SCRIPT_PRINT 57607
#define ID_SCRIPT_PRINT_PREVIEW 57608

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

// The engine bridge's texts: messages (IDP_), status-bar texts and values (IDS_).
#define IDS_NO_VALUE 1556
#define IDP_RUN_ERROR 1560
#define IDP_RUN_ERROR_TEXT 1561
#define IDP_RUN_NOT_STARTED 1562
#define IDP_RUN_NOT_STARTED_TEXT 1563
#define IDS_COMPILING 1564
#define IDP_COMPILED 1567
#define IDS_RUN_FINISHED 1569
#define IDS_RUN_AT_BREAKPOINT 1570
#define IDS_RUN_INTERRUPTED 1571
#define IDP_OTHER_SCRIPT_RUNS 1583
#define IDS_RUN_ERROR_STATUS 1594

// The debug toolbar's bar id.
#define IDW_DEBUG_TOOLBAR 2

// The run and debug commands of the script document.
#define ID_RUN_GO 32771
#define ID_RUN_STOP 32772
#define ID_RUN_STEP_OVER 32773
#define ID_RUN_STEP_INTO 32775
#define ID_RUN_CLEAR_BREAKPOINTS 32779
#define ID_RUN_COMPILE 32789
#define ID_RUN_ENGINE_OPTION 32790
#define ID_RUN_STEP_OUT 32809
#define ID_RUN_TO_CURSOR 32810
#define ID_RUN_RESTART 32811
#define ID_RUN_QUICK_WATCH 32825

// The welcome screen's pictures (many, few and two colours) and the product's texts: 1700 product
// and caption, 1701 version and title, 1702 alternate version, 1703 centred line and picture text,
// 1704 and 1705 the line run.
#define IDB_WELCOME_FEW_COLOURS 485
#define IDB_WELCOME_MANY_COLOURS 486
#define IDB_WELCOME_MONOCHROME 487
#define IDB_WELCOME_RESERVED 488
#define IDS_PRODUCT 1700
#define IDS_VERSION 1701
#define IDS_ALTERNATE_VERSION 1702
#define IDS_CENTRED_LINE 1703
#define IDS_PRODUCT_LINES 1704

// The main window: its menu, accelerators and title (428) and the context menus (443).
#define IDR_MAINFRAME 428
#define IDR_CONTEXT_MENUS 443

// Messages of start-up and the main window: OLE missing, help missing; the toolbar titles. The
// engine's other interface version is told with IDP_RUN_NOT_STARTED.
#define IDP_OLE_INIT_FAILED 400
#define IDS_TOOLBAR_STANDARD 1585
#define IDS_TOOLBAR_DEBUG 1586
#define IDP_HELP_MISSING 1596

// The editor's toolbar pictures, larger and smaller.
#define IDB_TOOLBAR_LARGER 446
#define IDB_TOOLBAR_SMALLER 447
#define IDW_STANDARD_TOOLBAR 1

// Clipboard and search commands of the script view.
#define ID_SCRIPT_CUT 32853
#define ID_SCRIPT_COPY 32854
#define ID_SCRIPT_PASTE 32855
#define ID_SCRIPT_REPLACE 32859
#define ID_SCRIPT_FIND 32863

// Commands of the application, the main window and the script window.
#define ID_VIEW_WATCH 32783
#define ID_VIEW_OUTPUT 32784
#define ID_ALWAYS_ON_TOP 32808
#define ID_EDITOR_COLORS 32820
#define ID_EDITOR_FONT 32821
#define ID_EDITOR_OPTIONS 32826
#define ID_TOOLBARS 32836
#define ID_HELP_TOPICS 32837
#define ID_FILE_NEW_SCRIPT 32839
#define ID_FILE_OPEN_SCRIPT 32840
#define ID_EDITOR_EXIT 32850
#define ID_WINDOW_CASCADE_SCRIPTS 32860
#define ID_WINDOW_TILE_SCRIPTS 32861
#define ID_WINDOW_ARRANGE_SCRIPTS 32862
#define ID_EDITOR_ABOUT 32865
#define ID_EDITOR_PRINT_SETUP 57606

// The output window's context menu: sub-menu 5 of the context menus.
#define IDM_OUTPUT_CONTEXT 5
// The help topic of the output window.
#define IDH_OUTPUT_WINDOW 4696

// Commands of the output window.
#define ID_OUTPUT_CLEAR 57633
#define ID_SCRIPT_COPY 32854
#define ID_SCRIPT_HELP 32866
#define ID_OUTPUT_GO_TO_MESSAGE 32869
#define ID_OUTPUT_HIDE 32870

// The watch window: its template and controls, its commands, its row format and its context menus
// (submenus of the context menus: 2 over the list, 3 elsewhere, 4 over the name field).
#define IDD_WATCH_WINDOW 439
#define IDC_WATCH_LABEL 1410
#define IDC_WATCH_NAME 1412
#define IDC_WATCH_ADD 1413
#define IDC_WATCH_DELETE 1414
#define IDC_WATCH_LIST 1415
#define ID_WATCH_DELETE 32867
#define ID_WATCH_HIDE 32871
#define IDS_WATCH_ROW 1559
#define IDM_WATCH_LIST_CONTEXT 2
#define IDM_WATCH_CONTEXT 3
#define IDM_WATCH_NAME_CONTEXT 4

// The editor's dialogs: go to line, options, colours and quick watch, with their controls.
#define IDD_GO_TO_LINE 441
#define IDC_GO_TO_LINE_NUMBER 1402
#define IDD_EDITOR_OPTIONS 451
#define IDC_OPTIONS_TAB_WIDTH 1405
#define IDC_OPTIONS_AUTOSAVE 1409
#define IDD_EDITOR_COLORS 452
#define IDC_COLORS_TEXT 1406
#define IDC_COLORS_BACKGROUND 1407
#define IDP_NO_COLOR_CHOSEN 1577
#define IDD_QUICK_WATCH 453
#define IDC_QUICK_WATCH_VARIABLE 1403
#define IDC_QUICK_WATCH_VALUE 1404
#define IDC_QUICK_WATCH_FUNCTION 1408
#define IDC_QUICK_WATCH_ADD 1411

// The script view's commands that reach outside it, their messages and help.
#define ID_SCRIPT_DIALOG_EDITOR 32788
#define ID_SCRIPT_GO_TO_LINE 32864
#define IDP_TEXT_NOT_FOUND 1551
#define IDP_REPLACED_ALL 1552
#define IDP_CLIPBOARD_FAILED 1553
#define IDP_DIALOG_EDITOR_NOT_STARTED 1575
#define IDP_DIALOG_EDITOR_ANSWER 1597
#define IDM_SCRIPT_CONTEXT 1
#define IDH_SCRIPT_VIEW 4525

// The script open dialog: its texts (default extension, filter, title) and its description panel.
#define IDS_SCRIPT_OPEN_EXTENSION 16415
#define IDS_SCRIPT_OPEN_FILTER 16416
#define IDS_SCRIPT_OPEN_TITLE 16427
#define IDD_SCRIPT_OPEN_PANEL 16392
#define IDC_SCRIPT_DESCRIPTION 1097
