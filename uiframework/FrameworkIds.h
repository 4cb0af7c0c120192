// Resource, command and message numbers of the shared UI framework: what it loads from the host's
// resource library by id, and the messages it sends. Shared by the sources and the resource scripts.
#pragma once

// Dialog templates.
#define IDD_WELCOME_SCREEN 20512
#define IDD_ABOUT_BOX 20513

// Controls of the about box.
#define IDC_ABOUT_ICON 100
#define IDC_ABOUT_CREDITS 101
#define IDC_ABOUT_PRODUCT 102
#define IDC_ABOUT_VERSION 103
#define IDC_ABOUT_LINES 104
#define IDC_ABOUT_NOTES 105
#define IDC_ABOUT_USER 106
#define IDC_ABOUT_CENTRED 107
#define IDC_ABOUT_EXTRA 108
#define IDC_ABOUT_FREE_SPACE 109
#define IDC_ABOUT_SYSTEM_INFO 110

// Strings.
#define IDS_WHATS_THIS 21831
#define IDS_SYSMENU_HELP 21832

// Commands.
#define ID_HELP_BUTTON 9
#define ID_SYSMENU_HELP 53460
#define ID_WHATS_THIS 53461

// The custom resource type of a dialog's control help table, named by the dialog's template id.
#define RT_CONTROL_HELP_TABLE 4096

// Messages: the about box tells its owner (wParam the box) when it opens, around the system
// information dialog (lParam the host's value) and when it goes (lParam 0); the welcome screen
// answers 4592 by storing 0 where lParam points.
#define WM_ABOUTBOX_NOTIFY 20624
#define WM_WELCOME_QUERY 4592

// Toolbars: the messages about the configuration file: the prefix, the path, a middle part by failure and
// a tail; the captions when loading and saving.
#define IDS_BARSCFG_PREFIX 21662
#define IDS_BARSCFG_CANNOT_OPEN 21663
#define IDS_BARSCFG_NOT_VALID 21664
#define IDS_BARSCFG_READ_ONLY 21665
#define IDS_BARSCFG_DEFAULTS_USED 21666
#define IDS_BARSCFG_NOT_SAVED_LATER 21667
#define IDS_BARSCFG_NOT_SAVED 21668
#define IDS_BARSCFG_LOADING 21669
#define IDS_BARSCFG_SAVING 21670
#define IDS_BARSCFG_OTHER_VERSION 21671
// The bars context menu's two labels, separated by a newline.
#define IDS_BARS_MENU_LABELS 21764
// The framework's own button images (larger and smaller cells).
#define IDB_FRAMEWORK_LARGER 21519
#define IDB_FRAMEWORK_SMALLER 21520
