// Dialog templates from outside input: the reader refuses a template that runs past its block,
// and one it accepts creates its dialog (kept hidden) from a block whose size bounds every read.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/HexInput.h"
#include "platform/user/DialogTemplate.h"
#include "platform/win32.h"

namespace {

INT_PTR CALLBACK AcceptEverything(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

void ClearVisible(std::vector<uint8_t>& bytes, bool extended)
{
    size_t styleAt = extended ? 12 : 0;
    bytes[styleAt + 3] &= uint8_t(~(WS_VISIBLE >> 24));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> input = FuzzInputBytes(data, size);
    auto parsed = platform::ReadDialogTemplate(input.data(), input.size());
    if (!parsed)
        return 0;
    for (auto& item : parsed->items)
        if (item.className.empty())
            std::abort();
    if (parsed->items.size() > 64)
        return 0;
    ClearVisible(input, parsed->extended);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, input.size());
    if (!block)
        return 0;
    void* memory = GlobalLock(block);
    std::memcpy(memory, input.data(), input.size());
    HWND dialog = CreateDialogIndirectParam(
        nullptr, static_cast<LPCDLGTEMPLATE>(memory), nullptr, AcceptEverything, 0);
    if (dialog)
        DestroyWindow(dialog);
    GlobalUnlock(block);
    GlobalFree(block);
    return 0;
}
