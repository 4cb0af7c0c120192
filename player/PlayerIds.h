// Resource ids of the player's own resources, shared by the sources and the resource script.
#pragma once

// The show document type: window title, document name, file-new name, filter name, extension.
#define IDR_SHOWTYPE 129
// The open dialog's file filter.
#define IDS_SHOW_FILTER 184
// Start-up reports.
#define IDP_NO_SHOW_NAMED 190
#define IDP_NO_SCENE_TO_PLAY 191
// The picture of the hot corner.
#define IDB_HOT_CORNER 553
// The hot-corner menu's texts.
#define IDS_PEN_COLOR_MENU 181
#define IDS_PEN_WIDTH_MENU 182
#define IDS_INFO_SHEET_ITEM 183
