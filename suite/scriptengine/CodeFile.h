// The code file: a compiled program as the engine writes it through the editor's write callback
// and reads it back through the read and seek callbacks. Little-endian throughout.
//
//   Header, at offset 0:
//     char[4]  "QVBC"
//     u16      format version, CodeFileVersion
//     u16      section count, 2
//     u32[2]   section offsets; written as 0, each patched by the write of its section
//   Sections, in this order, each: u32 tag, u32 body length, body
//     "CONS"   u32 count; per constant u8 kind (ValueKind: 0 Empty, 1 Integer, 2 Long, 3 Single,
//              4 Double, 5 Currency, 6 String, 7 Boolean) and its value: i16, i32, f32, f64,
//              i64 (ten-thousandths), u32 length + bytes, u8 0 or 1; Empty has none
//     "PROC"   u32 count; per procedure: name, u8 kind (ProcKind), u16 parameter count,
//              u32 slot count, per slot: name, u8 type (VarType), u8 flags (SlotFlags);
//              u32 instruction count, per instruction: u8 op (Op), i32 a, i32 b
//   A name is u16 length (at most 255) + bytes. Procedure 0 is the top level.
//
// The reader checks every count, length and offset against what it has read; a damaged file is
// refused with a reason, never trusted.
#pragma once

#include <cstdint>
#include <string>

#include "suite/scriptengine/Program.h"

namespace qvb {

constexpr uint16_t CodeFileVersion = 1;

// Where the writer puts bytes: appends them, and for a non-zero patch offset stores the offset at
// which they begin there (4 bytes, little-endian).
class CodeSink {
public:
    virtual ~CodeSink() = default;
    virtual bool Write(const void* bytes, uint32_t length, uint32_t patchOffset) = 0;
};

// Where the reader takes bytes: sequential reads from the start and forward moves.
class CodeSource {
public:
    virtual ~CodeSource() = default;
    virtual bool Read(void* bytes, uint32_t length) = 0;
    virtual bool Skip(uint32_t distance) = 0;
};

bool WriteCodeFile(const Program& program, CodeSink& sink);
// Reads the structure only; VerifyProgram decides whether it may run.
bool ReadCodeFile(CodeSource& source, Program& program, std::string& reason);

} // namespace qvb
