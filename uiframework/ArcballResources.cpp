/*
 * Keeps one process-wide set of brushes and glyphs alive between the first AddRef and the last
 * Release. Handles from the getters are only borrowed: RefreshColors and the last Release delete
 * the brushes, so callers should fetch them anew for each use.
 */
#include "uiframework/ArcballResources.h"

#include <initializer_list>

#include "platform/win32.h"
#include "uiframework/ControlIds.h"
#include "utilities/bmpcache.h"
#include "utilities/uiservices.h"

COLORREF ArcballResources::s_face = 0;
COLORREF ArcballResources::s_shadow = 0;
COLORREF ArcballResources::s_highlight = 0;
HBRUSH ArcballResources::s_faceBrush = nullptr;
HBRUSH ArcballResources::s_shadowBrush = nullptr;
HBRUSH ArcballResources::s_highlightBrush = nullptr;
HLIST ArcballResources::s_cache = 0;
int ArcballResources::s_count = 0;

void ArcballResources::MakeBrushes()
{
    s_face = GetSysColor(COLOR_BTNFACE);
    s_shadow = GetSysColor(COLOR_BTNSHADOW);
    s_highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    s_faceBrush = CreateSolidBrush(s_face);
    s_shadowBrush = CreateSolidBrush(s_shadow);
    s_highlightBrush = CreateSolidBrush(s_highlight);
}

void ArcballResources::DeleteBrushes()
{
    for (HBRUSH* brush : { &s_faceBrush, &s_shadowBrush, &s_highlightBrush })
        if (*brush) {
            // Clearing the handle lets a second call pass over it.
            DeleteObject(*brush);
            *brush = nullptr;
        }
}

void ArcballResources::AddRef()
{
    if (s_count++ == 0) {
        MakeBrushes();
        s_cache = BitmapCacheCreate(LibGetResourceInstance());
        if (s_cache)
            BitmapCacheLoad(s_cache, IDB_ARCBALL_BUTTONS);
    }
}

void ArcballResources::Release()
{
    // A Release without a reference is ignored, so the count cannot go below zero.
    if (s_count == 0 || --s_count != 0)
        return;
    DeleteBrushes();
    if (s_cache) {
        BitmapCacheRemove(s_cache, IDB_ARCBALL_BUTTONS);
        BitmapCacheDestroy(s_cache);
        s_cache = 0;
    }
}

void ArcballResources::RefreshColors()
{
    // The old brushes must go first, as MakeBrushes overwrites the handles and would leak them.
    DeleteBrushes();
    MakeBrushes();
}
