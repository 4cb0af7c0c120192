/*
 * Records drawing into one cairo recording surface per page, then replays the finished pages into
 * a PDF file or a pixel buffer. A page runs from BeginPage through the drawing calls to EndPage,
 * which moves its surface into the list that WritePdf and Render read. The drawing calls bracket
 * their work with Begin and End, so a clip, transform, operator or dash lasts for one call alone,
 * and a call made outside a page draws nothing. Recorded coordinates are device pixels counted
 * from the corner of the printable area; margins and scale are added only at replay.
 */
#include "platform/print/PrinterDevice.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/kernel/AnsiText.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/Surface.h"
#include "platform/text/FontFace.h"
#include "platform/text/RealizedFont.h"

namespace platform {

namespace {

    void SetColor(cairo_t* cr, COLORREF color)
    {
        cairo_set_source_rgb(
            cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    }

    void AddRegion(cairo_t* cr, const Region& region)
    {
        region.ForEachRect(
            [&](const RECT& r) { cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top); });
    }

    // Cairo's faces for our font files, made once each and kept.
    cairo_font_face_t* CairoFace(const FontFace& face, bool emboldened)
    {
        // The cache is shared by all devices and keeps ownership: callers must not destroy the
        // face they get.
        static std::mutex mutex;
        static std::map<std::tuple<std::string, int, bool>, cairo_font_face_t*> faces;
        std::lock_guard lock(mutex);
        // The regular and the emboldened form of one file are separate entries, as are the faces
        // inside a collection file.
        auto key = std::make_tuple(face.Path(), face.Index(), emboldened);
        auto it = faces.find(key);
        if (it != faces.end())
            return it->second;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(face.Path().c_str()));
        FcPatternAddInteger(pattern, FC_INDEX, face.Index());
        if (emboldened)
            FcPatternAddBool(pattern, FC_EMBOLDEN, FcTrue);
        cairo_font_face_t* made = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        if (cairo_font_face_status(made) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(made);
            made = nullptr;
        }
        // A failure is stored as null too, so a font that cannot be loaded is tried once and
        // Glyphs skips its text from then on.
        faces[key] = made;
        return made;
    }

    // A pen's dashes in device pixels, scaled with its width.
    std::vector<double> Dashes(int style, double width)
    {
        // Widths below 1 use the pattern of a one-pixel line. At width 3, PS_DASH gives dashes of
        // 54 pixels and gaps of 18.
        double u = std::max(1.0, width);
        switch (style) {
        case PS_DASH:
            return { 18 * u, 6 * u };
        case PS_DOT:
            return { 3 * u, 3 * u };
        case PS_DASHDOT:
            return { 9 * u, 6 * u, 3 * u, 6 * u };
        case PS_DASHDOTDOT:
            return { 9 * u, 3 * u, 3 * u, 3 * u, 3 * u, 3 * u };
        default:
            // Empty means a solid line: Stroke then sets no dash at all.
            return {};
        }
    }

} // namespace

// The geometry is computed from m_printer, not from the moved-from argument, so m_printer must
// stay declared ahead of m_geometry in the class.
PrinterDevice::PrinterDevice(PrinterFacts printer, const DEVMODE* mode)
    : m_printer(std::move(printer))
    , m_geometry(PageFor(m_printer, mode))
{
    // A field of the mode counts only when its dmFields bit is set. A count of 1 or less leaves
    // the single copy; 5000 is cut to 999.
    if (mode && (mode->dmFields & DM_COPIES) && mode->dmCopies > 1)
        m_copies = std::min<int>(mode->dmCopies, 999);
    if (mode && (mode->dmFields & DM_COLLATE))
        m_collate = mode->dmCollate == DMCOLLATE_TRUE;
}

// A page begun but never ended is released here along with the finished ones.
PrinterDevice::~PrinterDevice()
{
    if (m_cr)
        cairo_destroy(m_cr);
    if (m_page)
        cairo_surface_destroy(m_page);
    DropPages();
}

// Calling this while a page is open keeps that page and what is drawn on it.
void PrinterDevice::BeginPage()
{
    if (m_cr)
        return;
    // The surface spans the printable area, not the sheet, so (0, 0) is the first printable pixel.
    cairo_rectangle_t extents { 0, 0, double(m_geometry.printableWidth), double(m_geometry.printableHeight) };
    m_page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    m_cr = cairo_create(m_page);
}

// Destroying the context gives up only its own reference to the surface. The reference in m_page
// passes to m_pages, hence m_page is cleared without a destroy. The null m_cr is what marks the
// page as closed.
void PrinterDevice::EndPage()
{
    if (!m_cr)
        return;
    cairo_destroy(m_cr);
    m_cr = nullptr;
    m_pages.push_back(m_page);
    m_page = nullptr;
}

// Touches finished pages only; a page still open stays open.
void PrinterDevice::DropPages()
{
    for (cairo_surface_t* page : m_pages)
        cairo_surface_destroy(page);
    m_pages.clear();
}

// A non-null result must be matched by End, which pops the state saved here. An empty region
// leaves an empty path, and clipping to that hides everything the call draws.
cairo_t* PrinterDevice::Begin(const Region& clip)
{
    if (!m_cr)
        return nullptr;
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    AddRegion(m_cr, clip);
    cairo_clip(m_cr);
    return m_cr;
}

void PrinterDevice::End()
{
    // Cairo does not count the path as part of the saved state, so restoring alone would leave it
    // behind for the next call.
    cairo_new_path(m_cr);
    cairo_restore(m_cr);
}

void PrinterDevice::FillRegion(const Region& area, COLORREF color, const Region& clip)
{
    cairo_t* cr = Begin(clip);
    if (!cr)
        return;
    SetColor(cr, color);
    AddRegion(cr, area);
    cairo_fill(cr);
    End();
}

// The outlines form one path that is filled once, which lets them act on each other: under the
// even-odd rule an outline inside another cuts a hole, where separate fills would paint it over.
void PrinterDevice::FillOutlines(
    std::span<const std::vector<PointF>> outlines, bool winding, COLORREF color, const Region& clip)
{
    cairo_t* cr = Begin(clip);
    if (!cr)
        return;
    for (const auto& outline : outlines) {
        if (outline.empty())
            continue;
        cairo_move_to(cr, outline[0].x, outline[0].y);
        for (size_t i = 1; i < outline.size(); ++i)
            cairo_line_to(cr, outline[i].x, outline[i].y);
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    SetColor(cr, color);
    cairo_fill(cr);
    End();
}

void PrinterDevice::Stroke(const std::vector<PointF>& points, bool closed, COLORREF color, double width,
    int style, const Region& clip)
{
    cairo_t* cr = Begin(clip);
    if (!cr)
        return;
    // Points name pixels: the line runs through their centres.
    cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
    // Closing joins the last point to the first with a proper corner; otherwise both ends get
    // caps.
    if (closed)
        cairo_close_path(cr);
    cairo_set_line_width(cr, std::max(1.0, width));
    // Width 1 gets flat ends and mitred corners, anything wider round ones. Cairo also puts the
    // caps on each dash: at width 5 the 15-pixel dots of PS_DOT come out 20 long, with gaps of 10.
    bool round = width > 1;
    cairo_set_line_cap(cr, round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    std::vector<double> dashes = Dashes(style, width);
    if (!dashes.empty())
        cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0);
    SetColor(cr, color);
    cairo_stroke(cr);
    End();
}

// Draws one glyph per byte of text at its own offset from the baseline, so pens must hold count
// entries. Cairo's own advances are not used.
void PrinterDevice::Glyphs(const RealizedFont& font, POINT baseline, const char* text, int count,
    const LONG* pens, COLORREF color, const Region& clip)
{
    const RealizeKey& key = font.Key();
    if (!key.face || count <= 0)
        return;
    cairo_font_face_t* face = CairoFace(*key.face, key.emboldened);
    if (!face)
        return;
    cairo_t* cr = Begin(clip);
    if (!cr)
        return;
    cairo_set_font_face(cr, face);
    // Key sizes are in 64ths of a pixel: 6400 is an em of 100. A zero width means as wide as high.
    double em = key.emHeight64 / 64.0, emWidth = (key.emWidth64 ? key.emWidth64 : key.emHeight64) / 64.0;
    cairo_matrix_t matrix;
    // The y axis points down, so the negative shear moves what lies above the baseline to the
    // right: a point one em up shifts by 0.21 em, a lean of about 12 degrees.
    cairo_matrix_init(&matrix, emWidth, 0, key.slanted ? -0.21 * em : 0, em, 0, 0);
    cairo_set_font_matrix(cr, &matrix);
    cairo_font_options_t* options = cairo_font_options_create();
    // The page is replayed at other scales, so fitting glyphs to this device's pixel grid would
    // distort them there.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);

    // One cluster per character, so the text reads back as it was written.
    std::string utf8;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    for (int i = 0; i < count; ++i) {
        auto ch = BYTE(text[i]);
        std::string piece = HostTextFromAnsi(std::string_view(text + i, 1));
        utf8 += piece;
        glyphs.push_back(
            cairo_glyph_t { key.face->GlyphIndex(ch), double(baseline.x + pens[i]), double(baseline.y) });
        // A character taking three bytes in UTF-8 gives a cluster of 3 bytes and 1 glyph. The
        // clusters must add up to exactly the text's bytes and the glyph count, or cairo puts the
        // context into an error state that restoring does not clear.
        clusters.push_back(cairo_text_cluster_t { int(piece.size()), 1 });
    }
    SetColor(cr, color);
    cairo_show_text_glyphs(cr, utf8.data(), int(utf8.size()), glyphs.data(), int(glyphs.size()),
        clusters.data(), int(clusters.size()), cairo_text_cluster_flags_t(0));
    End();
}

void PrinterDevice::Image(const RECT& dest, const Surface& source, const RECT& sourceRect, bool flipX,
    bool flipY, BYTE rop, const Region& clip)
{
    // Cut to the surface first, so the loop below never asks Get for a pixel outside it.
    RECT s = sourceRect;
    s.left = std::max<LONG>(s.left, 0);
    s.top = std::max<LONG>(s.top, 0);
    s.right = std::min<LONG>(s.right, source.Width());
    s.bottom = std::min<LONG>(s.bottom, source.Height());
    int sw = s.right - s.left, sh = s.bottom - s.top;
    if (sw <= 0 || sh <= 0 || dest.right <= dest.left || dest.bottom <= dest.top)
        return;
    cairo_t* cr = Begin(clip);
    if (!cr)
        return;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sw, sh);
    cairo_surface_flush(image);
    BYTE* bits = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    bool inverted = rop == 0x33; // NOTSRCCOPY
    for (int y = 0; y < sh; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + size_t(y) * stride);
        for (int x = 0; x < sw; ++x) {
            COLORREF c = source.ToRgb(source.Get(s.left + x, s.top + y));
            // COLORREF keeps red in the low byte, cairo's format in the third: pure red 0x0000FF
            // becomes 0xFF0000, and inverted 0x00FFFF.
            uint32_t rgb = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
            row[x] = inverted ? ~rgb & 0xFFFFFF : rgb;
        }
    }
    cairo_surface_mark_dirty(image);
    double dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    // A flip starts at the far edge and scales backwards. With dest from 100 to 300 and 50 source
    // columns, the scale is -4: column 0 starts at 300 and the last one ends at 100.
    cairo_translate(cr, flipX ? dest.right : dest.left, flipY ? dest.bottom : dest.top);
    cairo_scale(cr, (flipX ? -dw : dw) / sw, (flipY ? -dh : dh) / sh);
    cairo_set_source_surface(cr, image, 0, 0);
    // The filter belongs to the source pattern, so it has to follow the call that sets the source.
    // Nearest keeps enlarged pixels sharp-edged.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // A mask ANDed onto paper darkens it; an OR lightens it; the rest copy.
    cairo_set_operator(cr,
        rop == 0x88       ? CAIRO_OPERATOR_MULTIPLY
            : rop == 0xEE ? CAIRO_OPERATOR_LIGHTEN
                          : CAIRO_OPERATOR_OVER);
    cairo_rectangle(cr, 0, 0, sw, sh);
    cairo_fill(cr);
    cairo_surface_destroy(image);
    End();
}

bool PrinterDevice::WritePdf(const std::string& hostPath, const std::string& title, int copies) const
{
    const PageGeometry& g = m_geometry;
    // PDF lengths are points, 72 to the inch: at 600 dpi the scale is 0.12, and a sheet 4961
    // pixels wide becomes about 595 points.
    double scale = 72.0 / g.dpi;
    cairo_surface_t* pdf
        = cairo_pdf_surface_create(hostPath.c_str(), g.physicalWidth * scale, g.physicalHeight * scale);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        return false;
    }
    if (!title.empty())
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, HostTextFromAnsi(title).c_str());
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, "platform print");
    cairo_t* cr = cairo_create(pdf);
    auto emit = [&](cairo_surface_t* page) {
        cairo_save(cr);
        cairo_scale(cr, scale, scale);
        // The call made last applies first to the drawing, so the margins are added in device
        // pixels and then scaled with the rest.
        cairo_translate(cr, g.offsetX, g.offsetY);
        cairo_set_source_surface(cr, page, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_show_page(cr);
    };
    copies = std::max(1, copies);
    // Two copies of pages A and B come out as A B A B when collated, otherwise as A A B B.
    if (m_collate) {
        for (int c = 0; c < copies; ++c)
            for (cairo_surface_t* page : m_pages)
                emit(page);
    } else {
        for (cairo_surface_t* page : m_pages)
            for (int c = 0; c < copies; ++c)
                emit(page);
    }
    cairo_destroy(cr);
    // Finishing writes out what is still pending, so the status is read only afterwards; earlier
    // it could miss a failed write.
    cairo_surface_finish(pdf);
    bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    return ok;
}

std::vector<uint32_t> PrinterDevice::Render(int index, int width, int height) const
{
    std::vector<uint32_t> pixels;
    if (index < 0 || index >= int(m_pages.size()) || width <= 0 || height <= 0)
        return pixels;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Each axis has its own scale, so the caller must pick a width and height in the sheet's
    // proportions to avoid stretching.
    cairo_scale(cr, double(width) / m_geometry.physicalWidth, double(height) / m_geometry.physicalHeight);
    cairo_translate(cr, m_geometry.offsetX, m_geometry.offsetY);
    cairo_set_source_surface(cr, m_pages[size_t(index)], 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const BYTE* bits = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    pixels.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // Rows are found by stride, which may be longer than the width. The format leaves the top
        // byte undefined, so it is set to opaque.
        const auto* row = reinterpret_cast<const uint32_t*>(bits + size_t(y) * stride);
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = row[x] | 0xFF000000u;
    }
    cairo_surface_destroy(image);
    return pixels;
}

} // namespace platform
