// Metafile device contexts: CreateEnhMetaFile gives a DC that records every graphics call made on
// it (objects and their selection, palettes, mapping, clipping, drawing, blits with their bits,
// text) into an enhanced metafile, which CloseEnhMetaFile hands over. The DC answers queries as
// the reference device (the screen) would: metrics, fonts, mapping and the clip box.
#pragma once

#include "platform/base/WinTypes.h"

// reference: the device the picture is made for, null for the screen; fileName must be null (the
// picture stays in memory); frame: the picture's frame in 0.01 mm, null to take the bounds of
// the drawing; description: "application\0picture\0\0", or null.
HDC CreateEnhMetaFile(HDC reference, LPCSTR fileName, const RECT* frame, LPCSTR description);
// Ends the recording and deletes the DC; null for a DC that does not record.
HENHMETAFILE CloseEnhMetaFile(HDC dc);
#define CreateEnhMetaFileA CreateEnhMetaFile
