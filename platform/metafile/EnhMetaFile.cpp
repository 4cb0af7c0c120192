/*
 * Keeps enhanced metafiles as GDI objects that own a copy of the picture's bytes.
 * SetEnhMetaFileBits checks foreign bytes with IsSoundMetafile and cuts them after the end record
 * before InsertMetafile makes the object. The constructor and Palette then walk the records
 * without checks of their own, so bytes must be sound before they get there. The remaining calls
 * look the handle up and copy data out.
 */
#include "platform/metafile/EnhMetaFile.h"

#include <algorithm>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/metafile/EnhMetaFileInternal.h"
#include "platform/metafile/MetafileRecordKinds.h"
#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiObjectInternal.h"

namespace platform {

// Needs bytes that would pass IsSoundMetafile: a record size of zero would loop forever and a
// wrong one would read outside the vector. Records are copied out with memcpy since the bytes
// needn't be aligned for the structs.
EnhMetaFileObject::EnhMetaFileObject(std::vector<BYTE> bits)
    : m_bits(std::move(bits))
{
    EMR first;
    std::memcpy(&first, m_bits.data(), sizeof(first));
    // Headers come in several lengths; a shorter one leaves the remaining fields zero, and a
    // longer one is cut to the struct.
    std::memcpy(&m_header, m_bits.data(), std::min<size_t>(first.nSize, sizeof(m_header)));
    for (size_t at = 0; at < m_bits.size();) {
        EMR emr;
        std::memcpy(&emr, m_bits.data() + at, sizeof(emr));
        if (emr.iType == EMR_EOF)
            m_end = at;
        at += emr.nSize;
    }
}

// offPalEntries counts from the start of the end record, not of the file, hence m_end in the sum.
std::vector<PALETTEENTRY> EnhMetaFileObject::Palette() const
{
    EMREOF eof;
    std::memcpy(&eof, m_bits.data() + m_end, sizeof(eof));
    std::vector<PALETTEENTRY> entries(eof.nPalEntries);
    if (!entries.empty())
        std::memcpy(
            entries.data(), m_bits.data() + m_end + eof.offPalEntries, entries.size() * sizeof(PALETTEENTRY));
    return entries;
}

DWORD EnhMetaFileObject::Type() const
{
    return OBJ_ENHMETAFILE;
}

bool IsSoundMetafile(const BYTE* bits, size_t size)
{
    if (!bits || size < EnhMetaHeaderBaseSize)
        return false;
    size_t at = 0;
    DWORD last = 0;
    bool first = true;
    while (at < size) {
        // Makes sure the type and size can be read before they are looked at.
        if (size - at < sizeof(EMR))
            return false;
        EMR emr;
        std::memcpy(&emr, bits + at, sizeof(emr));
        // Compares with the bytes left instead of adding nSize to at, so a huge size can't wrap
        // around.
        if (emr.nSize > size - at || !RecordIsSound(bits + at, emr.nSize))
            return false;
        // Refuses both a first record that isn't a header and a header further on.
        if (first != (emr.iType == EMR_HEADER))
            return false;
        first = false;
        last = emr.iType;
        at += emr.nSize;
        if (last == EMR_EOF)
            break;
    }
    // False when the bytes run out before an end record. Bytes after the end record were not
    // looked at and don't count against the picture.
    return last == EMR_EOF;
}

// The shared pointer keeps the object alive while a caller copies from it, even if its handle is
// deleted meanwhile.
std::shared_ptr<EnhMetaFileObject> LookupMetafile(HGDIOBJ handle)
{
    return GdiObjectAs<EnhMetaFileObject>(handle);
}

HENHMETAFILE InsertMetafile(std::vector<BYTE> bits)
{
    return HENHMETAFILE(InsertGdiObject(std::make_shared<EnhMetaFileObject>(std::move(bits))));
}

} // namespace platform

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bits)
{
    if (!platform::IsSoundMetafile(bits, size)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Only the records up to the end record are the picture.
    ENHMETAHEADER header {};
    std::memcpy(&header, bits, EnhMetaHeaderBaseSize);
    // Adds up the record sizes through the end record; the check above found one, so the loop
    // stops. Records of 100, 24 and 20 bytes followed by 6 stray ones keep 144.
    size_t used = 0;
    while (true) {
        EMR emr;
        std::memcpy(&emr, bits + used, sizeof(emr));
        used += emr.nSize;
        if (emr.iType == EMR_EOF)
            break;
    }
    return platform::InsertMetafile(std::vector<BYTE>(bits, bits + used));
}

UINT GetEnhMetaFileBits(HENHMETAFILE handle, UINT size, LPBYTE bits)
{
    auto metafile = platform::LookupMetafile(handle);
    if (!metafile) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    UINT needed = UINT(metafile->Bits().size());
    if (!bits)
        return needed;
    // All or nothing: unlike the header call, a short buffer gets no part of the data.
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(bits, metafile->Bits().data(), needed);
    return needed;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE handle, UINT size, LPENHMETAHEADER header)
{
    auto metafile = platform::LookupMetafile(handle);
    if (!metafile) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    UINT headerSize = std::min<UINT>(metafile->Header().nSize, sizeof(ENHMETAHEADER));
    if (!header)
        return headerSize;
    // A short buffer gets the first bytes of the header, so callers that know a smaller struct can
    // still ask.
    UINT n = std::min(size, headerSize);
    std::memcpy(header, &metafile->Header(), n);
    return n;
}

UINT GetEnhMetaFilePaletteEntries(HENHMETAFILE handle, UINT count, LPPALETTEENTRY entries)
{
    auto metafile = platform::LookupMetafile(handle);
    if (!metafile) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GDI_ERROR;
    }
    std::vector<PALETTEENTRY> palette = metafile->Palette();
    if (!entries)
        return UINT(palette.size());
    UINT n = std::min<UINT>(count, UINT(palette.size()));
    std::copy_n(palette.begin(), n, entries);
    return n;
}

HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE handle, LPCSTR fileName)
{
    auto metafile = platform::LookupMetafile(handle);
    if (!metafile || fileName) {
        // A bad handle is reported first, even when a file name was given too.
        SetLastError(metafile ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Bits is copied into the new object, so deleting either metafile leaves the other intact.
    return platform::InsertMetafile(metafile->Bits());
}

BOOL DeleteEnhMetaFile(HENHMETAFILE handle)
{
    // Stops a handle that the lookup doesn't know as a metafile from reaching RemoveGdiObject.
    if (!platform::LookupMetafile(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return platform::RemoveGdiObject(handle);
}
