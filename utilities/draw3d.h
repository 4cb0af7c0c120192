// The 3D look of the suite's buttons: bevelled frames and faces, arrow glyphs, text buttons and the
// small corner glyphs, drawn in the current system colours with one-pixel lines.
#pragma once

#include "platform/base/WinTypes.h"

// Look flags of the 3D drawing.
constexpr UINT Look3DChecked = 0x0001; // pressed, toggled-on style
constexpr UINT Look3DPressed = 0x0002; // pressed, sunken
constexpr UINT Look3DDisabled = 0x0004; // with Look3DChecked drawn as Look3DPressed
constexpr UINT Look3DGrayed = 0x0008; // grayed without highlight
constexpr UINT Look3DMono = 0x0010; // monochrome look
constexpr UINT Look3DSquareFrame = 0x0020; // frame corners drawn (with Look3DFrame)
constexpr UINT Look3DFrame = 0x0040; // outer one-pixel frame
constexpr UINT Look3DArrowRight = 0x0100;
constexpr UINT Look3DArrowDown = 0x0200;
constexpr UINT Look3DArrowLeft = 0x0400;
constexpr UINT Look3DArrowUp = 0x0800;
constexpr UINT Look3DGrip = 0x1000; // diagonal grip, corner glyphs only
constexpr UINT Look3DGlyphs = 0x1F00;

// Whether the DC draws the button shadow and button text colours alike.
BOOL ShadowLooksLikeText(HDC dc);

// The face and bevel; answers the inner rectangle (inset by 2 inside the bevel, moved by (1, 1)
// when pressed).
void Draw3DFrame(HDC dc, const RECT* rect, RECT* inner, UINT flags);
// The frame with its inner rectangle filled as a face (the shadow colour when checked).
void Draw3DFace(HDC dc, const RECT* rect, RECT* inner, UINT flags);
// A face with the arrow glyph of the flags.
void Draw3DButton(HDC dc, const RECT* rect, UINT flags);
// A face with the text left-aligned in the dialog font and a small arrow glyph at the right.
void Draw3DTextButton(HDC dc, const RECT* rect, UINT flags, LPCSTR text);
// A triangle centred in the rectangle, pointing by the glyph bits; embossed when disabled.
void DrawArrowGlyph(HDC dc, const RECT* rect, UINT flags);
// A corner glyph in a square at the rectangle's bottom-right, sized by the dialog units.
void DrawCornerGlyphBox(HDC dc, const RECT* rect, UINT flags);
// Stepped wedges pointing by the glyph bits, or the diagonal grip.
void DrawCornerGlyph(HDC dc, const RECT* square, UINT flags);
// Fills with the DC's background colour.
void FillRectBkColor(HDC dc, int x, int y, int width, int height);
