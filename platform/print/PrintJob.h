// Print jobs on a printer DC: a document of pages between StartDoc and EndDoc (or AbortDoc), an
// abort procedure asked after each page, and the escapes that tell the page's size and offset.
// Each page becomes a page of a vector PDF: written into a file for the "Print to PDF" printer
// (or the output file a document names), sent to CUPS for any other printer.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/print/PrintTypes.h"

// The job's number, SP_ERROR when the DC is no printer's or a document is already open.
int StartDoc(HDC dc, const DOCINFO* info);
#define StartDocA StartDoc
int StartPage(HDC dc);
// SP_APPABORT when the abort procedure answered FALSE (the job is then gone).
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);
// QUERYESCSUPPORT, GETPHYSPAGESIZE and GETPRINTINGOFFSET (a POINT out); 0 for any other escape.
int Escape(HDC dc, int escape, int inputSize, LPCSTR input, LPVOID output);
