// A printer DC's device: the page geometry of its printer and paper, and the pages of the open
// document, each recorded as vector drawing (cairo) until the document ends. Ended documents go
// out as PDF; a preview keeps its pages to render them at any scale.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/print/PrinterList.h"
#include "platform/raster/PageDevice.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class PrinterDevice : public PageDevice {
public:
    PrinterDevice(PrinterFacts printer, const DEVMODE* mode);
    ~PrinterDevice() override;
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    const PageGeometry& Geometry() const override { return m_geometry; }
    const PrinterFacts& Printer() const { return m_printer; }
    int Copies() const { return m_copies; }
    bool Collate() const { return m_collate; }

    void FillRegion(const Region& area, COLORREF color, const Region& clip) override;
    void FillOutlines(std::span<const std::vector<PointF>> outlines, bool winding, COLORREF color,
        const Region& clip) override;
    void Stroke(const std::vector<PointF>& points, bool closed, COLORREF color, double width, int style,
        const Region& clip) override;
    void Glyphs(const RealizedFont& font, POINT baseline, const char* text, int count, const LONG* pens,
        COLORREF color, const Region& clip) override;
    void Image(const RECT& dest, const Surface& source, const RECT& sourceRect, bool flipX, bool flipY,
        BYTE rop, const Region& clip) override;

    // Pages: drawing outside an open page is dropped.
    void BeginPage();
    void EndPage();
    bool InPage() const { return m_cr != nullptr; }
    int PageCount() const { return int(m_pages.size()); }
    void DropPages();

    // Writes the pages (copies times, collated or not) as a PDF file; false when it cannot.
    bool WritePdf(const std::string& hostPath, const std::string& title, int copies) const;
    // Paints page `index` scaled into `width` x `height` pixels, 0xAARRGGBB rows top-down (the
    // whole sheet, white paper).
    std::vector<uint32_t> Render(int index, int width, int height) const;

    // The document between StartDoc and EndDoc.
    struct Job {
        bool open = false;
        bool failed = false; // a page could not be recorded; EndDoc fails
        bool preview = false; // the pages stay for rendering and go nowhere
        int id = 0;
        std::string name;
        std::string output; // a file named by the document, host path
        ABORTPROC abort = nullptr;
    };
    Job m_job;

private:
    // Sets the clip and answers the context, or null outside a page.
    cairo_t* Begin(const Region& clip);
    void End();

    PrinterFacts m_printer;
    PageGeometry m_geometry;
    int m_copies = 1;
    bool m_collate = true;
    std::vector<cairo_surface_t*> m_pages;
    cairo_surface_t* m_page = nullptr;
    cairo_t* m_cr = nullptr;
};

} // namespace platform
