// Pictures with paths and curves: recorded by our metafile DC, and written record by record as
// other programs write them.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "platform/metafile/tests/MetafileTestSupport.h"
#include "platform/testing/Canvases.h"
#include "platform/win32.h"

namespace {

// Recordings are made and played at this same size, so one unit of a scene falls on one pixel and
// the direct and played pictures can be compared pixel by pixel.
constexpr int Size = 60;

// A record of no more than its type and size.
struct Bare {
    EMR emr;
};

// The handles are kept nowhere but in the DC itself. DropTools gets them back from there, so a
// scene that selects another pen or brush in between must put these back first.
void Tools(HDC dc)
{
    SelectObject(dc, CreatePen(PS_SOLID, 3, RGB(200, 0, 0)));
    SelectObject(dc, CreateSolidBrush(RGB(0, 0, 200)));
}

// SelectObject returns the object it replaces, so putting a stock object in hands back the one
// Tools made. The order matters: a pen or brush must be out of the DC before it is deleted.
void DropTools(HDC dc)
{
    DeleteObject(SelectObject(dc, GetStockObject(BLACK_PEN)));
    DeleteObject(SelectObject(dc, GetStockObject(WHITE_BRUSH)));
}

struct SceneCase {
    const char* name;
    // Called once to draw directly and once to record, so it has to draw the same thing both times
    // and release whatever it creates.
    Scene draw;
    // Pixels that may differ: a picture placed through its frame, kept in whole 0.01 mm, plays a
    // few parts in ten thousand larger, and figures traced off the pixel grid may then gain or
    // lose a pixel along an edge.
    size_t offGrid = 0;
};

// A scene that gives no third value keeps offGrid at 0 and must play back without one differing
// pixel.
const SceneCase PathScenes[] = {
    { "filled path with a hole",
        [](HDC dc) {
            Tools(dc);
            BeginPath(dc);
            Rectangle(dc, 4, 4, 56, 56);
            // A DC starts with the ALTERNATE fill mode, so the second figure cuts a hole: (30, 30)
            // lies inside both figures and stays empty, while (8, 8) lies inside the rectangle
            // alone and is filled.
            Ellipse(dc, 16, 16, 44, 44);
            EndPath(dc);
            StrokeAndFillPath(dc);
            DropTools(dc);
        } },
    { "curves closed in a path",
        [](HDC dc) {
            Tools(dc);
            BeginPath(dc);
            MoveToEx(dc, 5, 50, nullptr);
            const POINT curve[] = { { 10, 0 }, { 50, 0 }, { 55, 50 } };
            // Takes three points for a curve because it starts at the current position, (5, 50),
            // and leaves that position at (55, 50), where PolylineTo goes on.
            PolyBezierTo(dc, curve, 3);
            const POINT back[] = { { 30, 40 } };
            PolylineTo(dc, back, 1);
            // Adds the side from (30, 40) back to (5, 50) and joins it there. Filling would close
            // the figure by itself, but the stroke would lack this side.
            CloseFigure(dc);
            EndPath(dc);
            StrokeAndFillPath(dc);
            DropTools(dc);
        } },
    { "stroked curves and a clip from a path",
        [](HDC dc) {
            Tools(dc);
            const POINT curve[] = { { 2, 58 }, { 20, 0 }, { 40, 60 }, { 58, 2 } };
            // Unlike PolyBezierTo this takes its own start point, hence four points for one curve.
            // It is drawn before the clip is set, so it also shows outside the circle.
            PolyBezier(dc, curve, 4);
            BeginPath(dc);
            Ellipse(dc, 10, 10, 50, 50);
            EndPath(dc);
            // Uses up the path and makes the circle the clip, so of the rectangle below only the
            // circle's lower half appears.
            SelectClipPath(dc, RGN_COPY);
            Rectangle(dc, 0, 30, 60, 60);
            DropTools(dc);
        } },
    { "geometric pens",
        [](HDC dc) {
            LOGBRUSH green { BS_SOLID, RGB(0, 150, 0), 0 };
            // Lengths drawn and skipped in turn, in logical units: 6 on, 3 off, 1 on, 3 off,
            // repeating every 13.
            const DWORD dashes[] = { 6, 3, 1, 3 };
            HPEN dashed = ExtCreatePen(
                PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 3, &green, 4, dashes);
            HPEN mitred = ExtCreatePen(
                PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 7, &green, 0, nullptr);
            HGDIOBJ old = SelectObject(dc, dashed);
            Ellipse(dc, 5, 5, 55, 35);
            SelectObject(dc, mitred);
            SetMiterLimit(dc, 3, nullptr);
            const POINT zig[] = { { 5, 55 }, { 20, 38 }, { 35, 55 }, { 50, 40 } };
            Polyline(dc, zig, 4);
            // The corner at (55, 25) has a miter of about 3.16 pen widths: over the limit of 3,
            // within 10. The zigzag's corners need only about 1.5, so they are mitred under the
            // lower limit too.
            SetMiterLimit(dc, 10, nullptr);
            BeginPath(dc);
            MoveToEx(dc, 40, 20, nullptr);
            LineTo(dc, 55, 25);
            LineTo(dc, 40, 30);
            EndPath(dc);
            StrokePath(dc);
            SelectObject(dc, old);
            DeleteObject(dashed);
            DeleteObject(mitred);
        } },
    { "turned figures, text and a path",
        [](HDC dc) {
            Tools(dc);
            // World transforms are refused in the default graphics mode, so this has to come
            // before SetWorldTransform.
            SetGraphicsMode(dc, GM_ADVANCED);
            // 20 degrees about (30, 30).
            XFORM turn { 0.9396926f, 0.3420201f, -0.3420201f, 0.9396926f, 0, 0 };
            XFORM to { 1, 0, 0, 1, 30, 30 };
            SetWorldTransform(dc, &turn);
            // Multiplying on the right applies the shift after the turn, which puts the logical
            // origin at (30, 30). On the left the shift would itself be turned, and the origin
            // would land near (18, 38).
            ModifyWorldTransform(dc, &to, MWT_RIGHTMULTIPLY);
            Rectangle(dc, -25, -25, 0, -10);
            RoundRect(dc, 2, -25, 25, -10, 8, 8);
            Ellipse(dc, -25, 0, 0, 20);
            // Arcs run counterclockwise by default, so from the right end to the left end this is
            // the upper half of the ellipse, before the turn.
            Pie(dc, 2, 0, 25, 25, 25, 12, 2, 12);
            BeginPath(dc);
            MoveToEx(dc, -20, 24, nullptr);
            LineTo(dc, 20, 24);
            LineTo(dc, 0, 28);
            CloseFigure(dc);
            EndPath(dc);
            StrokeAndFillPath(dc);
            SetBkMode(dc, TRANSPARENT);
            TextOutA(dc, -10, -8, "Ab", 2);
            ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
            Ellipse(dc, 50, 50, 58, 58);
            DropTools(dc);
        },
        12 },
    { "scaled and sheared",
        [](HDC dc) {
            Tools(dc);
            SetGraphicsMode(dc, GM_ADVANCED);
            XFORM shear { 1, 0, 0.5f, 1, 0, 0 };
            XFORM half { 0.5f, 0, 0, 0.5f, 5, 5 };
            SetWorldTransform(dc, &shear);
            // On the left, the halving applies first and the shear second: (60, 40) becomes (35,
            // 25), then (47.5, 25). In the other order the origin would land at (5, 5) instead of
            // (7.5, 5).
            ModifyWorldTransform(dc, &half, MWT_LEFTMULTIPLY);
            Rectangle(dc, 0, 0, 60, 40);
            const POINT curve[] = { { 0, 90 }, { 30, 40 }, { 60, 140 }, { 90, 90 } };
            PolyBezier(dc, curve, 4);
            // Saves the combined transform, so that after one rectangle in plain device
            // coordinates the ellipse is again halved and sheared.
            int saved = SaveDC(dc);
            ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
            Rectangle(dc, 40, 2, 58, 12);
            RestoreDC(dc, saved);
            Ellipse(dc, 40, 40, 80, 80);
            DropTools(dc);
        },
        12 },
    { "turned and sheared blits and text",
        [](HDC dc) {
            // A 4 x 4 checker of red and blue.
            BITMAPINFO info {};
            // The negative height makes the rows run from the top down, so bits[0] is the top left
            // pixel.
            info.bmiHeader
                = BITMAPINFOHEADER { sizeof(BITMAPINFOHEADER), 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
            uint32_t bits[16];
            for (int i = 0; i < 16; ++i)
                bits[i] = (i / 4 + i % 4) % 2 ? 0xFF0000 : 0x0000FF;
            SetGraphicsMode(dc, GM_ADVANCED);
            XFORM turn { 0.8660254f, 0.5f, -0.5f, 0.8660254f, 20, 2 };
            SetWorldTransform(dc, &turn);
            StretchDIBits(dc, 0, 0, 24, 24, 0, 0, 4, 4, bits, &info, DIB_RGB_COLORS, SRCCOPY);
            XFORM quarter { 0, 1, -1, 0, 58, 30 };
            SetWorldTransform(dc, &quarter);
            SetDIBitsToDevice(dc, 0, 0, 4, 4, 0, 0, 0, 4, bits, &info, DIB_RGB_COLORS);
            XFORM shear { 1, 0, 0.5f, 1, 2, 40 };
            SetWorldTransform(dc, &shear);
            SelectObject(dc, GetStockObject(GRAY_BRUSH));
            // The shear turns this box into a parallelogram with corners (2, 40), (32, 40), (40,
            // 56) and (10, 56).
            PatBlt(dc, 0, 0, 30, 16, PATCOPY);
            SelectObject(dc, GetStockObject(WHITE_BRUSH));
            // A copy from a memory DC that turns by itself.
            SetWorldTransform(dc, &turn);
            HDC memory = CreateCompatibleDC(nullptr);
            BITMAPINFO square = info;
            square.bmiHeader.biWidth = 20;
            square.bmiHeader.biHeight = -20;
            void* pixels = nullptr;
            HBITMAP held = CreateDIBSection(memory, &square, DIB_RGB_COLORS, &pixels, nullptr, 0);
            HGDIOBJ old = SelectObject(memory, held);
            // Done while the memory DC still has no transform, so the checker lies straight in the
            // bitmap, five pixels to a cell.
            StretchDIBits(memory, 0, 0, 20, 20, 0, 0, 4, 4, bits, &info, DIB_RGB_COLORS, SRCCOPY);
            SetGraphicsMode(memory, GM_ADVANCED);
            XFORM third { 0.5f, 0.8660254f, -0.8660254f, 0.5f, 12, 0 };
            SetWorldTransform(memory, &third);
            // Takes the turn off the target, leaving only the source's. There the corner (7, 14)
            // maps to about (3.4, 13.1), inside the 20 x 20 bitmap.
            ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
            BitBlt(dc, 0, 0, 7, 14, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteObject(held);
            DeleteDC(memory);
            // Text turned a quarter, in the background colour's box and an opaque rectangle.
            SetWorldTransform(dc, &quarter);
            SetBkColor(dc, RGB(250, 220, 0));
            // Under the quarter turn, x becomes 58 - y and y becomes x + 30, so this box covers 28
            // to 50 across and 28 to 56 down.
            RECT box { -2, 8, 26, 30 };
            ExtTextOutA(dc, 0, 10, ETO_OPAQUE, &box, "Ab", 2, nullptr);
        },
        12 },
    { "arcs from the current position, flattened and widened paths",
        [](HDC dc) {
            Tools(dc);
            MoveToEx(dc, 2, 58, nullptr);
            // First draws a line from (2, 58) to the arc's start at (30, 43), then runs over the
            // top to (4, 43), which becomes the current position.
            ArcTo(dc, 4, 30, 30, 56, 30, 43, 4, 43);
            // Joined by a line to its start at (35, 45). The negative sweep runs clockwise through
            // 270 degrees and ends at (45, 55), where LineTo takes over.
            AngleArc(dc, 45, 45, 10, 180, -270);
            LineTo(dc, 58, 58);
            BeginPath(dc);
            MoveToEx(dc, 5, 5, nullptr);
            const POINT curve[] = { { 20, -5 }, { 40, 30 }, { 55, 5 } };
            PolyBezierTo(dc, curve, 3);
            AngleArc(dc, 30, 20, 6, 0, 180);
            CloseFigure(dc);
            EndPath(dc);
            // Replaces the path's curves with short lines. It works on a finished path, so it
            // comes after EndPath, and the path stays in the DC for FillPath.
            FlattenPath(dc);
            FillPath(dc);
            LOGBRUSH green { BS_SOLID, RGB(0, 150, 0), 0 };
            HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, 5, &green, 0, nullptr);
            HGDIOBJ old = SelectObject(dc, wide);
            BeginPath(dc);
            ArcTo(dc, 30, 22, 56, 40, 56, 31, 30, 31);
            EndPath(dc);
            // Replaces the path with the outline of what the selected pen would paint, so the wide
            // pen must still be selected here. Once the old pen is back, that outline is stroked
            // in red and filled in blue.
            WidenPath(dc);
            SelectObject(dc, old);
            DeleteObject(wide);
            StrokeAndFillPath(dc);
            DropTools(dc);
        },
        6 },
    { "clips from paths reaching far past the picture, combined every way",
        [](HDC dc) {
            // Large enough that some corners, such as 30 + 2 * Far = 40030, do not fit in 16-bit
            // coordinates.
            constexpr LONG Far = 20000;
            // The long side runs along x + y = 60, so within the picture this is the half above
            // the diagonal.
            const POINT upperLeft[] = { { -Far, Far + 60 }, { Far + 60, -Far }, { -Far, -Far } };
            // So tall that within the picture it is an almost upright strip, from about 22.5 to 30
            // across.
            const POINT sliver[] = { { 20, -Far }, { 40, Far }, { 25, Far } };
            const POINT rightWedge[]
                = { { 30, 30 }, { 30 + Far, 30 - Far }, { 30 + 2 * Far, 30 }, { 30 + Far, 30 + Far } };
            const POINT lowerBand[] = { { -Far, 20 }, { Far, 10 }, { Far, Far }, { -Far, Far } };
            struct Step {
                const POINT* points;
                int count, mode;
                COLORREF color;
            };
            // The order matters, as each mode works on the clip the step before left. The pixel
            // (50, 30) is painted blue, then green, and then cut off by the wedge, so it stays
            // green. (10, 30) ends yellow and (27, 30) ends in the last colour.
            const Step steps[] = { { upperLeft, 3, RGN_OR, RGB(0, 0, 200) },
                { sliver, 3, RGN_XOR, RGB(0, 120, 0) }, { rightWedge, 4, RGN_DIFF, RGB(200, 0, 0) },
                { lowerBand, 4, RGN_AND, RGB(200, 200, 0) }, { sliver, 3, RGN_COPY, RGB(0, 200, 200) } };
            // Gives the first step a clip to add to: RGN_OR then reaches beyond this square only
            // above the diagonal.
            IntersectClipRect(dc, 5, 5, 55, 55);
            for (const Step& step : steps) {
                BeginPath(dc);
                Polygon(dc, step.points, step.count);
                EndPath(dc);
                SelectClipPath(dc, step.mode);
                HBRUSH brush = CreateSolidBrush(step.color);
                HGDIOBJ old = SelectObject(dc, brush);
                // Fills the whole canvas through the current clip, so each pixel keeps the colour
                // of the last step whose clip held it.
                PatBlt(dc, 0, 0, Size, Size, PATCOPY);
                DeleteObject(SelectObject(dc, old));
            }
            SelectClipRgn(dc, nullptr);
        },
        8 },
    { "aborted path",
        [](HDC dc) {
            Tools(dc);
            BeginPath(dc);
            Rectangle(dc, 4, 4, 56, 56);
            // Throws away the rectangle gathered so far and ends the path, so the ellipse after it
            // is drawn straight to the DC.
            AbortPath(dc);
            Ellipse(dc, 10, 10, 50, 30);
            DropTools(dc);
        } },
};

// Counts pixels that are not white, ignoring the top byte. It guards against a scene that draws
// nothing and so would match its playback trivially.
int Painted(const platform::snapshot::Image& image)
{
    int n = 0;
    for (uint32_t p : image.pixels)
        n += (p & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

// Plays the written picture into the canvas, white first, over the whole canvas.
bool PlayOnWhite(PictureWriter& writer, DibCanvas& canvas)
{
    std::vector<BYTE> bytes = writer.Finish();
    HENHMETAFILE picture = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    if (!picture)
        return false;
    PatBlt(canvas.dc, 0, 0, canvas.width, canvas.height, WHITENESS);
    RECT all { 0, 0, canvas.width, canvas.height };
    const BOOL played = PlayEnhMetaFile(canvas.dc, picture, &all);
    // Deleted whether or not playing succeeded; the result was kept beforehand so it can still be
    // returned.
    DeleteEnhMetaFile(picture);
    return played;
}

struct Probe {
    int x, y;
    uint32_t color;
};

// Uses EXPECT, so one wrong pixel does not hide the others, and names the position of each
// failure.
void ExpectProbes(const DibCanvas& canvas, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes)
        EXPECT_EQ(canvas.At(p.x, p.y), p.color) << p.x << "," << p.y;
}

} // namespace

TEST(PathPictures, PlayingARecordingGivesTheDirectPixels)
{
    for (const SceneCase& scene : PathScenes) {
        SCOPED_TRACE(scene.name);
        platform::snapshot::Image direct = DrawDirect(scene.draw, Size, Size);
        EXPECT_GT(Painted(direct), 100);
        HENHMETAFILE picture = Record(scene.draw, Size, Size);
        // ASSERT leaves the whole test, so the scenes after a failed recording are not tried.
        ASSERT_NE(picture, nullptr);
        platform::snapshot::Image played = DrawPlayed(picture, Size, Size, RECT { 0, 0, Size, Size });
        EXPECT_LE(Compare(direct, played).pixels, scene.offGrid);
        DeleteEnhMetaFile(picture);
    }
}

TEST(PathPictures, PathRecordsOtherProgramsWrite)
{
    // A square with a square hole by the even-odd rule, its outline closed by a record of its own,
    // then a curve in a path stroked, as vector editors write them.
    PictureWriter writer(100, 100);
    writer.Add(EMR_CREATEBRUSHINDIRECT,
        EMRCREATEBRUSHINDIRECT { {}, 1, LOGBRUSH32 { BS_SOLID, RGB(0, 160, 0), 0 } });
    // EMRSETMAPMODE stands in for other records made of a header and one DWORD; here that DWORD is
    // the index given to the brush above.
    writer.Add(EMR_SELECTOBJECT, EMRSETMAPMODE { {}, 1 });
    writer.Add(EMR_SETPOLYFILLMODE, EMRSETMAPMODE { {}, ALTERNATE });
    writer.Add(EMR_BEGINPATH, Bare {});
    // EMRSETVIEWPORTORGEX is borrowed in the same way, for its header followed by one point.
    writer.Add(EMR_MOVETOEX, EMRSETVIEWPORTORGEX { {}, POINT { 10, 10 } });
    writer.Add(EMR_POLYLINETO16, EMRPOLYLINE16 { {}, {}, 3 },
        BytesOf(std::vector<POINTS> { { 90, 10 }, { 90, 90 }, { 10, 90 } }));
    writer.Add(EMR_CLOSEFIGURE, Bare {});
    writer.Add(EMR_MOVETOEX, EMRSETVIEWPORTORGEX { {}, POINT { 30, 30 } });
    writer.Add(EMR_POLYLINETO16, EMRPOLYLINE16 { {}, {}, 3 },
        BytesOf(std::vector<POINTS> { { 70, 30 }, { 70, 70 }, { 30, 70 } }));
    writer.Add(EMR_CLOSEFIGURE, Bare {});
    writer.Add(EMR_ENDPATH, Bare {});
    writer.Add(EMR_STROKEANDFILLPATH, EMRFILLPATH {});
    writer.Add(EMR_BEGINPATH, Bare {});
    writer.Add(EMR_MOVETOEX, EMRSETVIEWPORTORGEX { {}, POINT { 40, 50 } });
    writer.Add(EMR_POLYBEZIERTO16, EMRPOLYLINE16 { {}, {}, 3 },
        BytesOf(std::vector<POINTS> { { 45, 40 }, { 55, 40 }, { 60, 50 } }));
    writer.Add(EMR_ENDPATH, Bare {});
    writer.Add(EMR_STROKEPATH, EMRFILLPATH {});
    // A path left open when the picture ends is dropped.
    writer.Add(EMR_BEGINPATH, Bare {});
    // Goes into the open path, so it must not show. Were it drawn, it would cover the whole
    // picture and the white probes would fail.
    writer.Add(EMR_RECTANGLE, EMRRECTANGLE { {}, RECT { 0, 0, 100, 100 } });
    DibCanvas canvas(100, 100);
    ASSERT_TRUE(PlayOnWhite(writer, canvas));
    // (20, 20) lies between the squares and (50, 60) in the hole. (10, 50) and (30, 50) lie on the
    // left sides, which no polyline draws: they are black only if the close records work.
    ExpectProbes(canvas,
        { { 20, 20, 0x00A000 }, { 50, 60, 0xFFFFFF }, { 50, 10, 0 }, { 10, 50, 0 }, { 90, 50, 0 },
            { 50, 90, 0 }, { 30, 50, 0 }, { 5, 5, 0xFFFFFF }, { 95, 95, 0xFFFFFF } });
    EXPECT_FALSE(EndPath(canvas.dc)) << "the picture's open path is not left on the DC";
    int curve = 0;
    for (int y = 38; y < 52; ++y)
        for (int x = 40; x < 61; ++x)
            curve += canvas.At(x, y) == 0;
    // The curve spans 21 columns and rises to about y = 42.5, within the window. Asking for more
    // than 15 black pixels proves it was stroked without fixing its exact pixels.
    EXPECT_GT(curve, 15);
}

TEST(PathPictures, TransformRecordsOtherProgramsWrite)
{
    // A square turned by 45 degrees about the picture's centre, as a vector editor writes it: the
    // transform changed on the left of an identity one, the square drawn about the origin.
    PictureWriter writer(100, 100);
    writer.Add(EMR_CREATEBRUSHINDIRECT, EMRCREATEBRUSHINDIRECT { {}, 1, LOGBRUSH32 { BS_SOLID, 0, 0 } });
    writer.Add(EMR_SELECTOBJECT, EMRSETMAPMODE { {}, 1 });
    // The flag marks a stock object instead of an index in the picture's own table. Without an
    // outline, the probes see the fill alone.
    writer.Add(EMR_SELECTOBJECT, EMRSETMAPMODE { {}, ENHMETA_STOCK_OBJECT | NULL_PEN });
    writer.Add(EMR_MODIFYWORLDTRANSFORM, EMRMODIFYWORLDTRANSFORM { {}, { 1, 0, 0, 1, 0, 0 }, MWT_IDENTITY });
    writer.Add(
        EMR_MODIFYWORLDTRANSFORM, EMRMODIFYWORLDTRANSFORM { {}, { 1, 0, 0, 1, 50, 50 }, MWT_LEFTMULTIPLY });
    const FLOAT h = 0.70710678f;
    // Multiplied on the left, the turn applies before the shift, so the square turns about its own
    // centre and then moves to (50, 50). Its corner (20, 20) lands at about (50, 78).
    writer.Add(
        EMR_MODIFYWORLDTRANSFORM, EMRMODIFYWORLDTRANSFORM { {}, { h, h, -h, h, 0, 0 }, MWT_LEFTMULTIPLY });
    writer.Add(EMR_RECTANGLE, EMRRECTANGLE { {}, RECT { -20, -20, 20, 20 } });
    // Set outright, the transform replaces the turned one.
    writer.Add(EMR_SETWORLDTRANSFORM, EMRSETWORLDTRANSFORM { {}, { 1, 0, 0, 1, 0, 0 } });
    writer.Add(EMR_RECTANGLE, EMRRECTANGLE { {}, RECT { 0, 0, 10, 10 } });
    DibCanvas canvas(100, 100);
    ASSERT_TRUE(PlayOnWhite(writer, canvas));
    // The diamond's corners lie 28 pixels from the centre on the axes.
    ExpectProbes(canvas,
        { { 50, 50, 0 }, { 50, 25, 0 }, { 75, 50, 0 }, { 27, 50, 0 }, { 50, 76, 0 }, { 32, 32, 0xFFFFFF },
            { 68, 68, 0xFFFFFF }, { 68, 32, 0xFFFFFF }, { 5, 5, 0 }, { 12, 12, 0xFFFFFF } });
    XFORM left {};
    ASSERT_TRUE(GetWorldTransform(canvas.dc, &left));
    EXPECT_EQ(left.eM11, 1.0f);
    EXPECT_EQ(left.eM12, 0.0f) << "the picture's transform ends with it";
}

TEST(PathPictures, GeometricPenRecordsOtherProgramsWrite)
{
    // A flat-ended mitred pen nine units wide draws a spike whose miter is about 4.1 widths long,
    // under a miter limit written as a float or as a whole number.
    FLOAT ten = 10;
    DWORD tenBits;
    // Copies the float's bits unchanged, since the record's field is a DWORD; a cast would give
    // the whole number 10 instead.
    std::memcpy(&tenBits, &ten, sizeof(tenBits));
    struct Case {
        const char* name;
        DWORD limit;
        bool mitred;
    };
    // The spike's miter is 1 / sin(14 degrees), about 4.12 pen widths, so a limit of 4 cuts it off
    // and a limit of 5 lets it stand.
    const Case cases[] = { { "float 10", tenBits, true }, { "whole 4", 4, false }, { "whole 5", 5, true } };
    for (const Case& c : cases) {
        PictureWriter writer(80, 40);
        EMREXTCREATEPEN pen {};
        pen.ihPen = 1;
        // Both offsets point just past the record, and the sizes stay zero: the pen carries no
        // bitmap.
        pen.offBmi = pen.offBits = sizeof(EMREXTCREATEPEN);
        pen.elpPenStyle = PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER;
        pen.elpWidth = 9;
        pen.elpBrushStyle = BS_SOLID;
        writer.Add(EMR_EXTCREATEPEN, pen);
        writer.Add(EMR_SELECTOBJECT, EMRSETMAPMODE { {}, 1 });
        writer.Add(EMR_SETMITERLIMIT, EMRSETMAPMODE { {}, c.limit });
        writer.Add(EMR_POLYLINE16, EMRPOLYLINE16 { {}, {}, 3 },
            BytesOf(std::vector<POINTS> { { 10, 10 }, { 50, 20 }, { 10, 30 } }));
        DibCanvas canvas(80, 40);
        ASSERT_TRUE(PlayOnWhite(writer, canvas)) << c.name;
        EXPECT_EQ(canvas.At(50, 20), 0u) << c.name;
        // The mitred tip reaches about 18.5 units past the corner, to x = 68.5, while a cut corner
        // ends near x = 51. So (60, 20) tells the two apart, and (50, 20) is painted either way.
        EXPECT_EQ(canvas.At(60, 20) == 0, c.mitred) << c.name;
    }
}
