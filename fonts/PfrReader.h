// Reading PFR font files: the header scan and sizing of FontEngineOpen, the residency decision,
// section loading, logical and physical font records and glyph program fetches.
#pragma once

#include "fonts/EngineContext.h"

namespace fontengine {

constexpr uint32_t HeaderSize = 43;

// The only way any byte of a file is read: 0, FONT_ERR_READ, or the kind of an unknown source.
int ReadSource(const SourceEntry& source, void* buffer, uint32_t count, uint32_t offset, void* engineUser);

// Scans the headers, asks for memory, carves the context and loads the fonts.
int OpenEngine(FontEngineContext** contextOut, void* engineReference, int16_t pointCapacity,
    int16_t sourceCount, const FontSource* sources, FontMemoryProc memory, void* engineUser);

// Makes a logical font (global number) and the physical font it names current.
int LoadLogicalFont(FontEngineContext* context, uint16_t number);
int LoadPhysicalFont(FontEngineContext* context, uint16_t source, uint32_t offset, uint32_t size);

// The source that holds a global logical font number, and the logical font count of a source.
int SourceOfLogical(FontEngineContext* context, uint16_t number);
uint16_t SourceLogicalCount(FontEngineContext* context, int source);

// Character records of the current physical font, sorted by code. SearchCharRecords gives the
// record with the code, or null; *following (when given) is the index of the first larger code.
const uint8_t* CharRecordAt(const FontEngineContext* context, uint32_t index);
uint16_t CharRecordCode(const FontEngineContext* context, uint32_t index);
const uint8_t* SearchCharRecords(const FontEngineContext* context, uint16_t code, uint32_t* following);

// Address of a glyph program of the current physical font, or null when it cannot be had.
const uint8_t* FetchGlyphProgram(FontEngineContext* context, uint32_t size, uint32_t offset);
// A bitmap character table of the current physical font: offset from the end of its record in the
// physical font section; null when it cannot be had.
const uint8_t* FetchBitmapTable(FontEngineContext* context, uint32_t offset, uint32_t size);
// A compound glyph's component, placed at position behind the compound's own program when the
// glyph programs are read on demand.
const uint8_t* FetchComponentProgram(
    FontEngineContext* context, uint32_t size, uint32_t offset, uint32_t position);

} // namespace fontengine
