/*
 * Turns a compiled Program into the code file's bytes and back. Writing builds both sections in
 * memory, sends the header with zero offsets, then sends each section with the header position
 * where the sink is to store its offset. Reading goes forward through the source, loads one
 * section body at a time and decodes it with a ByteReader, whose first failure sticks until the
 * end. The Write and Read functions mirror each other field by field, so a change to one needs the
 * same change in the other and a new CodeFileVersion.
 */
#include "suite/scriptengine/CodeFile.h"

#include <cstring>

namespace qvb {

namespace {

    // Four bytes without a terminating zero, so it is compared by size and not as a C string.
    constexpr char Magic[4] = { 'Q', 'V', 'B', 'C' };
    constexpr uint32_t ConstantsTag = 0x534E4F43; // "CONS"
    constexpr uint32_t ProceduresTag = 0x434F5250; // "PROC"
    constexpr uint16_t SectionCount = 2;
    // Magic, version and section count take 8 bytes and each offset 4, which makes 16 for two
    // sections.
    constexpr uint32_t HeaderSize = 8 + 4 * SectionCount;
    // Counts the body without its 8-byte head, and is applied both when writing and when reading.
    constexpr uint32_t MaxSectionLength = 16u << 20;
    constexpr size_t MaxConstants = 1u << 20;
    // Bodies are read in pieces of this size, so memory grows with the bytes that really arrive
    // and not with the length a file claims.
    constexpr uint32_t ReadChunk = 64u << 10;
    constexpr size_t MaxNameLength = 255;
    constexpr size_t MaxProcedures = 65536;
    constexpr size_t MaxSlots = 65535;
    // One byte for the op and four for each of the two operands.
    constexpr size_t InstructionSize = 9;

    // Collects bytes in order. Numbers are copied as they lie in memory, so the file's
    // little-endian layout rests on a little-endian machine.
    class ByteWriter {
    public:
        void U8(uint8_t v) { m_bytes.push_back(v); }
        void U16(uint16_t v) { Raw(&v, 2); }
        void U32(uint32_t v) { Raw(&v, 4); }
        void I32(int32_t v) { Raw(&v, 4); }
        void I64(int64_t v) { Raw(&v, 8); }
        void F32(float v) { Raw(&v, 4); }
        void F64(double v) { Raw(&v, 8); }
        void Name(const std::string& s)
        {
            U16(static_cast<uint16_t>(s.size()));
            Raw(s.data(), s.size());
        }
        void Raw(const void* p, size_t n)
        {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            m_bytes.insert(m_bytes.end(), b, b + n);
        }
        // Fills in a u32 written earlier as a placeholder.
        void PatchU32(size_t at, uint32_t v) { std::memcpy(m_bytes.data() + at, &v, 4); }
        size_t Size() const { return m_bytes.size(); }
        const std::vector<uint8_t>& Bytes() const { return m_bytes; }

    private:
        std::vector<uint8_t> m_bytes;
    };

    // Reads values in order from a buffer it only refers to, which must outlive it. After one
    // failed read m_ok stays false and later reads give zeros or empty text, so callers can read
    // several fields and check Ok once. m_pos does not pass the end, so Remaining cannot wrap.
    class ByteReader {
    public:
        explicit ByteReader(const std::vector<uint8_t>& bytes)
            : m_bytes(bytes)
        {
        }

        bool Ok() const { return m_ok; }
        bool AtEnd() const { return m_pos == m_bytes.size(); }
        size_t Remaining() const { return m_bytes.size() - m_pos; }

        uint8_t U8() { return Take<uint8_t>(); }
        uint16_t U16() { return Take<uint16_t>(); }
        uint32_t U32() { return Take<uint32_t>(); }
        int16_t I16() { return Take<int16_t>(); }
        int32_t I32() { return Take<int32_t>(); }
        int64_t I64() { return Take<int64_t>(); }
        float F32() { return Take<float>(); }
        double F64() { return Take<double>(); }

        std::string Text(size_t length)
        {
            // Comparing with Remaining, not adding to m_pos, keeps a huge length from overflowing
            // the check.
            if (!m_ok || length > Remaining()) {
                m_ok = false;
                return {};
            }
            std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_pos), length);
            m_pos += length;
            return s;
        }

        std::string Name()
        {
            size_t length = U16();
            // With m_ok cleared, the Text call below returns empty text and takes no bytes.
            if (length > MaxNameLength)
                m_ok = false;
            return Text(length);
        }

        // A count of items of at least minSize bytes each that the rest can hold.
        size_t Count(size_t minSize, size_t limit)
        {
            size_t n = U32();
            // Dividing avoids the overflow that n * minSize could have. With 100 bytes left and 9
            // per item, at most 11 items pass.
            if (n > limit || n > Remaining() / minSize)
                m_ok = false;
            // Zero on failure keeps a false count out of the caller's resize.
            return m_ok ? n : 0;
        }

    private:
        template <typename T> T Take()
        {
            T v {};
            if (!m_ok || sizeof(T) > Remaining()) {
                m_ok = false;
                return v;
            }
            // Copied and not cast, since values lie at unaligned positions in the buffer.
            std::memcpy(&v, m_bytes.data() + m_pos, sizeof(T));
            m_pos += sizeof(T);
            return v;
        }

        const std::vector<uint8_t>& m_bytes;
        size_t m_pos = 0;
        bool m_ok = true;
    };

    // Writes the kind byte and then a value whose size depends on it. An Empty constant is the
    // kind byte alone.
    void WriteConstant(ByteWriter& w, const Value& v)
    {
        w.U8(static_cast<uint8_t>(v.kind));
        switch (v.kind) {
        case ValueKind::Integer:
            // Keeps the bit pattern: -2 is stored as FFFE and comes back negative through I16.
            w.U16(static_cast<uint16_t>(v.i));
            break;
        case ValueKind::Long:
            w.I32(static_cast<int32_t>(v.i));
            break;
        case ValueKind::Single:
            w.F32(static_cast<float>(v.d));
            break;
        case ValueKind::Double:
            w.F64(v.d);
            break;
        case ValueKind::Currency:
            w.I64(v.i);
            break;
        case ValueKind::String:
            w.U32(static_cast<uint32_t>(v.Text().size()));
            w.Raw(v.Text().data(), v.Text().size());
            break;
        case ValueKind::Boolean:
            w.U8(v.i ? 1 : 0);
            break;
        default:
            break;
        }
    }

    // Starts a section with its tag and a zero at offset 4, which the caller patches with the body
    // length when the body is complete.
    ByteWriter Section(uint32_t tag)
    {
        ByteWriter w;
        w.U32(tag);
        w.U32(0);
        return w;
    }

    ByteWriter ConstantsSection(const Program& program)
    {
        ByteWriter w = Section(ConstantsTag);
        w.U32(static_cast<uint32_t>(program.constants.size()));
        for (const Value& v : program.constants)
            WriteConstant(w, v);
        // The 8 bytes of tag and length are not part of the body. With no constants the section
        // has 12 bytes and the stored length is 4, for the count.
        w.PatchU32(4, static_cast<uint32_t>(w.Size() - 8));
        return w;
    }

    ByteWriter ProceduresSection(const Program& program)
    {
        ByteWriter w = Section(ProceduresTag);
        w.U32(static_cast<uint32_t>(program.procedures.size()));
        for (const Procedure& p : program.procedures) {
            w.Name(p.name);
            w.U8(static_cast<uint8_t>(p.kind));
            w.U16(p.paramCount);
            w.U32(static_cast<uint32_t>(p.slots.size()));
            for (const Slot& s : p.slots) {
                w.Name(s.name);
                w.U8(static_cast<uint8_t>(s.type));
                w.U8(s.flags);
            }
            w.U32(static_cast<uint32_t>(p.code.size()));
            for (const Instr& in : p.code) {
                w.U8(static_cast<uint8_t>(in.op));
                w.I32(in.a);
                w.I32(in.b);
            }
        }
        w.PatchU32(4, static_cast<uint32_t>(w.Size() - 8));
        return w;
    }

    // Returns false for an unknown kind or a value out of range. A value cut short decodes as zero
    // or empty first and is caught by the Ok check at the end.
    bool ReadConstant(ByteReader& r, Value& v)
    {
        uint8_t kind = r.U8();
        switch (static_cast<ValueKind>(kind)) {
        case ValueKind::Empty:
            v = Value();
            break;
        case ValueKind::Integer:
            v = Value::Integer(r.I16());
            break;
        case ValueKind::Long:
            v = Value::Long(r.I32());
            break;
        case ValueKind::Single:
            v = Value::Single(r.F32());
            break;
        case ValueKind::Double:
            v = Value::Double(r.F64());
            break;
        case ValueKind::Currency:
            v = Value::Currency(r.I64());
            break;
        case ValueKind::String: {
            size_t length = r.U32();
            // Tested before Text so that a constant cannot exceed the limit the built-ins keep for
            // strings.
            if (length > MaxStringLength)
                return false;
            v = Value::String(r.Text(length));
            break;
        }
        case ValueKind::Boolean: {
            uint8_t b = r.U8();
            // Only the two values the writer produces are accepted, so each Boolean has one
            // encoding.
            if (b > 1)
                return false;
            v = Value::Boolean(b != 0);
            break;
        }
        default:
            return false;
        }
        return r.Ok();
    }

    bool ReadConstants(const std::vector<uint8_t>& body, Program& program)
    {
        ByteReader r(body);
        // The smallest constant is an Empty one of a single byte. MaxConstants matters here
        // because a Value in memory takes more room than that byte.
        size_t count = r.Count(1, MaxConstants);
        program.constants.resize(count);
        for (Value& v : program.constants)
            if (!ReadConstant(r, v))
                return false;
        // The body must be used up exactly; bytes left over mean that the count and the content
        // disagree.
        return r.Ok() && r.AtEnd();
    }

    bool ReadProcedure(ByteReader& r, Procedure& p)
    {
        p.name = r.Name();
        uint8_t kind = r.U8();
        // Checked as a number first, so that p.kind holds nothing but a named kind.
        if (kind > static_cast<uint8_t>(ProcKind::Function))
            return false;
        p.kind = static_cast<ProcKind>(kind);
        p.paramCount = r.U16();
        // A slot takes at least 4 bytes: two for the length of an empty name, one for the type and
        // one for the flags.
        p.slots.resize(r.Count(4, MaxSlots));
        for (Slot& s : p.slots) {
            s.name = r.Name();
            uint8_t type = r.U8();
            s.flags = r.U8();
            // Any flag bit outside the three known ones refuses the file.
            if (type >= VarTypeCount || (s.flags & ~(SlotArray | SlotParam | SlotByRef)))
                return false;
            s.type = static_cast<VarType>(type);
        }
        // No fixed limit is needed: the bytes left in the body, itself limited by
        // MaxSectionLength, bound the number of instructions.
        p.code.resize(r.Count(InstructionSize, SIZE_MAX));
        for (Instr& in : p.code) {
            uint8_t op = r.U8();
            // Only the op code is checked. The operands can be any 32-bit values here; judging
            // them is left to VerifyProgram.
            if (op >= OpCount)
                return false;
            in.op = static_cast<Op>(op);
            in.a = r.I32();
            in.b = r.I32();
        }
        return r.Ok();
    }

    bool ReadProcedures(const std::vector<uint8_t>& body, Program& program)
    {
        ByteReader r(body);
        // The sum is the smallest procedure, 13 bytes: name length, kind, parameter count, slot
        // count and instruction count.
        program.procedures.resize(r.Count(2 + 1 + 2 + 4 + 4, MaxProcedures));
        for (Procedure& p : program.procedures)
            if (!ReadProcedure(r, p))
                return false;
        return r.Ok() && r.AtEnd();
    }

    uint32_t LittleU32(const uint8_t* p)
    {
        // The top byte is widened to unsigned before the shift, since a value of 128 or more would
        // otherwise reach the sign bit of an int.
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    }

    // Reads one section at its offset; position is where the source stands.
    bool ReadSection(
        CodeSource& source, uint32_t offset, uint32_t tag, uint64_t& position, std::vector<uint8_t>& body)
    {
        // The source moves only forward, so an offset behind position is refused; testing that
        // first also keeps the subtraction from wrapping. A gap before the section is skipped.
        if (offset < position || !source.Skip(static_cast<uint32_t>(offset - position)))
            return false;
        uint8_t head[8];
        if (!source.Read(head, sizeof head) || LittleU32(head) != tag)
            return false;
        uint32_t length = LittleU32(head + 4);
        if (length > MaxSectionLength)
            return false;
        body.clear();
        while (body.size() < length) {
            size_t at = body.size();
            uint32_t chunk = std::min<uint32_t>(ReadChunk, length - static_cast<uint32_t>(at));
            body.resize(at + chunk);
            if (!source.Read(body.data() + at, chunk))
                return false;
        }
        // Summed in 64 bits, because an offset near the top of the 32-bit range plus the length
        // would wrap and make a later section look valid.
        position = static_cast<uint64_t>(offset) + 8 + length;
        return true;
    }

} // namespace

// Returns false as soon as the sink refuses a write or a section is too long. The header and an
// earlier section may have been written by then, so the output is to be dropped.
bool WriteCodeFile(const Program& program, CodeSink& sink)
{
    ByteWriter header;
    header.Raw(Magic, sizeof Magic);
    header.U16(CodeFileVersion);
    header.U16(SectionCount);
    for (int k = 0; k < SectionCount; ++k)
        header.U32(0);
    // The order here fixes which header offset belongs to which section and must match tags in
    // ReadCodeFile.
    ByteWriter sections[SectionCount] = { ConstantsSection(program), ProceduresSection(program) };
    // A patch offset of 0 means that nothing is patched.
    if (!sink.Write(header.Bytes().data(), static_cast<uint32_t>(header.Size()), 0))
        return false;
    for (int k = 0; k < SectionCount; ++k) {
        const ByteWriter& s = sections[k];
        // The offsets stand at 8 and 12 in the header, and the sink fills each in as it appends
        // the section.
        if (s.Size() - 8 > MaxSectionLength
            || !sink.Write(s.Bytes().data(), static_cast<uint32_t>(s.Size()), 8 + 4 * k))
            return false;
    }
    return true;
}

// Decodes straight into program, so after a false return it can hold part of the file and must not
// be used. The reason names the stage that failed.
bool ReadCodeFile(CodeSource& source, Program& program, std::string& reason)
{
    uint8_t header[HeaderSize];
    if (!source.Read(header, sizeof header)) {
        reason = "header";
        return false;
    }
    uint16_t version = static_cast<uint16_t>(header[4] | header[5] << 8);
    uint16_t count = static_cast<uint16_t>(header[6] | header[7] << 8);
    if (std::memcmp(header, Magic, sizeof Magic) != 0 || version != CodeFileVersion
        || count != SectionCount) {
        reason = "not a code file of this version";
        return false;
    }
    const uint32_t tags[SectionCount] = { ConstantsTag, ProceduresTag };
    // The header has been read, so the source stands right behind it; ReadSection moves this on
    // past each section.
    uint64_t position = HeaderSize;
    std::vector<uint8_t> body;
    for (int k = 0; k < SectionCount; ++k) {
        if (!ReadSection(source, LittleU32(header + 8 + 4 * k), tags[k], position, body)) {
            reason = "section";
            return false;
        }
        // The index selects the decoder, so it depends on the constants being first in tags.
        if (!(k == 0 ? ReadConstants(body, program) : ReadProcedures(body, program))) {
            reason = k == 0 ? "constants" : "procedures";
            return false;
        }
    }
    return true;
}

} // namespace qvb
