/*
 * Builds the element tree from a parsed directory, searches it for open elements and takes it
 * apart again. All three walks use their own stack of pending nodes, so a deeply nested file
 * cannot exhaust the call stack. LoadTree hands out a root only when the whole directory is sound
 * and otherwise dismantles its partial tree with RevertTree.
 */
#include "platform/storage/Element.h"

#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/ClockInternal.h"
#include "platform/storage/StorageTypes.h"

namespace platform::cfb {

std::shared_ptr<Element> Element::NewStorage(std::u16string name)
{
    auto element = std::make_shared<Element>();
    element->name = std::move(name);
    element->isStorage = true;
    element->ctime = element->mtime = CurrentFileTime();
    return element;
}

// Streams keep zero times; only storages are stamped.
std::shared_ptr<Element> Element::NewStream(std::u16string name)
{
    auto element = std::make_shared<Element>();
    element->name = std::move(name);
    return element;
}

bool Element::InUse() const
{
    std::vector<const Element*> pending { this };
    while (!pending.empty()) {
        const Element* element = pending.back();
        pending.pop_back();
        if (element->openCount > 0)
            return true;
        for (const auto& [childName, child] : element->children)
            pending.push_back(child.get());
    }
    return false;
}

HRESULT LoadTree(const std::shared_ptr<CompoundFileReader>& reader, std::shared_ptr<Element>& root)
{
    const std::vector<DirEntry>& entries = reader->Entries();
    std::vector<bool> reached(entries.size(), false);
    // Entry 0 is the root storage; marking it makes any link back to it count as corrupt.
    reached[0] = true;
    auto top = Element::NewStorage(u"Root Entry");
    top->clsid = entries[0].clsid;
    top->stateBits = entries[0].stateBits;
    top->ctime = entries[0].ctime;
    top->mtime = entries[0].mtime;

    // A directory entry still to visit and the storage whose children it belongs to.
    struct Pending {
        Element* storage;
        uint32_t node;
    };
    std::vector<Pending> pending { { top.get(), entries[0].child } };
    HRESULT result = S_OK;
    while (!pending.empty() && SUCCEEDED(result)) {
        Pending item = pending.back();
        pending.pop_back();
        if (item.node == NoStream)
            continue;
        // The range test must come first, as it guards both lookups. An entry reached twice means
        // a loop or a shared entry: if entry 5 names itself as right sibling, its second visit
        // ends here.
        if (item.node >= entries.size() || reached[item.node] || !reader->EntryValid(item.node)) {
            result = STG_E_DOCFILECORRUPT;
            break;
        }
        reached[item.node] = true;
        const DirEntry& entry = entries[item.node];
        std::shared_ptr<Element> element;
        if (entry.type == EntryType::Storage) {
            element = Element::NewStorage(entry.name);
            element->clsid = entry.clsid;
            element->stateBits = entry.stateBits;
            element->ctime = entry.ctime;
            element->mtime = entry.mtime;
            // The child link opens a new sibling tree under this element, while left and right
            // stay in the same storage.
            pending.push_back({ element.get(), entry.child });
        } else if (entry.type == EntryType::Stream) {
            element = Element::NewStream(entry.name);
            element->data = StreamData(reader, entry);
        } else {
            result = STG_E_DOCFILECORRUPT;
            break;
        }
        // emplace fails when the storage already holds a name that NameLess ranks as equal.
        if (entry.name.empty() || !item.storage->children.emplace(entry.name, element).second) {
            result = STG_E_DOCFILECORRUPT;
            break;
        }
        pending.push_back({ item.storage, entry.left });
        pending.push_back({ item.storage, entry.right });
    }
    if (FAILED(result)) {
        RevertTree(top);
        return result;
    }
    root = std::move(top);
    return S_OK;
}

void RevertTree(const std::shared_ptr<Element>& root)
{
    std::vector<std::shared_ptr<Element>> pending { root };
    while (!pending.empty()) {
        std::shared_ptr<Element> element = std::move(pending.back());
        pending.pop_back();
        element->reverted = true;
        element->data = StreamData();
        // Children move to the stack before their parent goes, so no destructor runs down a chain
        // of descendants. An element someone still holds stays alive, marked reverted and empty.
        for (auto& [name, child] : element->children)
            pending.push_back(std::move(child));
        element->children.clear();
    }
}

FILETIME CurrentFileTime()
{
    // 100-nanosecond intervals since 1601-01-01.
    uint64_t ticks = uint64_t(platform::Clock().UnixMilliseconds() + 11644473600000LL) * 10000u;
    return { DWORD(ticks), DWORD(ticks >> 32) };
}

} // namespace platform::cfb
