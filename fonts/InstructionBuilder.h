// Assembles TrueType bytecode: opcodes in one buffer and their arguments in a push list, finished
// into a push section (pushing the whole list so that its first entry ends on top of the stack)
// followed by the opcodes. The first instruction thus finds its first argument on top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace fontengine {

// TrueType opcodes the hinting programs use.
enum : uint8_t {
    TT_SVTCA_Y = 0x00,
    TT_SRP0 = 0x10,
    TT_SRP1 = 0x11,
    TT_SRP2 = 0x12,
    TT_SLOOP = 0x17,
    TT_DUP = 0x20,
    TT_POP = 0x21,
    TT_CALL = 0x2B,
    TT_FDEF = 0x2C,
    TT_ENDF = 0x2D,
    TT_MDAP_ROUND = 0x2F,
    TT_IUP_Y = 0x30,
    TT_IUP_X = 0x31,
    TT_SHP_RP2 = 0x32,
    TT_SHP_RP1 = 0x33,
    TT_IP = 0x39,
    TT_ALIGNRP = 0x3C,
    TT_MIAP_ROUND = 0x3F,
    TT_NPUSHB = 0x40,
    TT_NPUSHW = 0x41,
    TT_WCVTP = 0x44,
    TT_RCVT = 0x45,
    TT_MPPEM = 0x4B,
    TT_LT = 0x50,
    TT_IF = 0x58,
    TT_EIF = 0x59,
    TT_SCVTCI = 0x1D,
    TT_SCANCTRL = 0x85,
    TT_SCANTYPE = 0x8D,
    TT_PUSHB_1 = 0xB0,
    TT_PUSHW_1 = 0xB8,
    TT_MIRP_RP0_MIN_ROUND_BLACK = 0xFD,
};

class InstructionBuilder {
public:
    // NPUSHB, NPUSHW, PUSHB[1] and PUSHW[1] write their values inline; every other opcode appends
    // its values to the push list, in the order given.
    void Add(uint8_t opcode, std::initializer_list<uint16_t> values = {});
    void Add(uint8_t opcode, const std::vector<uint16_t>& values);

    // The finished program; empty when nothing was added or memory ran out.
    struct Program {
        std::vector<uint8_t> bytes;
        uint16_t pushSectionLength = 0;
        bool failed = false;
    };
    Program Finish() const;

    bool Failed() const { return m_failed; }
    bool Empty() const { return m_opcodes.empty(); }

    // The push section alone for a list of values (entry 0 ends on top).
    static std::vector<uint8_t> PushSection(const std::vector<uint16_t>& values);

private:
    template <typename Values> void AddValues(uint8_t opcode, const Values& values);

    std::vector<uint8_t> m_opcodes;
    std::vector<uint16_t> m_pushList;
    bool m_failed = false;
};

} // namespace fontengine
