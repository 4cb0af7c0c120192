// The records of enhanced metafiles in their standard binary form: a header record, drawing,
// object, state, transform and bitmap records, and the end-of-file record. Every record starts
// with its type and its size in bytes (a multiple of 4); all fields are little-endian.
#pragma once

#include <cstddef>

#include "platform/raster/GdiConstants.h"
#include "platform/raster/GdiTypes.h"
#include "platform/text/FontTypes.h"

typedef POINT POINTL;

#define ENHMETA_SIGNATURE 0x464D4520
#define ENHMETA_STOCK_OBJECT 0x80000000

#define EMR_HEADER 1
#define EMR_POLYBEZIER 2
#define EMR_POLYGON 3
#define EMR_POLYLINE 4
#define EMR_POLYBEZIERTO 5
#define EMR_POLYLINETO 6
#define EMR_POLYPOLYLINE 7
#define EMR_POLYPOLYGON 8
#define EMR_SETWINDOWEXTEX 9
#define EMR_SETWINDOWORGEX 10
#define EMR_SETVIEWPORTEXTEX 11
#define EMR_SETVIEWPORTORGEX 12
#define EMR_SETBRUSHORGEX 13
#define EMR_EOF 14
#define EMR_SETPIXELV 15
#define EMR_SETMAPPERFLAGS 16
#define EMR_SETMAPMODE 17
#define EMR_SETBKMODE 18
#define EMR_SETPOLYFILLMODE 19
#define EMR_SETROP2 20
#define EMR_SETSTRETCHBLTMODE 21
#define EMR_SETTEXTALIGN 22
#define EMR_SETTEXTCOLOR 24
#define EMR_SETBKCOLOR 25
#define EMR_OFFSETCLIPRGN 26
#define EMR_MOVETOEX 27
#define EMR_EXCLUDECLIPRECT 29
#define EMR_INTERSECTCLIPRECT 30
#define EMR_SCALEVIEWPORTEXTEX 31
#define EMR_SCALEWINDOWEXTEX 32
#define EMR_SAVEDC 33
#define EMR_RESTOREDC 34
#define EMR_SETWORLDTRANSFORM 35
#define EMR_MODIFYWORLDTRANSFORM 36
#define EMR_SELECTOBJECT 37
#define EMR_CREATEPEN 38
#define EMR_CREATEBRUSHINDIRECT 39
#define EMR_DELETEOBJECT 40
#define EMR_ANGLEARC 41
#define EMR_ELLIPSE 42
#define EMR_RECTANGLE 43
#define EMR_ROUNDRECT 44
#define EMR_ARC 45
#define EMR_CHORD 46
#define EMR_PIE 47
#define EMR_SELECTPALETTE 48
#define EMR_CREATEPALETTE 49
#define EMR_SETPALETTEENTRIES 50
#define EMR_REALIZEPALETTE 52
#define EMR_LINETO 54
#define EMR_ARCTO 55
#define EMR_SETMITERLIMIT 58
#define EMR_BEGINPATH 59
#define EMR_ENDPATH 60
#define EMR_CLOSEFIGURE 61
#define EMR_FILLPATH 62
#define EMR_STROKEANDFILLPATH 63
#define EMR_STROKEPATH 64
#define EMR_FLATTENPATH 65
#define EMR_WIDENPATH 66
#define EMR_SELECTCLIPPATH 67
#define EMR_ABORTPATH 68
#define EMR_GDICOMMENT 70
#define EMR_FILLRGN 71
#define EMR_EXTSELECTCLIPRGN 75
#define EMR_BITBLT 76
#define EMR_STRETCHBLT 77
#define EMR_SETDIBITSTODEVICE 80
#define EMR_STRETCHDIBITS 81
#define EMR_EXTCREATEFONTINDIRECTW 82
#define EMR_EXTTEXTOUTA 83
#define EMR_EXTTEXTOUTW 84
#define EMR_POLYBEZIER16 85
#define EMR_POLYGON16 86
#define EMR_POLYLINE16 87
#define EMR_POLYBEZIERTO16 88
#define EMR_POLYLINETO16 89
#define EMR_POLYPOLYLINE16 90
#define EMR_POLYPOLYGON16 91
#define EMR_CREATEMONOBRUSH 93
#define EMR_CREATEDIBPATTERNBRUSHPT 94
#define EMR_EXTCREATEPEN 95

#define RDH_RECTANGLES 1

struct EMR {
    DWORD iType;
    DWORD nSize;
};

struct ENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECTL rclBounds; // device units, inclusive
    RECTL rclFrame; // 0.01 mm, inclusive
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription; // characters of the description, in UTF-16
    DWORD offDescription;
    DWORD nPalEntries;
    SIZEL szlDevice; // the reference device in pixels
    SIZEL szlMillimeters; // and in millimetres
    DWORD cbPixelFormat;
    DWORD offPixelFormat;
    DWORD bOpenGL;
    SIZEL szlMicrometers;
};
typedef ENHMETAHEADER* LPENHMETAHEADER;
// The shortest header a reader accepts: up to szlMillimeters.
constexpr size_t EnhMetaHeaderBaseSize = offsetof(ENHMETAHEADER, cbPixelFormat);

struct EMREOF {
    EMR emr;
    DWORD nPalEntries;
    DWORD offPalEntries;
    // then the entries and nSizeLast, the record's size again
};

struct EMRPOLYLINE { // EMR_POLYGON, EMR_POLYLINE, EMR_POLYBEZIER and their -TO forms
    EMR emr;
    RECTL rclBounds;
    DWORD cptl;
    // then cptl POINTL
};

struct EMRPOLYPOLYLINE { // EMR_POLYPOLYGON, EMR_POLYPOLYLINE
    EMR emr;
    RECTL rclBounds;
    DWORD nPolys;
    DWORD cptl;
    // then nPolys counts and cptl POINTL
};

struct EMRPOLYLINE16 {
    EMR emr;
    RECTL rclBounds;
    DWORD cpts;
    // then cpts POINTS
};

struct EMRPOLYPOLYLINE16 {
    EMR emr;
    RECTL rclBounds;
    DWORD nPolys;
    DWORD cpts;
    // then nPolys counts and cpts POINTS
};

struct EMRSETVIEWPORTEXTEX { // and EMR_SETWINDOWEXTEX
    EMR emr;
    SIZEL szlExtent;
};

struct EMRSETVIEWPORTORGEX { // and EMR_SETWINDOWORGEX, EMR_SETBRUSHORGEX, EMR_MOVETOEX, EMR_LINETO,
                             // EMR_OFFSETCLIPRGN
    EMR emr;
    POINTL ptlOrigin;
};

struct EMRSCALEVIEWPORTEXTEX { // and EMR_SCALEWINDOWEXTEX
    EMR emr;
    LONG xNum;
    LONG xDenom;
    LONG yNum;
    LONG yDenom;
};

struct EMRSETMITERLIMIT {
    EMR emr;
    FLOAT eMiterLimit;
};

struct EMRFILLPATH { // and EMR_STROKEANDFILLPATH, EMR_STROKEPATH
    EMR emr;
    RECT rclBounds;
};

struct EMRSETMAPMODE { // and every record of one 32-bit value: modes, colours, object indices
    EMR emr;
    DWORD iMode;
};

struct EMRRESTOREDC {
    EMR emr;
    LONG iRelative;
};

struct EMRSETPIXELV {
    EMR emr;
    POINTL ptlPixel;
    COLORREF crColor;
};

struct EMRRECTANGLE { // and EMR_ELLIPSE, EMR_INTERSECTCLIPRECT, EMR_EXCLUDECLIPRECT
    EMR emr;
    RECTL rclBox;
};

struct EMRROUNDRECT {
    EMR emr;
    RECTL rclBox;
    SIZEL szlCorner;
};

struct EMRARC { // and EMR_CHORD, EMR_PIE, EMR_ARCTO
    EMR emr;
    RECTL rclBox;
    POINTL ptlStart;
    POINTL ptlEnd;
};

struct EMRANGLEARC {
    EMR emr;
    POINTL ptlCenter;
    DWORD nRadius;
    FLOAT eStartAngle;
    FLOAT eSweepAngle;
};

struct EMRSETWORLDTRANSFORM {
    EMR emr;
    XFORM xform;
};

struct EMRMODIFYWORLDTRANSFORM {
    EMR emr;
    XFORM xform;
    DWORD iMode;
};

struct LOGPEN32 {
    UINT lopnStyle;
    POINTL lopnWidth;
    COLORREF lopnColor;
};

struct EMRCREATEPEN {
    EMR emr;
    DWORD ihPen;
    LOGPEN32 lopn;
};

struct EMREXTCREATEPEN {
    EMR emr;
    DWORD ihPen;
    DWORD offBmi;
    DWORD cbBmi;
    DWORD offBits;
    DWORD cbBits;
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG elpHatch;
    DWORD elpNumEntries;
    // then elpNumEntries style entries
};

struct LOGBRUSH32 {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG lbHatch;
};

struct EMRCREATEBRUSHINDIRECT {
    EMR emr;
    DWORD ihBrush;
    LOGBRUSH32 lb;
};

struct EMRCREATEDIBPATTERNBRUSHPT { // and EMR_CREATEMONOBRUSH
    EMR emr;
    DWORD ihBrush;
    DWORD iUsage;
    DWORD offBmi;
    DWORD cbBmi;
    DWORD offBits;
    DWORD cbBits;
};

struct EMREXTCREATEFONTINDIRECTW {
    EMR emr;
    DWORD ihFont;
    LOGFONTW elfw; // longer forms follow the same LOGFONTW
};

struct EMRCREATEPALETTE {
    EMR emr;
    DWORD ihPal;
    WORD palVersion;
    WORD palNumEntries;
    // then palNumEntries PALETTEENTRY
};

struct EMRSETPALETTEENTRIES {
    EMR emr;
    DWORD ihPal;
    DWORD iStart;
    DWORD cEntries;
    // then cEntries PALETTEENTRY
};

struct RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};

struct EMREXTSELECTCLIPRGN {
    EMR emr;
    DWORD cbRgnData;
    DWORD iMode;
    // then an RGNDATAHEADER and its rectangles (none for RGN_COPY of no region)
};

struct EMRFILLRGN {
    EMR emr;
    RECTL rclBounds;
    DWORD cbRgnData;
    DWORD ihBrush;
    // then the region data
};

struct EMRBITBLT {
    EMR emr;
    RECTL rclBounds;
    LONG xDest;
    LONG yDest;
    LONG cxDest;
    LONG cyDest;
    DWORD dwRop;
    LONG xSrc;
    LONG ySrc;
    XFORM xformSrc;
    COLORREF crBkColorSrc;
    DWORD iUsageSrc;
    DWORD offBmiSrc; // 0 without a source
    DWORD cbBmiSrc;
    DWORD offBitsSrc;
    DWORD cbBitsSrc;
};

struct EMRSTRETCHBLT {
    EMR emr;
    RECTL rclBounds;
    LONG xDest;
    LONG yDest;
    LONG cxDest;
    LONG cyDest;
    DWORD dwRop;
    LONG xSrc;
    LONG ySrc;
    XFORM xformSrc;
    COLORREF crBkColorSrc;
    DWORD iUsageSrc;
    DWORD offBmiSrc;
    DWORD cbBmiSrc;
    DWORD offBitsSrc;
    DWORD cbBitsSrc;
    LONG cxSrc;
    LONG cySrc;
};

struct EMRSETDIBITSTODEVICE {
    EMR emr;
    RECTL rclBounds;
    LONG xDest;
    LONG yDest;
    LONG xSrc;
    LONG ySrc;
    LONG cxSrc;
    LONG cySrc;
    DWORD offBmiSrc;
    DWORD cbBmiSrc;
    DWORD offBitsSrc;
    DWORD cbBitsSrc;
    DWORD iUsageSrc;
    DWORD iStartScan;
    DWORD cScans;
};

struct EMRSTRETCHDIBITS {
    EMR emr;
    RECTL rclBounds;
    LONG xDest;
    LONG yDest;
    LONG xSrc;
    LONG ySrc;
    LONG cxSrc;
    LONG cySrc;
    DWORD offBmiSrc;
    DWORD cbBmiSrc;
    DWORD offBitsSrc;
    DWORD cbBitsSrc;
    DWORD iUsageSrc;
    DWORD dwRop;
    LONG cxDest;
    LONG cyDest;
};

struct EMRTEXT {
    POINTL ptlReference;
    DWORD nChars;
    DWORD offString; // from the record's start
    DWORD fOptions;
    RECTL rcl;
    DWORD offDx; // nChars 32-bit advances
};

struct EMREXTTEXTOUTA { // and EMR_EXTTEXTOUTW
    EMR emr;
    RECTL rclBounds;
    DWORD iGraphicsMode;
    FLOAT exScale;
    FLOAT eyScale;
    EMRTEXT emrtext;
};

static_assert(sizeof(ENHMETAHEADER) == 108 && EnhMetaHeaderBaseSize == 88);
static_assert(sizeof(EMRBITBLT) == 100 && sizeof(EMRSTRETCHBLT) == 108);
static_assert(sizeof(EMRSTRETCHDIBITS) == 80 && sizeof(EMRSETDIBITSTODEVICE) == 76);
static_assert(sizeof(EMREXTTEXTOUTA) == 76 && sizeof(EMREXTCREATEFONTINDIRECTW) == 104);
static_assert(sizeof(EMRCREATEPEN) == 28 && sizeof(EMRCREATEBRUSHINDIRECT) == 24);
