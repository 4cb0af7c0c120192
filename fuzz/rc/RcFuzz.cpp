// Compiles arbitrary script text. Every fault must come back as a ScriptError with a location;
// anything else (a crash, another exception) is a finding, and so is a second compile of the same
// script that emits another table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/rc/Compiler.h"
#include "tools/rc/Emitter.h"

namespace {

void Word(std::string& out, uint32_t w)
{
    out += static_cast<char>(w & 0xFF);
    out += static_cast<char>((w >> 8) & 0xFF);
}

void Dword(std::string& out, uint32_t d)
{
    Word(out, d & 0xFFFF);
    Word(out, d >> 16);
}

// A 1-bit 8 x 8 DIB with its XOR and AND masks (height doubled) when masks is set.
std::string Dib(bool masks)
{
    std::string dib;
    Dword(dib, 40);
    Dword(dib, 8);
    Dword(dib, masks ? 16 : 8);
    Word(dib, 1);
    Word(dib, 1);
    for (int i = 0; i < 6; ++i)
        Dword(dib, 0);
    Dword(dib, 0);
    Dword(dib, 0xFFFFFF);
    dib.append(masks ? 64 : 32, '\x5A');
    return dib;
}

std::string BitmapFile()
{
    std::string dib = Dib(false), file = "BM";
    Dword(file, static_cast<uint32_t>(14 + dib.size()));
    Dword(file, 0);
    Dword(file, 14 + 48);
    return file + dib;
}

std::string IconFile(bool cursor)
{
    std::string dib = Dib(true), file;
    Word(file, 0);
    Word(file, cursor ? 2 : 1);
    Word(file, 1);
    file += "\x08\x08\x02";
    file += '\0';
    Word(file, cursor ? 4 : 1);
    Word(file, cursor ? 4 : 1);
    Dword(file, static_cast<uint32_t>(dib.size()));
    Dword(file, 22);
    return file + dib;
}

rc::MemoryFiles Files()
{
    rc::MemoryFiles files;
    files.Add("/fuzz/ids.h",
        "#pragma once\n#define IDD_MAIN 100\n#define IDC_EDIT (IDD_MAIN + 1)\n#define IDM_OPEN 0x8000\n");
    files.Add("/fuzz/a.bmp", BitmapFile());
    files.Add("/fuzz/a.ico", IconFile(false));
    files.Add("/fuzz/a.cur", IconFile(true));
    files.Add("/fuzz/data.bin", "table data");
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static rc::MemoryFiles files = Files();
    files.Add("/fuzz/script.rc", std::string(reinterpret_cast<const char*>(data), size));
    try {
        rc::CompiledScript compiled = rc::CompileScript(files, "/fuzz/script.rc", { "/fuzz" });
        const std::string table = rc::EmitTable(compiled.resources, "script.rc");
        // A compile keeps nothing of an earlier one: the same script compiles to the same table.
        rc::CompiledScript again = rc::CompileScript(files, "/fuzz/script.rc", { "/fuzz" });
        if (rc::EmitTable(again.resources, "script.rc") != table
            || again.dependencies != compiled.dependencies)
            __builtin_trap();
    } catch (const rc::ScriptError&) {
    }
    return 0;
}
