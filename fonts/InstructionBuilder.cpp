/*
 * Collects TrueType opcodes and their arguments separately and joins them into one program. Add
 * fills the opcode buffer and the push list; Finish encodes the list through PushSection, which
 * chooses between byte and word pushes, and appends the opcodes. A failed allocation in Add sets a
 * flag that makes later Add calls do nothing and Finish return an empty program marked as failed.
 */
#include "fonts/InstructionBuilder.h"

#include <new>

namespace fontengine {

namespace {

    constexpr size_t MaxBlock = 255;

    bool IsWord(uint16_t v)
    {
        return v > 255;
    }

    // Consumes count values, 1 to 255, from the tail of the first remaining entries; pushing the
    // tail first leaves entry 0 on top of the stack.
    void EmitBlock(std::vector<uint8_t>& out, const std::vector<uint16_t>& values, size_t& remaining,
        size_t count, bool words)
    {
        // For up to eight values the opcode itself holds the count; larger blocks need a count
        // byte.
        if (count <= 8)
            out.push_back(uint8_t((words ? TT_PUSHW_1 : TT_PUSHB_1) + count - 1));
        else {
            out.push_back(words ? TT_NPUSHW : TT_NPUSHB);
            out.push_back(uint8_t(count));
        }
        for (size_t i = 0; i < count; ++i) {
            uint16_t v = values[remaining - 1 - i];
            if (words)
                out.push_back(uint8_t(v >> 8));
            out.push_back(uint8_t(v));
        }
        remaining -= count;
    }

} // namespace

template <typename Values> void InstructionBuilder::AddValues(uint8_t opcode, const Values& values)
{
    if (m_failed)
        return;
    try {
        m_opcodes.push_back(opcode);
        bool inline_
            = opcode == TT_NPUSHB || opcode == TT_NPUSHW || opcode == TT_PUSHB_1 || opcode == TT_PUSHW_1;
        bool words = opcode == TT_NPUSHW || opcode == TT_PUSHW_1;
        for (uint16_t v : values) {
            if (!inline_)
                m_pushList.push_back(v);
            else {
                if (words)
                    m_opcodes.push_back(uint8_t(v >> 8));
                m_opcodes.push_back(uint8_t(v));
            }
        }
    } catch (const std::bad_alloc&) {
        m_failed = true;
    }
}

void InstructionBuilder::Add(uint8_t opcode, std::initializer_list<uint16_t> values)
{
    AddValues(opcode, values);
}

void InstructionBuilder::Add(uint8_t opcode, const std::vector<uint16_t>& values)
{
    AddValues(opcode, values);
}

std::vector<uint8_t> InstructionBuilder::PushSection(const std::vector<uint16_t>& values)
{
    std::vector<uint8_t> out;
    size_t remaining = values.size();
    while (remaining) {
        // A run of words, taking in short byte runs between words, at most 255 values in all.
        size_t w = 0;
        for (;;) {
            while (w < MaxBlock && w < remaining && IsWord(values[remaining - 1 - w]))
                ++w;
            if (w >= remaining || w >= MaxBlock)
                break;
            size_t k = 0;
            while (k < MaxBlock && w + k < remaining && !IsWord(values[remaining - 1 - w - k]))
                ++k;
            bool moreBelow = w + k < remaining;
            // One or two bytes between words cost no more as words than the two opcodes needed to
            // split the block: 300, 5, 400 take 7 bytes as one word block and 8 as three blocks.
            if (k <= 2 && (w > 0 || moreBelow) && w + k <= MaxBlock) {
                w += k;
                continue;
            }
            // With no words collected the byte run goes out now; otherwise the words go first and
            // the bytes start the next block.
            if (w == 0)
                EmitBlock(out, values, remaining, k, false);
            break;
        }
        if (w > 0)
            EmitBlock(out, values, remaining, w, true);
    }
    return out;
}

InstructionBuilder::Program InstructionBuilder::Finish() const
{
    Program program;
    if (m_failed) {
        program.failed = true;
        return program;
    }
    try {
        program.bytes = PushSection(m_pushList);
        program.pushSectionLength = uint16_t(program.bytes.size());
        program.bytes.insert(program.bytes.end(), m_opcodes.begin(), m_opcodes.end());
    } catch (const std::bad_alloc&) {
        // Drops bytes already built, so a failed program is empty.
        program = {};
        program.failed = true;
    }
    return program;
}

} // namespace fontengine
