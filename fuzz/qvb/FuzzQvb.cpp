// Feeds the script engine arbitrary source text and arbitrary code files through its interface; text
// that compiles must compile to the same code a second time.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/kernel/Atom.h"
#include "suite/scriptengine/plmscp.h"

namespace {

constexpr int MaxSteps = 256;

const uint8_t* g_source = nullptr;
size_t g_sourceSize = 0;
size_t g_sourcePos = 0;
std::vector<uint8_t> g_code;
size_t g_codePos = 0;

UINT CALLBACK ReadSource(LPSTR buffer, UINT size)
{
    size_t n = std::min<size_t>(size, g_sourceSize - g_sourcePos);
    std::memcpy(buffer, g_source + g_sourcePos, n);
    g_sourcePos += n;
    return static_cast<UINT>(n);
}

UINT CALLBACK CompileMessage(LPCSTR)
{
    return 0;
}

UINT CALLBACK WriteCode(LPCVOID buffer, UINT length, DWORD patchOffset)
{
    size_t start = g_codePos;
    if (g_code.size() < start + length)
        g_code.resize(start + length);
    std::memcpy(g_code.data() + start, buffer, length);
    g_codePos = start + length;
    if (patchOffset) {
        if (patchOffset + 4 > g_code.size())
            return 1;
        for (int k = 0; k < 4; ++k)
            g_code[patchOffset + k] = static_cast<uint8_t>(start >> (8 * k));
    }
    return 0;
}

UINT CALLBACK ReadCode(LPVOID buffer, UINT length, DWORD linkOffset)
{
    size_t at = g_codePos;
    if (linkOffset) {
        if (linkOffset + 4 > g_code.size())
            return 0;
        at = g_code[linkOffset] | g_code[linkOffset + 1] << 8 | g_code[linkOffset + 2] << 16
            | static_cast<size_t>(g_code[linkOffset + 3]) << 24;
    }
    if (at > g_code.size() || g_code.size() - at < length)
        return 0;
    std::memcpy(buffer, g_code.data() + at, length);
    if (!linkOffset)
        g_codePos = at + length;
    return length;
}

UINT CALLBACK SeekCode(LONG distance)
{
    int64_t to = static_cast<int64_t>(g_codePos) + distance;
    if (to < 0)
        return 1;
    g_codePos = static_cast<size_t>(to);
    return 0;
}

void DropAtom(DWORD atom)
{
    if (atom & 0xFFFF)
        GlobalDeleteAtom(static_cast<ATOM>(atom & 0xFFFF));
}

// Loads the code file and runs a bounded number of steps, reading a watch on the way.
void RunCode()
{
    MacInterpBlock block {};
    block.version = MAC_INTERFACE_VERSION;
    block.readCode = ReadCode;
    block.seekCode = SeekCode;
    g_codePos = 0;
    if (MacInterpInit(&block) == 0) {
        uint16_t breakpoints[] = { 2, 5, 0 };
        for (int k = 0; k < MaxSteps; ++k) {
            block.flags = MAC_FLAG_RUN | MAC_FLAG_BREAKPOINTS;
            block.pointer = breakpoints;
            LONG r = MacInterpreter(&block);
            // A loop without statements (only a damaged file holds one) goes on for ever.
            if (r == MAC_RUN_FINISHED || r == MAC_RUN_ENDED || r == MAC_RUN_AGAIN)
                break;
            MacVariablePair pair { "", "X" };
            block.pointer = &pair;
            DropAtom(static_cast<DWORD>(MacInterpVar(&block)));
        }
    }
    DropAtom(block.messageAtom);
    MacInterpQuit(&block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    g_code.assign(data, data + size);
    RunCode();

    g_source = data;
    g_sourceSize = size;
    g_sourcePos = 0;
    g_code.clear();
    g_codePos = 0;
    MacCompileBlock compile { MAC_INTERFACE_VERSION, static_cast<DWORD>(size), ReadSource, CompileMessage,
        WriteCode };
    if (MacCompile(&compile) != 0)
        return 0;
    // A compile keeps nothing of an earlier one: the same text compiles to the same code.
    const std::vector<uint8_t> first = g_code;
    g_sourcePos = 0;
    g_code.clear();
    g_codePos = 0;
    MacCompileBlock again { MAC_INTERFACE_VERSION, static_cast<DWORD>(size), ReadSource, CompileMessage,
        WriteCode };
    if (MacCompile(&again) != 0 || g_code != first)
        __builtin_trap();
    RunCode();
    // The same code with a few of its bytes replaced by bytes of the input.
    const std::vector<uint8_t> compiled = g_code;
    for (size_t k = 0; k + 1 < size && k < 16 && !compiled.empty(); k += 2) {
        g_code = compiled;
        g_code[(data[k] * 131u + k * 7919u) % g_code.size()] = data[k + 1];
        RunCode();
    }
    return 0;
}
