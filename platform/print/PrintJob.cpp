/*
 * Carries a print job from StartDoc to EndDoc, with the state of the open document kept in the
 * PrinterDevice behind the HDC. Pages gather in the device, and nothing is output before EndDoc,
 * which writes them as a PDF to a named file or the built-in printer's folder, or hands a
 * temporary PDF to CUPS. A preview takes the same path but its pages are drawn on another DC and
 * discarded at the end. Ending, aborting or cancelling a document resets its job, so a new
 * StartDoc is needed before the next page.
 */
#include "platform/print/PrintJob.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cups/cups.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/kernel/AnsiText.h"
#include "platform/kernel/HostPath.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/PrinterDevice.h"
#include "platform/print/TestHooks.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/Dib.h"
#include "platform/raster/DibDevice.h"
#include "platform/raster/GdiConstants.h"

namespace platform {

namespace {

    // Guards JobSink(). Being local statics, both are set up at first use, whatever the order in
    // which other globals are initialized.
    std::mutex& SinkMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    std::function<int(const CupsJob&)>& JobSink()
    {
        static std::function<int(const CupsJob&)> sink;
        return sink;
    }

    // Counts from 1, so a job id can't be confused with zero or with a negative SP_ code.
    std::atomic<int> nextJob { 1 };

    bool Exists(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }

    // A document name as a file name: no separators or control characters.
    std::string FileNameOf(const std::string& docName)
    {
        std::string name = HostTextFromAnsi(docName);
        // The cast to unsigned keeps bytes above 127, as in accented letters, from counting as
        // negative and so as control characters.
        for (char& c : name)
            if (c == '/' || c == '\\' || c == ':' || (unsigned char)c < 32)
                c = '_';
        // Leading dots would make the file hidden or turn the name into a directory reference.
        // "..\x" has become ".._x" by now and ends as "_x".
        while (!name.empty() && (name.front() == '.' || name.front() == ' '))
            name.erase(name.begin());
        return name.empty() ? std::string("Document") : name;
    }

    // Where the built-in printer puts a document: PLATFORM_PRINT_DIR, else the user's documents
    // folder (else home); a name already taken gets a number.
    std::string PdfPathFor(const std::string& docName)
    {
        std::string dir = ".";
        if (const char* d = std::getenv("PLATFORM_PRINT_DIR"); d && *d) {
            dir = d;
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            dir = home;
            std::string documents = dir;
            documents.append("/Documents");
            if (Exists(documents))
                dir = documents;
        }
        std::string base = dir;
        base.append("/").append(FileNameOf(docName));
        std::string path = base + ".pdf";
        // The first copy has no number: "Report.pdf" is followed by "Report (2).pdf".
        for (int n = 2; Exists(path) && n < 10000; ++n)
            path = std::string(base).append(" (").append(std::to_string(n)).append(").pdf");
        return path;
    }

    std::string TempDirectory()
    {
        const char* d = std::getenv("TMPDIR");
        return d && *d ? d : "/tmp";
    }

    // Returns the id of the CUPS job, or 0 if it was not accepted. A sink set for testing takes
    // the job instead, and its return value stands in for the id.
    int SendToCups(const PrinterDevice& device, const std::string& file, const std::string& title)
    {
        CupsJob job { device.Printer().name, file, title, device.Copies(), device.Collate() };
        {
            // The lock is held while the sink runs, so a sink must not call
            // SetCupsJobSinkForTesting, which would wait for the same mutex.
            std::lock_guard lock(SinkMutex());
            if (JobSink())
                return JobSink()(job);
        }
        cups_option_t* options = nullptr;
        int count = 0;
        std::string copies = std::to_string(job.copies);
        // Adding an option may move the array and change its length, so both the pointer and the
        // count are carried from call to call.
        count = cupsAddOption("copies", copies.c_str(), count, &options);
        count = cupsAddOption("collate", job.collate ? "true" : "false", count, &options);
        // CUPS names an instance as "printer/instance", and the part before the slash is the
        // destination: "office/draft" gives "office". Without a slash, find returns npos and the
        // whole name is taken.
        std::string name = job.printer.substr(0, job.printer.find('/'));
        int id = cupsPrintFile2(
            CUPS_HTTP_DEFAULT, name.c_str(), file.c_str(), HostTextFromAnsi(title).c_str(), count, options);
        cupsFreeOptions(count, options);
        return id;
    }

    // The common check of the calls that need an open document. It sets the last error itself, so
    // callers just return their failure code on null. A DC that is no printer and a printer
    // without a document give different errors.
    std::shared_ptr<PrinterDevice> OpenDocument(HDC dc)
    {
        auto device = PrinterOf(dc);
        if (!device) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        if (!device->m_job.open) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return device;
    }

    // Resets the whole job, the abort procedure included, so that has to be set again for the next
    // document.
    void CloseDocument(PrinterDevice& device)
    {
        if (device.InPage())
            device.EndPage();
        device.DropPages();
        device.m_job = PrinterDevice::Job {};
    }

    int Start(HDC dc, const DOCINFO* info, bool preview)
    {
        auto device = PrinterOf(dc);
        if (!device) {
            SetLastError(ERROR_INVALID_HANDLE);
            return SP_ERROR;
        }
        if (device->m_job.open) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return SP_ERROR;
        }
        PrinterDevice::Job job;
        // The job is built aside and installed at the end, so a bad output name leaves the device
        // as it was. The abort procedure is carried over because SetAbortProc may be called before
        // StartDoc.
        job.abort = device->m_job.abort;
        job.open = true;
        job.preview = preview;
        job.id = nextJob++;
        if (info && info->lpszDocName)
            job.name = info->lpszDocName;
        // "FILE:" in any case counts as no output name, and EndDoc then goes by the kind of
        // printer.
        if (info && info->lpszOutput && *info->lpszOutput && strcasecmp(info->lpszOutput, "FILE:") != 0) {
            auto host = HostPath(info->lpszOutput);
            if (!host) {
                SetLastError(ERROR_INVALID_NAME);
                return SP_ERROR;
            }
            job.output = *host;
        }
        device->DropPages();
        device->m_job = job;
        return job.id;
    }

} // namespace

// An empty function takes the sink away again, and jobs go to CUPS.
void SetCupsJobSinkForTesting(std::function<int(const CupsJob&)> sink)
{
    std::lock_guard lock(SinkMutex());
    JobSink() = std::move(sink);
}

// Null for an unknown HDC as well as for a DC that belongs to no printer. The shared pointer keeps
// the device alive for the length of the caller's work.
std::shared_ptr<PrinterDevice> PrinterOf(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? std::dynamic_pointer_cast<PrinterDevice>(dc->m_page) : nullptr;
}

HDC CreatePrinterDC(LPCSTR device, LPCSTR, const DEVMODE* mode)
{
    // A null device name ends up as an unknown printer, not as a choice of the default one.
    auto printer = device ? FindPrinter(device) : std::nullopt;
    if (!printer) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    return CreatePageDC(std::make_shared<PrinterDevice>(std::move(*printer), mode));
}

// Has no name or output to pass on. The preview flag makes EndPage skip the abort procedure and
// EndDoc skip the output.
int StartPreviewDoc(HDC dc)
{
    return Start(dc, nullptr, true);
}

// Renders the page at the size of the target rectangle, so no scaling is left for the copy. It has
// to be called before EndDoc or AbortDoc, which drop the pages.
BOOL DrawPreviewPage(HDC printerDC, int index, HDC target, const RECT& dest)
{
    auto device = PrinterOf(printerDC);
    int w = dest.right - dest.left, h = dest.bottom - dest.top;
    if (!device || w <= 0 || h <= 0)
        return FALSE;
    std::vector<uint32_t> pixels = device->Render(index, w, h);
    if (pixels.empty())
        return FALSE;
    BITMAPINFO bmi {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = w;
    // A negative height marks the rows as running from top to bottom.
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    return SetDIBitsToDevice(target, dest.left, dest.top, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), pixels.data(),
               &bmi, DIB_RGB_COLORS)
        > 0;
}

} // namespace platform

using platform::PrinterDevice;

int StartDoc(HDC dc, const DOCINFO* info)
{
    return platform::Start(dc, info, false);
}

int StartPage(HDC dc)
{
    auto device = platform::OpenDocument(dc);
    if (!device)
        return SP_ERROR;
    device->BeginPage();
    return 1;
}

// Ends the page and then asks the abort procedure whether to go on. A zero answer closes the
// document at once, so a later EndDoc fails for lack of an open one.
int EndPage(HDC dc)
{
    auto device = platform::OpenDocument(dc);
    if (!device || !device->InPage()) {
        // Without a device, OpenDocument has already set the error, and it must not be
        // overwritten.
        if (device)
            SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    device->EndPage();
    if (device->m_job.abort && !device->m_job.preview && !device->m_job.abort(dc, 0)) {
        platform::CloseDocument(*device);
        SetLastError(ERROR_PRINT_CANCELLED);
        return SP_APPABORT;
    }
    return 1;
}

int AbortDoc(HDC dc)
{
    auto device = platform::OpenDocument(dc);
    if (!device)
        return SP_ERROR;
    platform::CloseDocument(*device);
    return 1;
}

// Picks the destination and produces the output. On success it returns the id given by StartDoc,
// except for CUPS, whose own job id is returned. The document is closed on failure too, so a
// failed EndDoc can't be repeated.
int EndDoc(HDC dc)
{
    auto device = platform::OpenDocument(dc);
    if (!device)
        return SP_ERROR;
    if (device->InPage())
        device->EndPage();
    PrinterDevice::Job job = device->m_job;
    int result = 1;
    if (job.preview || device->PageCount() == 0) {
        // A preview's pages go nowhere; a document without pages prints nothing.
        result = job.id;
    } else if (job.output.empty() && device->Printer().pdf) {
        std::string path = platform::PdfPathFor(job.name);
        // Written under a temporary name in the same folder and then renamed, so a failed or
        // half-finished PDF never stands under the final name.
        std::string part = path + ".part";
        if (device->WritePdf(part, job.name, device->Copies()) && rename(part.c_str(), path.c_str()) == 0) {
            result = job.id;
        } else {
            unlink(part.c_str());
            SetLastError(ERROR_CANTWRITE);
            result = SP_ERROR;
        }
    } else if (!job.output.empty()) {
        std::string part = job.output + ".part";
        // For a file the copies are written into the PDF, as no print system is there to repeat
        // the pages.
        if (device->WritePdf(part, job.name, device->Copies())
            && rename(part.c_str(), job.output.c_str()) == 0) {
            result = job.id;
        } else {
            unlink(part.c_str());
            SetLastError(ERROR_CANTWRITE);
            result = SP_ERROR;
        }
    } else {
        std::string file = platform::TempDirectory() + "/print-XXXXXX";
        // mkstemp replaces the X characters in the string itself, so file holds the real name
        // afterwards. The descriptor isn't needed, since WritePdf is given the path.
        int fd = mkstemp(file.data());
        if (fd < 0) {
            SetLastError(ERROR_CANTWRITE);
            result = SP_ERROR;
        } else {
            close(fd);
            // One copy, because the number of copies goes to CUPS as an option. Writing 3 copies
            // here and asking for 3 would print 9.
            bool written = device->WritePdf(file, job.name, 1);
            int id = written ? platform::SendToCups(*device, file, job.name) : 0;
            // The file was handed over during the call, so it can go now whether or not the job
            // was accepted.
            unlink(file.c_str());
            if (id > 0) {
                result = id;
            } else {
                // Tells a PDF that couldn't be written from one that was written but not accepted
                // for printing.
                SetLastError(written ? ERROR_NOT_SUPPORTED : ERROR_CANTWRITE);
                result = SP_ERROR;
            }
        }
    }
    platform::CloseDocument(*device);
    return result;
}

// Works with or without an open document: the procedure waits in the job until StartDoc takes it
// over.
int SetAbortProc(HDC dc, ABORTPROC proc)
{
    auto device = platform::PrinterOf(dc);
    if (!device) {
        SetLastError(ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    device->m_job.abort = proc;
    return 1;
}

int Escape(HDC dc, int escape, int inputSize, LPCSTR input, LPVOID output)
{
    auto device = platform::PrinterOf(dc);
    if (!device)
        return 0;
    const platform::PageGeometry& g = device->Geometry();
    switch (escape) {
    case QUERYESCSUPPORT: {
        if (!input || inputSize < int(sizeof(int)))
            return 0;
        // For this query the input holds the number of the escape asked about, hence the size
        // check before it is read.
        int asked = *reinterpret_cast<const int*>(input);
        return asked == QUERYESCSUPPORT || asked == GETPHYSPAGESIZE || asked == GETPRINTINGOFFSET;
    }
    case GETPHYSPAGESIZE:
        if (!output)
            return 0;
        *static_cast<POINT*>(output) = POINT { g.physicalWidth, g.physicalHeight };
        return 1;
    case GETPRINTINGOFFSET:
        if (!output)
            return 0;
        *static_cast<POINT*>(output) = POINT { g.offsetX, g.offsetY };
        return 1;
    default:
        return 0;
    }
}
