// Ids of the strings the shared library loads from its resource instance (the host's resource
// library provides them).
#pragma once

// Configuration lookup: the warning caption, the missing-file text (file, key, value name), the
// missing-key text (key, value name), the user-line formats and the default user name.
#define IDS_CONFIG_CAPTION 20648
#define IDS_CONFIG_FILE_MISSING 20775
#define IDS_CONFIG_KEY_MISSING 20776
#define IDS_CONFIG_WELCOME_USER 20779
#define IDS_CONFIG_ABOUT_USER 20780
#define IDS_CONFIG_DEFAULT_USER 20781

// The error box: caption format (module, code, file, line), texts for fatal and other faults, and
// the default module name.
#define IDS_ERRORBOX_CAPTION 20848
#define IDS_ERRORBOX_FATAL 20849
#define IDS_ERRORBOX_FAULT 20850
#define IDS_ERRORBOX_MODULE 20851

// Unit names: three forms per unit code 0 to 15, at IDS_UNIT_NAMES + 3 * code + 0, 1 and 2.
#define IDS_UNIT_NAMES 20854

// Bitmaps: the pattern brush's picture and the menu check marks (off, on).
#define IDB_PATTERN_BRUSH 0x5050
#define IDB_MENU_CHECK_OFF 0x50A0
#define IDB_MENU_CHECK_ON 0x50A1

// The spin arrows' drag cursor over the middle strip.
#define IDC_SPIN_DRAG 0x5010

// The invisible dialog whose font the library's dialog font copies.
#define IDD_FONT_TEMPLATE 0x5030
