// What a metafile DC keeps while it records: the records written so far, the table of objects
// the picture creates and selects, the bounds of its drawing and the palette it realizes; and the
// finished picture, header first and end record last.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/metafile/MetafileRecords.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/raster/GdiObject.h"
#include "platform/raster/GdiObjectInternal.h"

namespace platform {

struct DcAttributes;

// Builds one record: a fixed part of a record type's struct, then variable parts, each padded
// to 4 bytes.
class RecordBuilder {
public:
    RecordBuilder(DWORD type, size_t fixedSize);
    template <class T> T& Fixed() { return *reinterpret_cast<T*>(m_bytes.data()); }
    // Appends bytes and answers their offset from the record's start.
    DWORD Append(const void* data, size_t size);
    const std::vector<BYTE>& Finish();

private:
    std::vector<BYTE> m_bytes;
};

class MetafileRecorder {
public:
    // The reference device's size in pixels and millimetres; the frame in 0.01 mm, or null to
    // take it from the bounds.
    MetafileRecorder(
        SIZE devicePixels, SIZE deviceMillimeters, const RECT* frame, std::u16string description);

    // Appends a finished record; the DC's attributes tell whether the world transform it records
    // under changed since the last record.
    void Append(const DcAttributes& a, RecordBuilder& record);
    // Appends a record that sets or changes the world transform to the DC's.
    void AppendWorld(const DcAttributes& a, RecordBuilder& record);
    template <class T> void AppendFixed(const DcAttributes& a, DWORD type, const T& fixed)
    {
        RecordBuilder record(type, sizeof(T));
        std::memcpy(&record.Fixed<T>(), &fixed, sizeof(T));
        record.Fixed<EMR>().iType = type;
        Append(a, record);
    }

    // The index a selection record names for the object: a stock object's, or its slot in the
    // picture's object table, made (with its creation record) when the object is new there.
    DWORD ObjectIndex(const DcAttributes& a, const std::shared_ptr<GdiObject>& object);
    // Widens the picture's bounds by a rectangle in device pixels.
    void Include(const RECT& bounds);
    // Palette entries realized in the picture, kept once each for its end record.
    void AddPalette(const std::vector<PALETTEENTRY>& entries);

    // The picture: header, records and end record.
    std::vector<BYTE> Finish();

private:
    void ReleaseDeadObjects(const DcAttributes& a);
    void AppendCreation(const DcAttributes& a, DWORD index, const GdiObject& object);

    struct Slot {
        std::weak_ptr<GdiObject> object;
        const GdiObject* raw = nullptr;
    };
    SIZE m_devicePixels;
    SIZE m_deviceMillimeters;
    bool m_haveFrame = false;
    RECT m_frame {};
    std::u16string m_description;
    std::vector<BYTE> m_records;
    DWORD m_recordCount = 0;
    std::vector<Slot> m_slots; // slot 0 stands for the picture itself
    size_t m_handles = 1;
    bool m_drawn = false;
    RECT m_bounds {};
    std::vector<PALETTEENTRY> m_palette;
    XFORM m_world { 1, 0, 0, 1, 0, 0 };
};

} // namespace platform
