// Printer DCs inside the platform: making one for a printer by name (what CreateDC does for any
// device but the display), finding a DC's printer device, and preview documents, whose pages are
// kept for rendering instead of going out.
#pragma once

#include <memory>

#include "platform/base/WinTypes.h"
#include "platform/print/PrintTypes.h"

namespace platform {

class PrinterDevice;

// Null with ERROR_INVALID_PRINTER_NAME for a printer that is not there.
HDC CreatePrinterDC(LPCSTR device, LPCSTR output, const DEVMODE* mode);
std::shared_ptr<PrinterDevice> PrinterOf(HDC dc);
// Opens a document whose pages stay in the device (PrinterDevice::Render) until AbortDoc.
int StartPreviewDoc(HDC dc);
// Paints page `index` (from 0) of a preview document into `dest` of a DC, the sheet scaled to fit.
BOOL DrawPreviewPage(HDC printerDC, int index, HDC target, const RECT& dest);

} // namespace platform
