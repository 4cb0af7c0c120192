/*
 * Tests the printing calls from end to end: listing and opening printers, the geometry of a
 * printer DC, and whole jobs from StartDoc to EndDoc. The fixture gives each test an empty folder
 * that collects the PDFs; PdfDC and PrintPages make a DC and a standard document, whose text is
 * then read back out of the file page by page. Jobs for CUPS printers go to a sink function, which
 * looks at the PDF while it still exists. The font check and the golden picture need the commands
 * pdffonts and pdftoppm on the host.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/Testing.h"
#include "platform/win32.h"

namespace fs = std::filesystem;
using platform::testing::CommandOutput;
using platform::testing::PdfPageCount;
using platform::testing::PdfPageText;

namespace {

// A made-up CUPS printer on letter paper, 215.9 by 279.4 mm, so its page differs from the A4
// default in PrinterFacts and a test can tell from the DC's size whose paper was used.
platform::PrinterFacts Queue(const char* name, bool isDefault)
{
    platform::PrinterFacts p;
    p.name = name;
    p.port = std::string("ipp://printers.example/") + name;
    p.driverName = "Generic PDF";
    p.driverPath = "/bin/sh";
    p.isDefault = isDefault;
    p.paperWidth = 2159;
    p.paperLength = 2794;
    return p;
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder;
        // a folder left by an earlier run under the same id is removed first.
        m_dir = fs::temp_directory_path() / ("print-tests-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        m_folder.emplace(m_dir);
    }
    void TearDown() override
    {
        // A test's sink may hold references to that test's local variables, so it has to go before
        // another test prints.
        platform::SetCupsJobSinkForTesting(nullptr);
        m_folder.reset();
        fs::remove_all(m_dir);
    }
    std::vector<std::string> Files() const { return m_folder->Files(); }
    // A DC for the PDF printer on A4 (or the paper given).
    static HDC PdfDC(short paper = DMPAPER_A4, short orientation = DMORIENT_PORTRAIT, short copies = 1,
        bool collate = true)
    {
        DEVMODE mode {};
        mode.dmSize = sizeof mode;
        // dmFields says which of the fields below count; a test that wants the printer's own paper
        // leaves DM_PAPERSIZE out.
        mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES | DM_COLLATE;
        mode.dmPaperSize = paper;
        mode.dmOrientation = orientation;
        mode.dmCopies = copies;
        mode.dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
        return CreateDC(nullptr, "Print to PDF", nullptr, &mode);
    }
    // Prints `pages` pages, each with the lines "page N line K" in 12-point Liberation Serif.
    static int PrintPages(HDC dc, const char* title, int pages)
    {
        DOCINFO info { sizeof info, title, nullptr, nullptr, 0 };
        int job = StartDoc(dc, &info);
        // A StartDoc failure goes straight back to the caller, as does a failing EndPage. On
        // success the result is EndDoc's, which for a CUPS printer is the job id.
        if (job <= 0)
            return job;
        // One unit is a hundredth of an inch and y grows upwards, so the negative y values below
        // go down the page: the three lines of text stand at -125, -150 and -175.
        SetMapMode(dc, MM_LOENGLISH);
        HFONT font
            = CreateFont(-17, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
        for (int page = 1; page <= pages; ++page) {
            if (StartPage(dc) <= 0)
                return SP_ERROR;
            // Selected anew on each page and swapped out again before EndPage, so the font is no
            // longer in the DC when it is deleted.
            HGDIOBJ old = SelectObject(dc, font);
            for (int line = 1; line <= 3; ++line) {
                std::string text = "page " + std::to_string(page) + " line " + std::to_string(line);
                TextOut(dc, 100, -100 - 25 * line, text.c_str(), int(text.size()));
            }
            // A dark blue bar three inches wide and half an inch high, then a line from 1 to 7
            // inches across. On A5, which is 5.83 inches wide, the line runs off the page.
            RECT box { 100, -200, 400, -250 };
            HBRUSH brush = CreateSolidBrush(RGB(0, 0, 160));
            FillRect(dc, &box, brush);
            DeleteObject(brush);
            MoveToEx(dc, 100, -300, nullptr);
            LineTo(dc, 700, -300);
            SelectObject(dc, old);
            int result = EndPage(dc);
            if (result <= 0) {
                DeleteObject(font);
                return result;
            }
        }
        DeleteObject(font);
        return EndDoc(dc);
    }
    fs::path m_dir;
    std::optional<platform::testing::PrintFolder> m_folder;
};

TEST_F(Printing, WithoutCupsPrintersTheBuiltInPrinterIsTheOneAndTheDefault)
{
    // returned starts at 7 so that the check for 0 proves the failing call wrote it.
    DWORD needed = 0, returned = 7;
    EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(returned, 0u);
    // More than the bare record, because the strings share the buffer with it.
    ASSERT_GT(needed, sizeof(PRINTER_INFO_2));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned));
    ASSERT_EQ(returned, 1u);
    auto* info = reinterpret_cast<PRINTER_INFO_2*>(buffer.data());
    EXPECT_STREQ(info->pPrinterName, "Print to PDF");
    EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_DEFAULT);

    char name[64];
    // Three bytes can't hold the 12 characters and the zero. The failing call leaves 13 in size,
    // and that is what lets the second call succeed.
    DWORD size = 3;
    EXPECT_FALSE(GetDefaultPrinter(name, &size));
    EXPECT_EQ(size, 13u);
    EXPECT_TRUE(GetDefaultPrinter(name, &size));
    EXPECT_STREQ(name, "Print to PDF");

    // Its driver file is a real file (the library that writes the PDF).
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinter(info->pPrinterName, &printer, nullptr));
    EXPECT_FALSE(GetPrinterDriver(printer, nullptr, 2, nullptr, 0, &needed));
    std::vector<BYTE> driver(needed);
    ASSERT_TRUE(GetPrinterDriver(printer, nullptr, 2, driver.data(), needed, &needed));
    EXPECT_TRUE(fs::exists(reinterpret_cast<DRIVER_INFO_2*>(driver.data())->pDriverPath));
    EXPECT_TRUE(ClosePrinter(printer));
    // The first close dropped the handle, so the second finds nothing to erase.
    EXPECT_FALSE(ClosePrinter(printer));
    // OpenPrinter clears the handle before it looks the name up, so the old value doesn't survive
    // the failure.
    EXPECT_FALSE(OpenPrinter(const_cast<LPSTR>("No Such Printer"), &printer, nullptr));
    EXPECT_EQ(printer, nullptr);
    EXPECT_EQ(CreateDC(nullptr, "No Such Printer", nullptr, nullptr), nullptr);
}

TEST_F(Printing, CupsPrintersFollowTheBuiltInOneAndOneOfThemIsTheDefault)
{
    // Two queues claim to be the default; the first of them, laser, is expected to keep the role,
    // and the built-in printer gives it up.
    platform::SetCupsPrintersForTesting(std::vector<platform::PrinterFacts> {
        Queue("office", false), Queue("laser", true), Queue("lab", true) });
    DWORD needed = 0, returned = 0;
    EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned));
    ASSERT_EQ(returned, 4u);
    auto* info = reinterpret_cast<PRINTER_INFO_2*>(buffer.data());
    const char* names[] = { "Print to PDF", "office", "laser", "lab" };
    const bool defaults[] = { false, false, true, false };
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(info[i].pPrinterName, names[i]);
        EXPECT_EQ((info[i].Attributes & PRINTER_ATTRIBUTE_DEFAULT) != 0, defaults[i]) << names[i];
    }
    EXPECT_STREQ(info[1].pPortName, "ipp://printers.example/office");
    // The buffer sized for four printers is large enough for one. info still points at its start,
    // so info[0] now holds the default printer.
    ASSERT_TRUE(EnumPrinters(PRINTER_ENUM_DEFAULT, nullptr, 2, buffer.data(), needed, &needed, &returned));
    ASSERT_EQ(returned, 1u);
    EXPECT_STREQ(info[0].pPrinterName, "laser");
    EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 1, buffer.data(), needed, &needed, &returned));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
}

TEST_F(Printing, APrinterDCHasThePagesGeometryAtSixHundredDotsAnInch)
{
    // Pixels are tenths of a millimetre times 600 / 254, rounded: A4's 2100 gives 4960.6, so 4961,
    // and letter's 2159 gives 5100. Landscape swaps the two sides.
    struct Case {
        short paper, orientation;
        int width, height; // physical, pixels
    } cases[] = {
        { DMPAPER_A4, DMORIENT_PORTRAIT, 4961, 7016 },
        { DMPAPER_LETTER, DMORIENT_PORTRAIT, 5100, 6600 },
        { DMPAPER_LETTER, DMORIENT_LANDSCAPE, 6600, 5100 },
    };
    for (const Case& c : cases) {
        HDC dc = PdfDC(c.paper, c.orientation);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.width);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.height);
        int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
        // A margin of 64 tenths of a millimetre is 151.2 pixels; taken off both sides it leaves
        // 4961 - 302 = 4659 pixels across for A4.
        EXPECT_EQ(ox, 151);
        EXPECT_EQ(oy, 151);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width - 2 * ox);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height - 2 * oy);
        POINT size {}, offset {};
        // QUERYESCSUPPORT takes the number of another escape as its input and answers whether the
        // DC supports it. The 4096 below is an escape the DC is expected to refuse with 0.
        int query = GETPHYSPAGESIZE;
        EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof query, reinterpret_cast<LPCSTR>(&query), nullptr), 1);
        EXPECT_EQ(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 1);
        EXPECT_EQ(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 1);
        EXPECT_EQ(size.x, c.width);
        EXPECT_EQ(offset.y, oy);
        EXPECT_EQ(Escape(dc, 4096, 0, nullptr, nullptr), 0);
        DeleteDC(dc);
    }
}

TEST_F(Printing, FixedMapModesAreExactFractionsOfAnInch)
{
    HDC dc = PdfDC();
    // The x values are whole distances: 100 hundredths, 1000 thousandths, 254 tenths of a
    // millimetre or 1440 twips are each one inch, so 600 pixels. The y values are negative or zero
    // because these modes count upwards while the device counts down; MM_TEXT alone maps one to
    // one.
    struct Case {
        int mode;
        POINT logical;
        POINT device;
    } cases[] = {
        { MM_LOENGLISH, { 100, -250 }, { 600, 1500 } },
        { MM_HIENGLISH, { 1000, -500 }, { 600, 300 } },
        { MM_LOMETRIC, { 254, -508 }, { 600, 1200 } },
        { MM_HIMETRIC, { 2540, 0 }, { 600, 0 } },
        { MM_TWIPS, { 1440, -720 }, { 600, 300 } },
        { MM_TEXT, { 37, 41 }, { 37, 41 } },
    };
    for (const Case& c : cases) {
        SetMapMode(dc, c.mode);
        POINT p = c.logical;
        LPtoDP(dc, &p, 1);
        EXPECT_EQ(p.x, c.device.x) << c.mode;
        EXPECT_EQ(p.y, c.device.y) << c.mode;
        // Going back through the same mode must return the x it started from, so rounding may lose
        // nothing at these points.
        DPtoLP(dc, &p, 1);
        EXPECT_EQ(p.x, c.logical.x) << c.mode;
    }
    // A font 0.17 inch high in MM_LOENGLISH is 102 device pixels high.
    SetMapMode(dc, MM_LOENGLISH);
    HFONT font = CreateFont(-17, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    // A negative height in CreateFont asks for the character height, which is the cell height less
    // the internal leading.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 17);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

TEST_F(Printing, ADocumentBecomesAPdfWhoseTextCanBeRead)
{
    HDC dc = PdfDC();
    int result = PrintPages(dc, "Three pages", 3);
    EXPECT_GT(result, 0);
    DeleteDC(dc);
    // The job's title becomes the file name, and nothing else may be left in the folder.
    ASSERT_EQ(Files(), std::vector<std::string> { "Three pages.pdf" });
    std::string pdf = (m_dir / "Three pages.pdf").string();
    EXPECT_EQ(PdfPageCount(pdf), 3);
    for (int page = 1; page <= 3; ++page) {
        std::string text = PdfPageText(pdf, page);
        for (int line = 1; line <= 3; ++line)
            EXPECT_NE(text.find("page " + std::to_string(page) + " line " + std::to_string(line)),
                std::string::npos)
                << text;
    }
    // The document asked for Times New Roman; the PDF is expected to carry Liberation Serif in its
    // place.
    std::string fonts = CommandOutput("pdffonts '" + pdf + "' 2>/dev/null");
    EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;

    // The same title again takes the next free name.
    dc = PdfDC();
    EXPECT_GT(PrintPages(dc, "Three pages", 1), 0);
    DeleteDC(dc);
    EXPECT_TRUE(fs::exists(m_dir / "Three pages (2).pdf"));
}

TEST_F(Printing, CopiesRepeatTheDocumentCollatedOrPageByPage)
{
    // order lists the page number expected on each sheet: two pages in two copies make four
    // sheets.
    struct Case {
        bool collate;
        std::vector<int> order;
    } cases[] = { { true, { 1, 2, 1, 2 } }, { false, { 1, 1, 2, 2 } } };
    for (const Case& c : cases) {
        HDC dc = PdfDC(DMPAPER_A4, DMORIENT_PORTRAIT, 2, c.collate);
        std::string title = c.collate ? "collated" : "uncollated";
        EXPECT_GT(PrintPages(dc, title.c_str(), 2), 0);
        DeleteDC(dc);
        std::string pdf = (m_dir / (title + ".pdf")).string();
        ASSERT_EQ(PdfPageCount(pdf), 4);
        // i counts from 0, while PdfPageText counts pages from 1.
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_NE(PdfPageText(pdf, int(i) + 1).find("page " + std::to_string(c.order[i]) + " line 1"),
                std::string::npos)
                << title << " sheet " << i + 1;
    }
}

// At file scope because an abort procedure is a plain function pointer and can't capture anything.
int pagesBeforeAbort = 0;
BOOL CALLBACK AbortAfterOnePage(HDC, int)
{
    // Starting from 1, the first call leaves 0 and lets the job go on; the second leaves -1 and
    // stops it.
    return --pagesBeforeAbort >= 0;
}

TEST_F(Printing, ACancelledJobLeavesNoFile)
{
    HDC dc = PdfDC();
    pagesBeforeAbort = 1;
    EXPECT_EQ(SetAbortProc(dc, AbortAfterOnePage), 1);
    // SP_APPABORT can't stem from StartPage here, since PrintPages reports that failure as
    // SP_ERROR. Once stopped, the job is gone and EndDoc has nothing to end.
    EXPECT_EQ(PrintPages(dc, "stopped", 3), SP_APPABORT);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    // The counter is spent by now, so the procedure would stop the next job too.
    SetAbortProc(dc, nullptr);

    DOCINFO info { sizeof info, "aborted", nullptr, nullptr, 0 };
    EXPECT_GT(StartDoc(dc, &info), 0);
    // A DC takes one job at a time. The refused call leaves the first job open, and the page below
    // still belongs to it.
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
    StartPage(dc);
    TextOut(dc, 10, 10, "gone", 4);
    EndPage(dc);
    EXPECT_EQ(AbortDoc(dc), 1);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    DeleteDC(dc);
    // Covers both jobs: neither the stopped one nor the aborted one may leave a PDF behind.
    EXPECT_TRUE(Files().empty());
}

TEST_F(Printing, ADocumentNamingAnOutputFileIsWrittenThere)
{
    HDC dc = PdfDC();
    std::string target = (m_dir / "named.pdf").string();
    DOCINFO info { sizeof info, "ignored title", target.c_str(), nullptr, 0 };
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    TextOut(dc, 600, 600, "to a file", 9);
    EndPage(dc);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    // The output name replaces the title: exactly one file appears, and it isn't called after the
    // title.
    EXPECT_EQ(Files(), std::vector<std::string> { "named.pdf" });
    EXPECT_NE(PdfPageText(target, 1).find("to a file"), std::string::npos);
}

TEST_F(Printing, AJobForACupsPrinterIsItsPdfWithTheCopiesAsAnOption)
{
    platform::SetCupsPrintersForTesting(std::vector<platform::PrinterFacts> { Queue("laser", true) });
    std::vector<platform::CupsJob> jobs;
    int pages = 0;
    std::string text;
    // Page count and text are taken inside the sink, because by the time PrintPages returns the
    // file is gone, as checked below.
    platform::SetCupsJobSinkForTesting([&](const platform::CupsJob& job) {
        jobs.push_back(job);
        pages = PdfPageCount(job.file);
        text = PdfPageText(job.file, 2);
        return 42;
    });
    DEVMODE mode {};
    mode.dmSize = sizeof mode;
    // Only the copies are chosen, so the paper is still the queue's own.
    mode.dmFields = DM_COPIES;
    mode.dmCopies = 3;
    HDC dc = CreateDC(nullptr, "laser", nullptr, &mode);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 5100); // the queue's letter paper
    // The sink's 42 travels back as the result of EndDoc.
    EXPECT_EQ(PrintPages(dc, "to laser", 2), 42);
    DeleteDC(dc);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].printer, "laser");
    EXPECT_EQ(jobs[0].title, "to laser");
    EXPECT_EQ(jobs[0].copies, 3);
    // Two pages rather than six: the copies go along as a number and aren't repeated in the file,
    // unlike with the PDF printer.
    EXPECT_EQ(pages, 2);
    EXPECT_NE(text.find("page 2 line 3"), std::string::npos);
    EXPECT_FALSE(fs::exists(jobs[0].file));
    EXPECT_TRUE(Files().empty());

    // A printer that refuses the job fails EndDoc.
    platform::SetCupsJobSinkForTesting([](const platform::CupsJob&) { return 0; });
    dc = CreateDC(nullptr, "laser", nullptr, nullptr);
    EXPECT_EQ(PrintPages(dc, "refused", 1), SP_ERROR);
    DeleteDC(dc);
}

TEST_F(Printing, DrawingOutsideAPageGoesNowhereAndOtherDCsRefuseJobs)
{
    // A screen DC can't carry a print job and has no physical page to report, so both calls are
    // refused.
    HDC screen = GetDC(nullptr);
    DOCINFO info { sizeof info, "screen", nullptr, nullptr, 0 };
    EXPECT_EQ(StartDoc(screen, &info), SP_ERROR);
    EXPECT_EQ(Escape(screen, GETPHYSPAGESIZE, 0, nullptr, nullptr), 0);
    ReleaseDC(nullptr, screen);

    HDC dc = PdfDC();
    // Text drawn before StartDoc, or between StartDoc and StartPage, belongs to no page; only what
    // comes after StartPage may show up in the PDF.
    TextOut(dc, 0, 0, "before", 6);
    ASSERT_GT(StartDoc(dc, &info), 0);
    TextOut(dc, 0, 0, "between", 7);
    StartPage(dc);
    TextOut(dc, 600, 600, "inside", 6);
    EndPage(dc);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    // info is the one already used on the screen DC, so its title names this file too.
    std::string text = PdfPageText((m_dir / "screen.pdf").string(), 1);
    EXPECT_NE(text.find("inside"), std::string::npos);
    EXPECT_EQ(text.find("before"), std::string::npos);
    EXPECT_EQ(text.find("between"), std::string::npos);
}

TEST_F(Printing, PageTwoRendersAsTheGoldenPicture)
{
    HDC dc = PdfDC(DMPAPER_A5);
    EXPECT_GT(PrintPages(dc, "golden", 2), 0);
    DeleteDC(dc);
    std::string pdf = (m_dir / "golden.pdf").string();
    std::string prefix = (m_dir / "page").string();
    // At 40 dots an inch an A5 page is about 233 by 331 pixels. Only page 2 is rendered, and
    // pdftoppm adds the page number to the prefix, hence page-2.png.
    CommandOutput("pdftoppm -r 40 -f 2 -l 2 -png '" + pdf + "' '" + prefix + "'");
    platform::snapshot::Image image;
    ASSERT_TRUE(platform::snapshot::ReadPng(prefix + "-2.png", image));
    // The golden picture is looked up beside this source file, so the test needs the source tree
    // at run time.
    std::string golden = (fs::path(__FILE__).parent_path() / "golden" / "pdf-page-2.png").string();
    EXPECT_EQ(platform::snapshot::MatchGolden(image, golden), "");
}

} // namespace
