// The toolbar configuration reader: any bytes are taken whole or refused whole, and a file taken
// writes back into one that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/HexInput.h"
#include "uiframework/BarsCfgFormat.h"

static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

static void Decode(std::string_view bytes, std::string_view product, std::string_view version)
{
    BarsCfgContents read = DecodeBarsCfg(bytes, product, version);
    if (read.status != BarsCfgStatus::Ok) {
        Check(read.bars.empty());
        return;
    }
    std::string written = EncodeBarsCfg(product, version, read.bars);
    BarsCfgContents again = DecodeBarsCfg(written, product, version);
    Check(again.status == BarsCfgStatus::Ok && again.bars == read.bars);
    Check(EncodeBarsCfg(product, version, again.bars) == written);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> input = FuzzInputBytes(data, size);
    std::string_view bytes(reinterpret_cast<const char*>(input.data()), input.size());
    Decode(bytes, "Tovik Lavrin", "6.00");
    // With the stamp the file itself carries (short strings), so that the body is reached.
    size_t at = 0;
    std::string_view names[2];
    for (std::string_view& name : names) {
        if (at >= bytes.size() || uint8_t(bytes[at]) == 0xFF || at + 1 + uint8_t(bytes[at]) > bytes.size())
            return 0;
        name = bytes.substr(at + 1, uint8_t(bytes[at]));
        at += 1 + name.size();
    }
    Decode(bytes, names[0], names[1]);
    return 0;
}
