// The strings of a list box or combo box, the data word kept with each, and the selection.
#pragma once

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace platform {

class ItemList {
public:
    explicit ItemList(bool sorted)
        : m_sorted(sorted)
    {
    }

    int Count() const { return int(m_items.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    bool Sorted() const { return m_sorted; }
    const std::string& Text(int index) const { return m_items[size_t(index)]; }
    ULONG_PTR Data(int index) const { return m_data[size_t(index)]; }
    void SetData(int index, ULONG_PTR data) { m_data[size_t(index)] = data; }
    // At the end, or before the first string that sorts after it; answers the index. The
    // selection stays on its string.
    int Add(const std::string& text);
    // At a place the caller chose (the end for -1); answers the index.
    int Insert(int index, const std::string& text, ULONG_PTR data);
    void Clear();
    // Removes the string; the selection stays on its string, or is cleared with it.
    void Remove(int index);
    // The first string after start (-1: from the top) that begins with text, or equals it when
    // exact, ignoring case; the search wraps round and ends at start. -1 when none matches.
    int Find(int start, const std::string& text, bool exact) const;

    int Selected() const { return m_selected; }
    // An index outside the list clears the selection.
    void Select(int index) { m_selected = Valid(index) ? index : -1; }

private:
    bool m_sorted;
    std::vector<std::string> m_items;
    std::vector<ULONG_PTR> m_data;
    int m_selected = -1;
};

} // namespace platform
