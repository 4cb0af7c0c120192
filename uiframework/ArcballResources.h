// What every arcball control of the program shares, counted: the button face, shadow and highlight
// colours with a solid brush of each, and a bitmap cache holding the strip of the two button glyphs.
#pragma once

#include "platform/base/WinTypes.h"
#include "utilities/listman.h"

class ArcballResources {
public:
    // The first reference makes the colours, brushes and cache and loads the glyph strip.
    static void AddRef();
    // The last one deletes them.
    static void Release();
    // Reads the three system colours again and remakes the brushes.
    static void RefreshColors();

    static COLORREF Face() { return s_face; }
    static COLORREF Shadow() { return s_shadow; }
    static COLORREF Highlight() { return s_highlight; }
    static HBRUSH FaceBrush() { return s_faceBrush; }
    static HBRUSH ShadowBrush() { return s_shadowBrush; }
    static HBRUSH HighlightBrush() { return s_highlightBrush; }
    static HLIST Cache() { return s_cache; }
    static int Count() { return s_count; }

private:
    static void MakeBrushes();
    static void DeleteBrushes();

    static COLORREF s_face, s_shadow, s_highlight;
    static HBRUSH s_faceBrush, s_shadowBrush, s_highlightBrush;
    static HLIST s_cache;
    static int s_count;
};
