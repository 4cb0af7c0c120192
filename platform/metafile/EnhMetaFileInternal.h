// The platform's own side of EnhMetaFile.h, for its areas and its tests only; clients use the API
// that EnhMetaFile.h declares.
#pragma once

#include <memory>
#include <vector>

#include "platform/metafile/EnhMetaFile.h"
#include "platform/raster/GdiObjectInternal.h"

namespace platform {

class EnhMetaFileObject : public GdiObject {
public:
    explicit EnhMetaFileObject(std::vector<BYTE> bits);
    DWORD Type() const override;
    const std::vector<BYTE>& Bits() const { return m_bits; }
    const ENHMETAHEADER& Header() const { return m_header; }
    // The palette entries of the end record.
    std::vector<PALETTEENTRY> Palette() const;

private:
    std::vector<BYTE> m_bits;
    ENHMETAHEADER m_header {}; // the header record, zero past its own size
    size_t m_end = 0; // where the end record starts
};

// True when the bytes are a sound metafile: a header first, an end record last, every record in
// between sound and inside the bytes.
bool IsSoundMetafile(const BYTE* bits, size_t size);
std::shared_ptr<EnhMetaFileObject> LookupMetafile(HGDIOBJ handle);
HENHMETAFILE InsertMetafile(std::vector<BYTE> bits);

} // namespace platform
