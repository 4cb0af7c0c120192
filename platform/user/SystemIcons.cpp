#include "platform/user/SystemIcons.h"

#include "platform/raster/Brush.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Paint.h"
#include "platform/raster/Pen.h"
#include "platform/raster/Rects.h"
#include "platform/raster/Shapes.h"
#include "platform/raster/StockObjects.h"

namespace platform {

namespace {

    struct Painter {
        HDC dc;
        bool mask;

        COLORREF Colour(COLORREF c) const { return mask ? RGB(0, 0, 0) : c; }

        void Fill(const RECT& r, COLORREF c) const
        {
            HBRUSH brush = CreateSolidBrush(Colour(c));
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }

        // A shape filled with one colour and outlined with another.
        template <class Draw> void Shape(COLORREF fill, COLORREF line, Draw draw) const
        {
            HBRUSH brush = CreateSolidBrush(Colour(fill));
            HPEN pen = CreatePen(PS_SOLID, 1, Colour(line));
            HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
            draw();
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
            DeleteObject(brush);
            DeleteObject(pen);
        }
    };

    // A mark inside a round or triangular sign: rectangles of the sign's second colour.
    void Marks(const Painter& p, std::initializer_list<RECT> rects, COLORREF colour)
    {
        if (p.mask)
            return;
        for (const RECT& r : rects)
            p.Fill(r, colour);
    }

} // namespace

void DrawSystemIconPicture(UINT id, HDC dc, bool mask)
{
    const Painter p { dc, mask };
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    switch (id) {
    case 32513: // hand: a red disc with a white cross
        p.Shape(RGB(224, 0, 0), RGB(128, 0, 0), [&] { Ellipse(dc, 1, 1, 31, 31); });
        if (!mask)
            for (int d = -2; d <= 2; ++d)
                for (int i = 9; i <= 22; ++i) {
                    RECT a { i + d, i, i + d + 1, i + 1 }, b { 31 - i + d, i, 32 - i + d, i + 1 };
                    p.Fill(a, white);
                    p.Fill(b, white);
                }
        break;
    case 32514: // question: a white disc with a blue question mark
        p.Shape(white, RGB(0, 0, 160), [&] { Ellipse(dc, 1, 1, 31, 31); });
        Marks(p,
            { { 11, 8, 21, 11 }, { 19, 10, 22, 16 }, { 15, 15, 21, 18 }, { 14, 17, 18, 21 },
                { 14, 23, 18, 27 }, { 10, 10, 13, 13 } },
            RGB(0, 0, 160));
        break;
    case 32515: { // exclamation: a yellow triangle with a black mark
        const POINT corners[] = { { 16, 1 }, { 31, 30 }, { 1, 30 } };
        p.Shape(RGB(255, 224, 0), black, [&] { Polygon(dc, corners, 3); });
        Marks(p, { { 14, 10, 18, 21 }, { 14, 23, 18, 27 } }, black);
        break;
    }
    case 32516: // asterisk (information): a blue disc with a white letter i
        p.Shape(RGB(0, 64, 224), RGB(0, 0, 128), [&] { Ellipse(dc, 1, 1, 31, 31); });
        Marks(p, { { 14, 6, 18, 10 }, { 14, 12, 18, 26 }, { 12, 12, 14, 14 }, { 12, 24, 20, 26 } }, white);
        break;
    default: // application and the logo: a window with a caption
        p.Shape(white, black, [&] { Rectangle(dc, 2, 4, 30, 28); });
        p.Fill(RECT { 3, 5, 29, 10 }, RGB(0, 0, 128));
        break;
    }
}

} // namespace platform
