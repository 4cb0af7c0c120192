// The framework's own strings and prompts. A module may carry its own text under these ids; when
// none of the loaded resources has it, the framework's built-in English text is used.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/framework/CString.h"

#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_IDLEMESSAGE 0xE001
#define AFX_IDS_OPENFILE 0xF000
#define AFX_IDS_SAVEFILE 0xF001
#define AFX_IDS_UNTITLED 0xF003
#define AFX_IDP_INVALID_FILENAME 0xF100
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF101
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF102
#define AFX_IDP_ASK_TO_SAVE 0xF103
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF104
#define AFX_IDP_FAILED_TO_START_PRINT 0xF107
#define AFX_IDP_FAILED_TO_PRINT 0xF108
#define AFX_IDS_PRINTONPORT 0xF040
#define AFX_IDS_PRINTPAGENUM 0xF042
#define AFX_IDS_PREVIEWPAGEDESC 0xF043
#define AFX_IDS_ONEPAGE 0xF044
#define AFX_IDS_TWOPAGE 0xF045
#define AFX_IDP_NO_ERROR_AVAILABLE 0xF10F
#define AFX_IDP_FAILED_INVALID_FORMAT 0xF120
#define AFX_IDP_FAILED_INVALID_PATH 0xF121
#define AFX_IDP_FAILED_DISK_FULL 0xF122
#define AFX_IDP_FAILED_ACCESS_READ 0xF123
#define AFX_IDP_FAILED_ACCESS_WRITE 0xF124
#define AFX_IDP_FAILED_IO_ERROR_READ 0xF125
#define AFX_IDP_FAILED_IO_ERROR_WRITE 0xF126
#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_REAL 0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_STRING_SIZE 0xF114
#define AFX_IDP_PARSE_UINT 0xF117

// String nID from the resources (AfxLoadString), else the framework's text for its own ids, else
// empty.
CString AfxFrameworkString(UINT nID);
// The string nIDS with %1 replaced by lpsz1.
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
// Piece iSubString of lpszFullString cut at chSep; FALSE (and empty) past the last piece.
BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep = '\n');
