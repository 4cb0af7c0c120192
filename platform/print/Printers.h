// The printers a user has: enumeration at level 2, opening a printer for its driver information,
// the default printer. The list is CUPS's destinations after the built-in "Print to PDF" printer.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/print/PrintTypes.h"

#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004

#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040

struct PRINTER_INFO_2 {
    LPSTR pServerName;
    LPSTR pPrinterName;
    LPSTR pShareName;
    LPSTR pPortName;
    LPSTR pDriverName;
    LPSTR pComment;
    LPSTR pLocation;
    DEVMODE* pDevMode;
    LPSTR pSepFile;
    LPSTR pPrintProcessor;
    LPSTR pDatatype;
    LPSTR pParameters;
    void* pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
};
typedef PRINTER_INFO_2 PRINTER_INFO_2A;
typedef PRINTER_INFO_2* LPPRINTER_INFO_2;

struct DRIVER_INFO_2 {
    DWORD cVersion;
    LPSTR pName;
    LPSTR pEnvironment;
    LPSTR pDriverPath; // a host path
    LPSTR pDataFile;
    LPSTR pConfigFile;
};
typedef DRIVER_INFO_2 DRIVER_INFO_2A;
typedef DRIVER_INFO_2* LPDRIVER_INFO_2;

// Level 2 only; with too small a buffer, FALSE with ERROR_INSUFFICIENT_BUFFER and the size needed.
BOOL EnumPrinters(
    DWORD flags, LPSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned);
#define EnumPrintersA EnumPrinters
BOOL OpenPrinter(LPSTR printerName, HANDLE* printer, void* defaults);
#define OpenPrinterA OpenPrinter
BOOL ClosePrinter(HANDLE printer);
// Level 2 only, sized as EnumPrinters is.
BOOL GetPrinterDriver(
    HANDLE printer, LPSTR environment, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
#define GetPrinterDriverA GetPrinterDriver
// The default printer's name; *size in characters with the terminating zero.
BOOL GetDefaultPrinter(LPSTR buffer, LPDWORD size);
#define GetDefaultPrinterA GetDefaultPrinter
