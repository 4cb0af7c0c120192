// Resource, command and message numbers of the shared UI framework: what it loads from the host's
// resource library by id, and the messages it sends. Shared by the sources and the resource scripts.
#pragma once

// Dialog templates.
#define IDD_WELCOME_SCREEN 20512
#define IDD_ABOUT_BOX 20513

// The credits screen (on the welcome screen's template): the three scenes' sprites, the day scene's
// falling pictures, its cursors and its sound (of type "WAVE").
#define IDB_CREDITS_DAY 20480
#define IDB_CREDITS_NIGHT 20481
#define IDB_CREDITS_TICKER 20482
#define IDB_CREDITS_DROP_FIRST 20496
#define IDC_CREDITS_POINTER 20480
#define IDC_CREDITS_LIFT 20481
#define IDR_CREDITS_SOUND 20480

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

// The system information dialog: its template (also the name of its help table), its controls and
// its texts. The five category names, the line formats of each category (tab-separated columns) and
// the texts of the saved report's outcome.
#define IDD_SYSTEM_INFO 20576
#define IDC_SYSINFO_CATEGORY 100
#define IDC_SYSINFO_LIST 101
#define IDC_SYSINFO_SAVE 102
#define IDS_SYSINFO_CATEGORY_FIRST 20919
#define IDS_SYSINFO_PLATFORM_NT 20925
#define IDS_SYSINFO_PLATFORM_WIN32S 20926
#define IDS_SYSINFO_PLATFORM_WINDOWS 20927
#define IDS_SYSINFO_PLATFORM_OTHER 20928
#define IDS_SYSINFO_VERSION 20929
#define IDS_SYSINFO_BUILD 20930
#define IDS_SYSINFO_SERVICE_PACK 20931
#define IDS_SYSINFO_TOTAL_PHYSICAL 20932
#define IDS_SYSINFO_FREE_PHYSICAL 20933
#define IDS_SYSINFO_TOTAL_PAGE_FILE 20934
#define IDS_SYSINFO_FREE_PAGE_FILE 20935
#define IDS_SYSINFO_FPU_PRESENT 20936
#define IDS_SYSINFO_FPU_ABSENT 20937
#define IDS_SYSINFO_DRIVE 20938
#define IDS_SYSINFO_WINDOWS_DIR 20939
#define IDS_SYSINFO_TEMP_DIR 20940
#define IDS_SYSINFO_UNKNOWN 20941
#define IDS_SYSINFO_NETWORK_DRIVE 20942
#define IDS_SYSINFO_RAM_DISK 20943
#define IDS_SYSINFO_CPU_386 20944
#define IDS_SYSINFO_CPU_486 20945
#define IDS_SYSINFO_CPU_586 20946
#define IDS_SYSINFO_CPU_4000 20950
#define IDS_SYSINFO_CPU_21064 20951
#define IDS_SYSINFO_CPU_OTHER 20952
#define IDS_SYSINFO_PROCESSORS 20953
#define IDS_SYSINFO_HORZ_RES 20954
#define IDS_SYSINFO_VERT_RES 20955
#define IDS_SYSINFO_COLOURS_2 20956
#define IDS_SYSINFO_COLOURS_16 20957
#define IDS_SYSINFO_COLOURS_256 20958
#define IDS_SYSINFO_COLOURS_64K 20959
#define IDS_SYSINFO_COLOURS_MORE 20960
#define IDS_SYSINFO_DISPLAY 20961
#define IDS_SYSINFO_DISPLAY_DRIVER 20962
#define IDS_SYSINFO_DRIVER_VERSION 20963
#define IDS_SYSINFO_DRIVER_SIZE 20964
#define IDS_SYSINFO_DRIVER_DATE 20965
#define IDS_SYSINFO_MODULES_HEADER 20967
#define IDS_SYSINFO_MODULE 20968
#define IDS_SYSINFO_PRINTERS_HEADER 20969
#define IDS_SYSINFO_PRINTER 20970
#define IDS_SYSINFO_SAVED 20971
#define IDS_SYSINFO_NOT_SAVED 20972
#define IDS_SYSINFO_CDROM_DRIVE 20981

// The toolbars dialog: its template, controls, state pictures and texts.
#define IDD_TOOLBARS 21703
#define IDC_TOOLBARS_LIST 1000
#define IDC_TOOLBARS_NEW 1001
#define IDC_TOOLBARS_SMALL 2036
#define IDC_TOOLBARS_MEDIUM 2037
#define IDC_TOOLBARS_LARGE 2038
#define IDC_TOOLBARS_DELETE 2045
#define ID_TOOLBARS_CUSTOMIZE 53350
#define IDB_TOOLBARS_STATES 21548
#define IDS_TOOLBARS_NEW_NAME 21541
#define IDS_TOOLBARS_EMPTY_NAME 21548
#define IDS_TOOLBARS_BUILT_IN_NAME 21549
#define IDS_TOOLBARS_NAME_USED_BEFORE 21554
#define IDS_TOOLBARS_NAME_USED_AFTER 21555
#define IDS_TOOLBARS_DELETE 21556
#define IDS_TOOLBARS_RESET 21557
#define IDS_TOOLBARS_RESET_BEFORE 21559
#define IDS_TOOLBARS_RESET_AFTER 21560
