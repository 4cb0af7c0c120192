// Ids of the dialog tests' templates and controls.
#pragma once

#define IDD_FORM 100
#define IDD_PLAIN 101
#define IDD_EX 102
#define IDD_ICON 103
#define IDD_SHEET 104
#define IDD_PAGE 105

#define IDI_TEST 400

#define IDC_NAME 201
#define IDC_LOOP 202
// CheckRadioButton gets IDC_INCHES and IDC_PICAS as the ends of a range, so the three radio ids
// must stay consecutive and in this order.
#define IDC_INCHES 203
#define IDC_POINTS 204
#define IDC_PICAS 205
#define IDC_APPLY 206
#define IDC_LIST 207
#define IDC_FRAME 208
#define IDC_LABEL 209
#define IDC_PICTURE 210
#define IDC_WIDTH 211

#define IDR_KEYS 300
#define ID_KEY_SAVE 301
#define ID_KEY_NEXT 302
#define ID_KEY_PLUS 303
#define ID_KEY_ALT 304
