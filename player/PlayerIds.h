// Resource ids of the player's own resources, shared by the sources and the resource script.
#pragma once

// The show document type: window title, document name, file-new name, filter name, extension.
#define IDR_SHOWTYPE 129
// The open dialog's file filter.
#define IDS_SHOW_FILTER 184
// Start-up reports.
#define IDP_NO_SCENE_TO_PLAY 191
// The program's icon, drawn by the open dialog while it is minimized.
#define IDI_PLAYER 128
// The picture of the hot corner.
#define IDB_HOT_CORNER 553
// The hot-corner menu's texts.
#define IDS_PEN_COLOR_MENU 181
#define IDS_PEN_WIDTH_MENU 182
#define IDS_INFO_SHEET_ITEM 183
// The about box, the open dialog's child template and the information sheet's pages.
#define IDD_ABOUT 100
#define IDD_OPEN_PREVIEW 102
#define IDD_INFO_PAGE1 131
#define IDD_INFO_PAGE2 132
#define IDD_INFO_PAGE3 133
// The context-help menu and its command of help on the place clicked.
#define HELP_MENU_RESOURCE 270
#define HELP_AT_POINT_COMMAND 32998
// The play-settings dialog (its check boxes are the open dialog's play options).
#define IDD_PLAY_SETTINGS 134
// The open dialog's system-menu items and button captions, and the information sheet's caption.
#define IDS_ABOUT_ITEM 101
#define IDS_INFO_ITEM 130
#define IDS_OPEN_PLAY 61304
#define IDS_OPEN_CLOSE 61305
#define IDS_INFO_SHEET_CAPTION 61306
// The about box's line that is hidden when empty.
#define IDC_ABOUT_EXTRA 1016
// Controls of the open dialog's child template.
#define IDC_PREVIEW 1001
#define IDC_PEN_WIDTH 1003
#define IDC_PEN_COLOR 1004
#define IDC_PREVIOUS 1006
#define IDC_STOP 1007
#define IDC_PLAY 1008
#define IDC_AUTO_ADVANCE 1009
#define IDC_LOOP 1010
#define IDC_SHOW_CURSOR 1011
#define IDC_NEXT 1014
#define IDC_SLIDER 1015
#define IDC_INFO 1017
#define IDC_THUMBNAILS 1018
// The play-settings dialog's label.
#define IDC_SETTINGS_LABEL 1019
