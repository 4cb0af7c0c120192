// The printing area's own view of the printers: what it knows of each one, where the list comes
// from (CUPS, or a list tests give), and the paper a printer DC is made with.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/print/PrintTypes.h"
#include "platform/raster/PageDevice.h"

namespace platform {

extern const char* const PdfPrinterName; // "Print to PDF"

struct PrinterFacts {
    std::string name;
    std::string port; // CUPS's device URI, or "PDF:"
    std::string driverName;
    std::string driverPath; // a host file: the PPD, else the program that renders the jobs
    std::string comment;
    std::string location;
    bool pdf = false; // the built-in printer, which writes files
    bool isDefault = false;
    // Default paper in tenths of a millimetre, with the printable margins.
    int paperWidth = 2100;
    int paperLength = 2970;
    int marginLeft = 64, marginTop = 64, marginRight = 64, marginBottom = 64;
};

// The built-in printer first, then CUPS's destinations (or the test list); exactly one is default.
std::vector<PrinterFacts> Printers();
std::optional<PrinterFacts> FindPrinter(const std::string& name);
std::string DefaultPrinterName();

// The page a printer DC gets: the printer's paper unless the device mode chooses a size or an
// orientation.
PageGeometry PageFor(const PrinterFacts& printer, const DEVMODE* mode);
// The paper size a DMPAPER_ code names, in tenths of a millimetre; false for an unknown code.
bool PaperSize(int code, int& width, int& length);

} // namespace platform
