// The resource table of a module, as the resource compiler (tools/rc) writes it into a generated
// source file linked into the executable or shared object. The table's static registrar enters it
// for the module that holds it, so FindResource(instance, ...) finds it; a shared object's table
// leaves again when the object is unloaded.
#pragma once

#include <cstddef>

#include "platform/base/WinTypes.h"

namespace platform {

// A resource type or name: a 16-bit number (name null) or an upper-cased code page 1252 name.
struct ResourceId {
    const char* name;
    WORD number;
};

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    const unsigned char* data; // 8-byte aligned, read-only
    DWORD size;
};

struct ResourceTable {
    const ResourceEntry* entries;
    size_t count;
};

class ResourceTableRegistrar {
public:
    explicit ResourceTableRegistrar(const ResourceTable& table);
    ~ResourceTableRegistrar();
    ResourceTableRegistrar(const ResourceTableRegistrar&) = delete;
    ResourceTableRegistrar& operator=(const ResourceTableRegistrar&) = delete;

private:
    const ResourceTable& m_table;
};

} // namespace platform
