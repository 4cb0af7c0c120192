/*
 * Keeps one process-wide table of display colours behind a single mutex and answers colour and
 * brush queries from it. A brush is made on the first request for its index and stays in the
 * table, so later requests return the same object's handle. Changing a colour also writes it into
 * the brush if one exists, which keeps the two equal. An index outside 0..24 changes nothing,
 * reads as colour 0 and gives a null brush.
 */
#include "platform/raster/SystemColors.h"

#include <memory>
#include <mutex>

#include "platform/raster/Brush.h"
#include "platform/raster/BrushInternal.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/SystemColorsInternal.h"

namespace platform {

namespace {

    struct SystemColorTable {
        std::mutex mutex;
        COLORREF colors[SystemColorCount] = {
            RGB(192, 192, 192),
            RGB(0, 128, 128),
            RGB(0, 0, 128),
            RGB(128, 128, 128),
            RGB(192, 192, 192),
            RGB(255, 255, 255),
            RGB(0, 0, 0),
            RGB(0, 0, 0),
            RGB(0, 0, 0),
            RGB(255, 255, 255),
            RGB(192, 192, 192),
            RGB(192, 192, 192),
            RGB(128, 128, 128),
            RGB(0, 0, 128),
            RGB(255, 255, 255),
            RGB(192, 192, 192),
            RGB(128, 128, 128),
            RGB(128, 128, 128),
            RGB(0, 0, 0),
            RGB(192, 192, 192),
            RGB(255, 255, 255),
            RGB(0, 0, 0),
            RGB(223, 223, 223),
            RGB(0, 0, 0),
            RGB(255, 255, 225),
        };
        std::shared_ptr<BrushObject> brushes[SystemColorCount];
    };

    SystemColorTable& Table()
    {
        static SystemColorTable table;
        return table;
    }

} // namespace

void SetSystemColor(int index, COLORREF color)
{
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    if (index < 0 || index >= SystemColorCount)
        return;
    // Only the red, green and blue bytes are kept: 0x02102030 is stored as 0x102030.
    table.colors[index] = color & 0xFFFFFF;
    // A brush not made yet needs no update, since GetSysColorBrush takes its colour from the
    // table.
    if (table.brushes[index])
        table.brushes[index]->m_log.lbColor = color & 0xFFFFFF;
}

} // namespace platform

DWORD GetSysColor(int index)
{
    auto& table = platform::Table();
    std::lock_guard lock(table.mutex);
    return index >= 0 && index < platform::SystemColorCount ? table.colors[index] : 0;
}

HBRUSH GetSysColorBrush(int index)
{
    auto& table = platform::Table();
    std::lock_guard lock(table.mutex);
    if (index < 0 || index >= platform::SystemColorCount)
        return nullptr;
    auto& brush = table.brushes[index];
    if (!brush) {
        brush = platform::MakeSolidBrush(table.colors[index]);
        // Stock objects are left out of GdiObjectCount, so a cached brush does not look like a
        // leak.
        brush->m_stock = true;
        platform::InsertGdiObject(brush);
    }
    return HBRUSH(brush->m_handle);
}
