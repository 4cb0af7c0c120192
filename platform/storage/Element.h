// The in-memory tree of storages and streams that an open compound file works on.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/storage/CfbName.h"
#include "platform/storage/StreamData.h"

namespace platform::cfb {

struct Element;
using ElementMap = std::map<std::u16string, std::shared_ptr<Element>, NameLess>;

struct Element {
    std::u16string name;
    bool isStorage = false;
    GUID clsid {};
    uint32_t stateBits = 0;
    FILETIME ctime {};
    FILETIME mtime {};
    ElementMap children; // storages only, in the format's name order
    StreamData data; // streams only
    int openCount = 0; // open stream or storage objects on this element
    bool reverted = false;

    static std::shared_ptr<Element> NewStorage(std::u16string name);
    static std::shared_ptr<Element> NewStream(std::u16string name);
    // True when this element or one below it is open.
    bool InUse() const;
};

// Builds the tree from a parsed file's directory; STG_E_DOCFILECORRUPT for a directory whose
// trees loop, share entries, name an entry twice or reach unused or malformed entries.
HRESULT LoadTree(const std::shared_ptr<CompoundFileReader>& reader, std::shared_ptr<Element>& root);

// Marks the element and everything below it reverted and frees their contents, without recursion.
void RevertTree(const std::shared_ptr<Element>& root);

// The current time as the format stores it.
FILETIME CurrentFileTime();

} // namespace platform::cfb
