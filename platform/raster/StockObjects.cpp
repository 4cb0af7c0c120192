/*
 * Keeps one shared object per stock index, built the first time that index is asked for and then
 * handed out again on every later request. Lookups and registrations go through one process-wide
 * table under its mutex, and the table's shared pointers keep the objects alive. Indices that the
 * switch does not build, such as fonts, resolve only after they have been registered.
 */
#include "platform/raster/StockObjects.h"

#include <map>
#include <mutex>

#include "platform/base/LastError.h"
#include "platform/raster/Bitmap.h"
#include "platform/raster/BitmapInternal.h"
#include "platform/raster/Brush.h"
#include "platform/raster/BrushInternal.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"
#include "platform/raster/Palette.h"
#include "platform/raster/PaletteInternal.h"
#include "platform/raster/Pen.h"
#include "platform/raster/PenInternal.h"
#include "platform/raster/StockObjectsInternal.h"
#include "platform/raster/SystemPalette.h"

namespace platform {

namespace {

    // Index of the internal default bitmap, past the platform's own indices.
    constexpr int DefaultBitmapIndex = 0x100;

    struct StockTable {
        // Recursive because objects are built and inserted while it is held: a call back into this
        // table on the same thread then does not deadlock.
        std::recursive_mutex mutex;
        std::map<int, std::shared_ptr<GdiObject>> objects;
    };

    StockTable& Stock()
    {
        // Constructed on the first call, so it is ready even for callers that run during static
        // initialization.
        static StockTable table;
        return table;
    }

    std::shared_ptr<GdiObject> MakeStock(int index)
    {
        std::shared_ptr<GdiObject> object;
        switch (index) {
        case WHITE_BRUSH:
            object = MakeSolidBrush(RGB(255, 255, 255));
            break;
        case LTGRAY_BRUSH:
            object = MakeSolidBrush(RGB(192, 192, 192));
            break;
        case GRAY_BRUSH:
            object = MakeSolidBrush(RGB(128, 128, 128));
            break;
        case DKGRAY_BRUSH:
            object = MakeSolidBrush(RGB(64, 64, 64));
            break;
        case BLACK_BRUSH:
            object = MakeSolidBrush(RGB(0, 0, 0));
            break;
        case NULL_BRUSH: {
            auto brush = std::make_shared<BrushObject>();
            brush->m_log.lbStyle = BS_NULL;
            object = brush;
            break;
        }
        case WHITE_PEN:
            object = MakePen(PS_SOLID, 0, RGB(255, 255, 255));
            break;
        case BLACK_PEN:
            object = MakePen(PS_SOLID, 0, RGB(0, 0, 0));
            break;
        case NULL_PEN:
            object = MakePen(PS_NULL, 0, 0);
            break;
        case DEFAULT_PALETTE: {
            auto palette = std::make_shared<PaletteObject>();
            palette->m_entries = DefaultPaletteEntries();
            // Fills the mapping in step with the entries, so that m_mapping[i] belongs to
            // m_entries[i].
            for (UINT i = 0; i < palette->m_entries.size(); ++i)
                palette->m_mapping.push_back(StaticIndex(i));
            palette->m_realized = true;
            object = palette;
            break;
        }
        case DefaultBitmapIndex:
            object = std::make_shared<BitmapObject>(MakeDeviceSurface(1, 1, 1));
            break;
        default:
            return nullptr;
        }
        // Marked before insertion, so the object is never in the handle table without its stock
        // flag.
        object->m_stock = true;
        InsertGdiObject(object);
        return object;
    }

} // namespace

std::shared_ptr<GdiObject> StockObject(int index)
{
    auto& table = Stock();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(index);
    if (it != table.objects.end())
        return it->second;
    auto object = MakeStock(index);
    // A null result is not stored, so an unknown index leaves no entry behind.
    if (object)
        table.objects.emplace(index, object);
    return object;
}

std::shared_ptr<GdiObject> DefaultBitmap()
{
    return StockObject(DefaultBitmapIndex);
}

// The object must not be null. One that already has a handle keeps it, and an earlier entry under
// the same index is replaced.
void RegisterStockObject(int index, std::shared_ptr<GdiObject> object)
{
    auto& table = Stock();
    std::lock_guard lock(table.mutex);
    object->m_stock = true;
    if (!object->m_handle)
        InsertGdiObject(object);
    table.objects[index] = std::move(object);
}

} // namespace platform

HGDIOBJ GetStockObject(int index)
{
    auto object = platform::StockObject(index);
    // Reached for an index that is neither built here nor registered so far.
    if (!object) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return object->m_handle;
}
