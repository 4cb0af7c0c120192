/*
 * Puts the ids an item was read with back into its newly stored bytes, so that both forms can be
 * compared byte for byte. WithStoredIds walks the loaded objects with a stack of pending pointers
 * and lets Replace patch the bytes for each one.
 */
#include "StoredIds.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "docmodel/ImageRefItem.h"
#include "docmodel/ItemGroup.h"
#include "docmodel/ItemSelection.h"

namespace model_test {

namespace {

    Bytes LittleEndian(LONG value)
    {
        Bytes bytes;
        AppendLong(bytes, value);
        return bytes;
    }

    // Where bytes hold the new id and the original the stored one at the same place.
    void Replace(Bytes& bytes, const Bytes& original, LONG id, LONG storedId)
    {
        Bytes now = LittleEndian(id);
        Bytes before = LittleEndian(storedId);
        // Ids are found by value, at any offset. With id 9 and stored id 4, bytes 09 00 00 00
        // change only where the original has 04 00 00 00 at the same offset.
        for (size_t at = 0; at + 4 <= std::min(bytes.size(), original.size()); ++at) {
            if (std::equal(now.begin(), now.end(), bytes.begin() + at)
                && std::equal(before.begin(), before.end(), original.begin() + at))
                std::copy(before.begin(), before.end(), bytes.begin() + at);
        }
    }

} // namespace

Bytes WithStoredIds(Bytes bytes, const Bytes& original, TimelineItem* loaded)
{
    std::vector<DocumentObject*> pending { loaded };
    std::unordered_set<DocumentObject*> seen;
    while (!pending.empty()) {
        DocumentObject* object = pending.back();
        pending.pop_back();
        // Skips null references and objects already visited, so shared or circular references
        // cannot keep the walk going.
        if (!object || !seen.insert(object).second)
            continue;
        Replace(bytes, original, object->GetId(), object->GetStoredId());
        if (auto* reference = dynamic_cast<ImageRefItem*>(object))
            pending.push_back(reference->GetReference());
        if (auto* group = dynamic_cast<ItemGroup*>(object)) {
            pending.push_back(group->GetSelection());
            for (int i = 0; i < group->GetChildCount(); ++i)
                pending.push_back(group->ChildAt(i));
        }
    }
    return bytes;
}

} // namespace model_test
