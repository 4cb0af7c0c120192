/*
 * Gathers the available printers as PrinterFacts, the built-in PDF printer first and the CUPS ones
 * after it, and turns a printer and a device mode into page geometry. Printers builds its list
 * anew on each call, and FindPrinter and DefaultPrinterName search such a fresh list, so a lookup
 * asks CUPS again unless a test list is set. Paper starts from the locale, may give way to a CUPS
 * media option, and last to the device mode in PageFor. Sizes stay in tenths of a millimetre until
 * PageFor makes pixels of them.
 */
#include "platform/print/PrinterList.h"

#include <cups/cups.h>
#include <cups/pwg.h>
#include <dlfcn.h>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>

#include "platform/print/TestHooks.h"

namespace platform {

const char* const PdfPrinterName = "Print to PDF";

namespace {

    std::mutex& HookMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    // Read and written under HookMutex. No value means CUPS is asked; a list without entries means
    // there are no printers but the built-in one.
    std::optional<std::vector<PrinterFacts>>& TestPrinters()
    {
        static std::optional<std::vector<PrinterFacts>> printers;
        return printers;
    }

    bool Exists(const std::string& path)
    {
        struct stat st;
        return !path.empty() && stat(path.c_str(), &st) == 0;
    }

    // The paper of the user's locale (LC_PAPER), in tenths of a millimetre.
    void LocalePaper(int& width, int& length)
    {
        // A4 stands when the locale cannot be loaded or its sizes are out of range.
        width = 2100;
        length = 2970;
        // A separate locale object reads the user's environment without changing the locale of the
        // process.
        locale_t locale = newlocale(LC_PAPER_MASK, "", nullptr);
        if (!locale)
            return;
        // glibc answers these two as numbers in millimetres.
        auto w = int(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
        auto h = int(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
        freelocale(locale);
        // Both sides must pass, so the result never mixes two papers. Whole millimetres are
        // coarse: 216 by 279 gives 2160 by 2790, while PaperSize has 2159 by 2794 for Letter.
        if (w > 50 && w < 2000 && h > 50 && h < 2000) {
            width = w * 10;
            length = h * 10;
        }
    }

    // Where the built-in printer's work is done: this library.
    std::string OwnLibraryPath()
    {
        Dl_info info {};
        // Asking the loader about a function of our own yields the file that contains it.
        if (dladdr(reinterpret_cast<void*>(&OwnLibraryPath), &info) && info.dli_fname)
            return info.dli_fname;
        return {};
    }

    PrinterFacts PdfPrinter()
    {
        PrinterFacts p;
        p.name = PdfPrinterName;
        p.port = "PDF:";
        p.driverName = "PDF writer";
        p.driverPath = OwnLibraryPath();
        p.comment = "Writes PDF files";
        p.pdf = true;
        LocalePaper(p.paperWidth, p.paperLength);
        return p;
    }

    std::vector<PrinterFacts> CupsPrinters()
    {
        std::vector<PrinterFacts> list;
        cups_dest_t* dests = nullptr;
        int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            const cups_dest_t& d = dests[i];
            PrinterFacts p;
            // An instance is a named set of options on a queue: "office" with instance "draft" is
            // listed as "office/draft".
            p.name = d.instance ? std::string(d.name) + "/" + d.instance : std::string(d.name);
            auto option = [&](const char* name) {
                const char* value = cupsGetOption(name, d.num_options, d.options);
                return std::string(value ? value : "");
            };
            p.port = option("device-uri");
            if (p.port.empty())
                p.port = "CUPS:";
            p.driverName = option("printer-make-and-model");
            if (p.driverName.empty())
                p.driverName = "CUPS";
            p.comment = option("printer-info");
            p.location = option("printer-location");
            std::string ppd = std::string("/etc/cups/ppd/") + d.name + ".ppd";
            std::string scheme = p.port.substr(0, p.port.find(':'));
            std::string backend = "/usr/lib/cups/backend/" + scheme;
            // A PPD file wins over the backend; with neither on disk the path stays empty.
            p.driverPath = Exists(ppd) ? ppd : Exists(backend) ? backend : std::string();
            p.isDefault = d.is_default != 0;
            LocalePaper(p.paperWidth, p.paperLength);
            std::string media = option("media");
            // An absent or unknown media name keeps the locale's paper. CUPS counts hundredths of
            // a millimetre, so a width of 21000 becomes 2100.
            if (pwg_media_t* m = media.empty() ? nullptr : pwgMediaForPWG(media.c_str())) {
                p.paperWidth = m->width / 10;
                p.paperLength = m->length / 10;
            }
            list.push_back(std::move(p));
        }
        // The strings used above belong to dests; what the list keeps are copies.
        cupsFreeDests(count, dests);
        return list;
    }

} // namespace

void SetCupsPrintersForTesting(std::optional<std::vector<PrinterFacts>> printers)
{
    std::lock_guard lock(HookMutex());
    TestPrinters() = std::move(printers);
}

std::vector<PrinterFacts> Printers()
{
    std::vector<PrinterFacts> list { PdfPrinter() };
    std::optional<std::vector<PrinterFacts>> fixed;
    {
        // The lock covers only the copy, so a slow CUPS query does not hold it.
        std::lock_guard lock(HookMutex());
        fixed = TestPrinters();
    }
    std::vector<PrinterFacts> others = fixed ? *fixed : CupsPrinters();
    bool haveDefault = false;
    for (PrinterFacts& p : others) {
        p.pdf = false;
        // The first printer flagged as default keeps the flag and later ones lose it, so the
        // finished list has exactly one default.
        p.isDefault = p.isDefault && !haveDefault;
        haveDefault = haveDefault || p.isDefault;
        list.push_back(std::move(p));
    }
    // Without a default of CUPS's the built-in printer is the default.
    list.front().isDefault = !haveDefault;
    return list;
}

// Case is ignored and the first match wins, so a CUPS queue named like the built-in printer is not
// reached.
std::optional<PrinterFacts> FindPrinter(const std::string& name)
{
    for (PrinterFacts& p : Printers())
        if (strcasecmp(p.name.c_str(), name.c_str()) == 0)
            return std::move(p);
    return std::nullopt;
}

std::string DefaultPrinterName()
{
    for (const PrinterFacts& p : Printers())
        if (p.isDefault)
            return p.name;
    return PdfPrinterName;
}

// An unknown code leaves width and length untouched, so PageFor keeps the paper it had.
bool PaperSize(int code, int& width, int& length)
{
    switch (code) {
    case DMPAPER_LETTER:
        width = 2159, length = 2794;
        return true;
    case DMPAPER_LEGAL:
        width = 2159, length = 3556;
        return true;
    case DMPAPER_A3:
        width = 2970, length = 4200;
        return true;
    case DMPAPER_A4:
        width = 2100, length = 2970;
        return true;
    case DMPAPER_A5:
        width = 1480, length = 2100;
        return true;
    default:
        return false;
    }
}

PageGeometry PageFor(const PrinterFacts& printer, const DEVMODE* mode)
{
    int width = printer.paperWidth, length = printer.paperLength;
    bool landscape = false;
    if (mode) {
        int w = 0, l = 0;
        // Order matters: explicit dimensions come after the paper code and override it, each side
        // separately.
        if ((mode->dmFields & DM_PAPERSIZE) && PaperSize(mode->dmPaperSize, w, l))
            width = w, length = l;
        if ((mode->dmFields & DM_PAPERWIDTH) && mode->dmPaperWidth > 0)
            width = mode->dmPaperWidth;
        if ((mode->dmFields & DM_PAPERLENGTH) && mode->dmPaperLength > 0)
            length = mode->dmPaperLength;
        landscape = (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE;
    }
    PageGeometry g;
    // An inch is 254 tenths of a millimetre, and adding 127 rounds to nearest: at 600 dpi, 2100
    // gives 4960.6 and so 4961 pixels. The product is taken in 64 bits so it cannot overflow an
    // int.
    auto pixels = [&](int tenthsMm) { return int((int64_t(tenthsMm) * g.dpi + 127) / 254); };
    int left = printer.marginLeft, top = printer.marginTop, right = printer.marginRight,
        bottom = printer.marginBottom;
    if (landscape) {
        std::swap(width, length);
        // The sheet turns a quarter to the left: its left edge goes to the bottom.
        int oldLeft = left;
        // Margins of left 1, top 2, right 3 and bottom 4 become left 2, top 3, right 4 and bottom
        // 1.
        left = top, top = right, right = bottom, bottom = oldLeft;
    }
    g.physicalWidth = pixels(width);
    g.physicalHeight = pixels(length);
    g.offsetX = pixels(left);
    g.offsetY = pixels(top);
    // Margins larger than the sheet still leave one pixel, so the printable area is never empty or
    // negative.
    g.printableWidth = std::max(1, g.physicalWidth - g.offsetX - pixels(right));
    g.printableHeight = std::max(1, g.physicalHeight - g.offsetY - pixels(bottom));
    return g;
}

} // namespace platform
