// A qvb loop of arithmetic and string statements run through MacInterpreter, one call per
// statement as the editor runs it, against the same loop in python3 and in Lua 5.4 timed in the
// same run. Every side counts the processor time of its fastest run. Counters: nanoseconds per
// loop round, and the ratios to python3 and to Lua (below 1 is faster).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "suite/scriptengine/plmscp.h"

namespace {

// Times one loop in three interpreters and reports how they compare. CompileLoop feeds the source
// to MacCompile through callbacks that gather the compiled bytes in g_code, and the benchmark then
// lets MacInterpreter read those bytes back through ReadCode and SeekCode. The callbacks get no
// context pointer, so the source, the code and both positions are globals that must be reset
// before a compile or a run. Rounds divides the measured time, so it has to equal the loop count
// written inside the three scripts.
constexpr int Rounds = 200000;

// Mod binds tighter than the plus sign, so the character codes stay within 65 to 90. Round 1
// appends code 66, a B, and after round 20 the string holds B to U. From then on a round builds 21
// characters and cuts off the last, so the string work keeps the same size to the end.
const char* const Loop = "Sub Main\r\n"
                         "    Dim i As Long, total As Long, x As Double, s As String\r\n"
                         "    For i = 1 To 200000\r\n"
                         "        total = total + i Mod 7\r\n"
                         "        x = x + i / 3\r\n"
                         "        s = Left$(s & Chr$(65 + i Mod 26), 20)\r\n"
                         "    Next\r\n"
                         "End Sub\r\n";

// The end of range is exclusive, so 200001 gives the same 200000 rounds. The clock is read around
// main alone, which keeps the start-up of python3 out of the figure.
const char* const PythonLoop = "import time\n"
                               "def main():\n"
                               "    total = 0; x = 0.0; s = ''\n"
                               "    for i in range(1, 200001):\n"
                               "        total = total + i % 7\n"
                               "        x = x + i / 3\n"
                               "        s = (s + chr(65 + i % 26))[:20]\n"
                               "best = None\n"
                               "for k in range(5):\n"
                               "    start = time.process_time()\n"
                               "    main()\n"
                               "    t = time.process_time() - start\n"
                               "    best = t if best is None or t < best else best\n"
                               "print(best)\n";

// os.clock counts processor time, like process_time in the Python script, so the figures can be
// compared. A change to the work in one loop must be made in the other two as well.
const char* const LuaLoop = "local function main()\n"
                            "    local total, x, s = 0, 0.0, ''\n"
                            "    for i = 1, 200000 do\n"
                            "        total = total + i % 7\n"
                            "        x = x + i / 3\n"
                            "        s = string.sub(s .. string.char(65 + i % 26), 1, 20)\n"
                            "    end\n"
                            "end\n"
                            "local best\n"
                            "for k = 1, 5 do\n"
                            "    local start = os.clock()\n"
                            "    main()\n"
                            "    local t = os.clock() - start\n"
                            "    if not best or t < best then best = t end\n"
                            "end\n"
                            "print(best)\n";

std::string g_source;
size_t g_sourcePos = 0;
std::vector<uint8_t> g_code;
size_t g_codePos = 0;

// Hands out the next piece of the source, at most size bytes, and moves g_sourcePos past it. Once
// the source is used up it copies nothing and returns 0.
UINT CALLBACK ReadSource(LPSTR buffer, UINT size)
{
    size_t n = std::min<size_t>(size, g_source.size() - g_sourcePos);
    std::memcpy(buffer, g_source.data() + g_sourcePos, n);
    g_sourcePos += n;
    return static_cast<UINT>(n);
}

UINT CALLBACK CompileMessage(LPCSTR text)
{
    std::fputs(text, stderr);
    return 0;
}

// Appends a block of compiled bytes to g_code. A nonzero patchOffset names four bytes written
// earlier that receive the block's start, low byte first: a block starting at 300 with patchOffset
// 40 stores 2C 01 00 00 at 40 to 43. Zero means there is nothing to patch.
UINT CALLBACK WriteCode(LPCVOID buffer, UINT length, DWORD patchOffset)
{
    size_t start = g_code.size();
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    g_code.insert(g_code.end(), bytes, bytes + length);
    if (patchOffset)
        for (int k = 0; k < 4; ++k)
            g_code[patchOffset + k] = static_cast<uint8_t>(start >> (8 * k));
    return 0;
}

// Delivers the whole length or nothing: with fewer bytes left it returns 0 and leaves the position
// where it was.
UINT CALLBACK ReadCode(LPVOID buffer, UINT length, DWORD)
{
    if (g_code.size() - g_codePos < length)
        return 0;
    std::memcpy(buffer, g_code.data() + g_codePos, length);
    g_codePos += length;
    return length;
}

UINT CALLBACK SeekCode(LONG distance)
{
    // The distance is relative and may be negative. The cast wraps modulo the size of size_t and
    // the addition wraps back, so from 100 a distance of -20 gives 80.
    g_codePos += static_cast<size_t>(distance);
    return 0;
}

bool CompileLoop()
{
    g_source = Loop;
    g_sourcePos = 0;
    g_code.clear();
    MacCompileBlock block { MAC_INTERFACE_VERSION, static_cast<DWORD>(g_source.size()), ReadSource,
        CompileMessage, WriteCode };
    return MacCompile(&block) == 0;
}

// Processor time of this process, which leaves out the python3 and lua5.4 children as well as time
// spent waiting.
double CpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The fastest of five runs of a loop in another interpreter, in seconds, as the script prints it;
// 0 when the interpreter cannot run it.
double InterpreterSeconds(const char* interpreter, const char* file, const char* script)
{
    FILE* out = std::fopen(file, "w");
    if (!out)
        return 0;
    std::fputs(script, out);
    std::fclose(out);
    std::string command = std::string(interpreter) + " " + file + " 2>/dev/null";
    FILE* result = popen(command.c_str(), "r");
    double seconds = 0;
    if (result) {
        if (std::fscanf(result, "%lf", &seconds) != 1)
            seconds = 0;
        // pclose waits for the child to end, so the script file is still there for as long as the
        // interpreter may read it.
        pclose(result);
    }
    std::remove(file);
    return seconds;
}

void BM_ArithmeticAndStringLoop(benchmark::State& state)
{
    if (!CompileLoop()) {
        state.SkipWithError("the loop did not compile");
        return;
    }
    double python = InterpreterSeconds("python3", "bench_scriptengine_loop.py", PythonLoop);
    double lua = InterpreterSeconds("lua5.4", "bench_scriptengine_loop.lua", LuaLoop);
    // Larger than a real run could take, so the first run replaces it in the minimum.
    double seconds = 1e9;
    for (auto _ : state) {
        MacInterpBlock block {};
        block.version = MAC_INTERFACE_VERSION;
        block.readCode = ReadCode;
        block.seekCode = SeekCode;
        g_codePos = 0;
        // The clock starts before MacInterpInit and stops before MacInterpQuit, so our side pays
        // for its initialization but not for its clean-up.
        double start = CpuSeconds();
        if (MacInterpInit(&block) != 0) {
            state.SkipWithError("the loop did not start");
            return;
        }
        LONG r;
        do {
            // Set again before each call, so the request to run does not depend on what the
            // previous call left in flags.
            block.flags = MAC_FLAG_RUN;
            r = MacInterpreter(&block);
        } while (r != MAC_RUN_FINISHED && r != MAC_RUN_ENDED);
        seconds = std::min(seconds, CpuSeconds() - start);
        MacInterpQuit(&block);
        if (r != MAC_RUN_FINISHED)
            state.SkipWithError("the loop failed");
    }
    // Seconds for the fastest run, spread over the rounds: 0.02 s over 200000 rounds is 100 ns per
    // round.
    state.counters["ns_per_round"] = seconds * 1e9 / Rounds;
    // A side that could not run gives no ratio, which the table reports as missing.
    if (python > 0)
        state.counters["vs_python3"] = seconds / python;
    if (lua > 0)
        state.counters["vs_lua"] = seconds / lua;
}
BENCHMARK(BM_ArithmeticAndStringLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
