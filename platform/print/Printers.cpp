/*
 * Answers the spooler-style calls from the list that platform::Printers, FindPrinter and
 * DefaultPrinterName give. Each sized query adds up its strings first, reports the bytes needed,
 * and fills the caller's buffer only when records and strings both fit, so a caller can ask once
 * with no buffer and again with one. An opened printer is a copy of its facts, filed under a
 * made-up handle in one process-wide map behind one mutex; driver queries read that copy, and
 * closing removes it.
 */
#include "platform/print/Printers.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/print/PrinterList.h"

namespace {

// Guards both the map of open printers and the handle counter in OpenPrinter. OpenPrinters hands
// out a bare reference, so take this lock before touching it.
std::mutex& OpenMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Open printers by handle.
std::map<HANDLE, platform::PrinterFacts>& OpenPrinters()
{
    static std::map<HANDLE, platform::PrinterFacts> open;
    return open;
}

// Lays records out from the buffer's start and their strings from its end, as the spooler does.
class Packer {
public:
    // Call Add for each string first, check Fits, then Put the same strings: Put does no bounds
    // check of its own and relies on the total that Add built.
    Packer(LPBYTE buffer, DWORD size, size_t records, size_t recordSize)
        : m_buffer(buffer)
        , m_size(size)
        , m_fixed(records * recordSize)
        , m_end(size)
    {
    }
    // Counts the string's bytes; stores it when everything fits.
    void Add(const std::string& text) { m_strings += text.size() + 1; }
    size_t Needed() const { return m_fixed + m_strings; }
    bool Fits() const { return m_buffer && Needed() <= m_size; }
    LPSTR Put(const std::string& text)
    {
        // Strings grow downwards from the buffer's end, so the first one put lies last: in a
        // 100-byte buffer a 12-character name takes bytes 87 to 99, its zero included.
        m_end -= text.size() + 1;
        auto* at = reinterpret_cast<char*>(m_buffer + m_end);
        memcpy(at, text.c_str(), text.size() + 1);
        return at;
    }

private:
    LPBYTE m_buffer;
    size_t m_size;
    size_t m_fixed;
    size_t m_strings = 0;
    size_t m_end;
};

bool SizeFailure(size_t needed, LPDWORD neededOut)
{
    if (neededOut)
        *neededOut = DWORD(needed);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
}

} // namespace

BOOL EnumPrinters(
    DWORD flags, LPSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned)
{
    if (returned)
        *returned = 0;
    if (level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    std::vector<platform::PrinterFacts> list = platform::Printers();
    if (flags & PRINTER_ENUM_DEFAULT)
        std::erase_if(list, [](const platform::PrinterFacts& p) { return !p.isDefault; });
    else if (!(flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS)))
        list.clear();
    Packer packer(buffer, size, list.size(), sizeof(PRINTER_INFO_2));
    for (const auto& p : list) {
        // The seven strings counted per record must match the seven Put calls below; the two fixed
        // ones add 9 and 4 bytes for each printer.
        for (const std::string* s : std::initializer_list<const std::string*> {
                 &p.name, &p.port, &p.driverName, &p.comment, &p.location })
            packer.Add(*s);
        packer.Add("winprint");
        packer.Add("RAW");
    }
    if (needed)
        *needed = DWORD(packer.Needed());
    // An empty list succeeds even without a buffer, since there is nothing to write and *returned
    // is already 0.
    if (!packer.Fits())
        return list.empty() ? TRUE : SizeFailure(packer.Needed(), needed);
    auto* info = reinterpret_cast<PRINTER_INFO_2*>(buffer);
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& p = list[i];
        PRINTER_INFO_2& r = info[i];
        // Leaves the fields that get no value here, such as pShareName and pDevMode, null or zero.
        r = PRINTER_INFO_2 {};
        r.pPrinterName = packer.Put(p.name);
        r.pPortName = packer.Put(p.port);
        r.pDriverName = packer.Put(p.driverName);
        r.pComment = packer.Put(p.comment);
        r.pLocation = packer.Put(p.location);
        r.pPrintProcessor = packer.Put("winprint");
        r.pDatatype = packer.Put("RAW");
        r.Attributes = PRINTER_ATTRIBUTE_LOCAL | (p.isDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0);
        r.Priority = r.DefaultPriority = 1;
    }
    if (returned)
        *returned = DWORD(list.size());
    return TRUE;
}

BOOL OpenPrinter(LPSTR printerName, HANDLE* printer, void*)
{
    if (!printer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *printer = nullptr;
    auto facts = printerName ? platform::FindPrinter(printerName) : std::nullopt;
    if (!facts) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    std::lock_guard lock(OpenMutex());
    static uintptr_t next = 0x5000;
    // The counter steps by 4 before use, so handles run 0x5004, 0x5008 and so on; a closed
    // handle's number is not reused.
    HANDLE handle = reinterpret_cast<HANDLE>(next += 4);
    OpenPrinters()[handle] = std::move(*facts);
    *printer = handle;
    return TRUE;
}

BOOL ClosePrinter(HANDLE printer)
{
    std::lock_guard lock(OpenMutex());
    if (!OpenPrinters().erase(printer)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL GetPrinterDriver(HANDLE printer, LPSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    platform::PrinterFacts p;
    {
        std::lock_guard lock(OpenMutex());
        auto it = OpenPrinters().find(printer);
        if (it == OpenPrinters().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // A copy, so the lock is held only for the lookup and a ClosePrinter on another thread
        // can't take the facts away while they are packed.
        p = it->second;
    }
    if (level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    const std::string environment = "Linux x86-64";
    Packer packer(buffer, size, 1, sizeof(DRIVER_INFO_2));
    // driverPath is counted three times because the driver, data and config fields each get their
    // own copy of it.
    for (const std::string* s : std::initializer_list<const std::string*> {
             &p.driverName, &environment, &p.driverPath, &p.driverPath, &p.driverPath })
        packer.Add(*s);
    if (needed)
        *needed = DWORD(packer.Needed());
    if (!packer.Fits())
        return SizeFailure(packer.Needed(), needed);
    auto* info = reinterpret_cast<DRIVER_INFO_2*>(buffer);
    info->cVersion = 3;
    info->pName = packer.Put(p.driverName);
    info->pEnvironment = packer.Put(environment);
    info->pDriverPath = packer.Put(p.driverPath);
    info->pDataFile = packer.Put(p.driverPath);
    info->pConfigFile = packer.Put(p.driverPath);
    return TRUE;
}

BOOL GetDefaultPrinter(LPSTR buffer, LPDWORD size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name = platform::DefaultPrinterName();
    DWORD wanted = DWORD(name.size() + 1);
    // "Print to PDF" has 12 characters, so a size of 3 fails and comes back as 13.
    if (!buffer || *size < wanted) {
        *size = wanted;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(buffer, name.c_str(), wanted);
    *size = wanted;
    return TRUE;
}
