// Enhanced metafiles in memory: the picture's bytes in the standard form, made by a metafile DC
// (CloseEnhMetaFile) or from bytes (SetEnhMetaFileBits, which checks every record and refuses a
// damaged picture), and what can be read from them.
#pragma once

#include "platform/metafile/MetafileRecords.h"
#include "platform/raster/GdiObject.h"

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bits);
// With a null buffer answers the size; with a buffer too small, 0.
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE bits);
// With a null buffer answers the header's size; otherwise the bytes copied.
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, LPENHMETAHEADER header);
// The palette the picture carries (its end record's entries): with a null buffer their number,
// otherwise the entries copied; GDI_ERROR for a bad handle.
UINT GetEnhMetaFilePaletteEntries(HENHMETAFILE metafile, UINT count, LPPALETTEENTRY entries);
// Only in memory: a file name fails.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE metafile, LPCSTR fileName);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
#define CopyEnhMetaFileA CopyEnhMetaFile
