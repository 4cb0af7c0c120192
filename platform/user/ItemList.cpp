/*
 * Keeps strings and their data words in two parallel vectors, with a selection index that follows
 * its string. Every insertion goes through Insert, which, like Remove, changes both vectors and
 * adjusts the selection.
 */
#include "platform/user/ItemList.h"

#include <strings.h>

namespace platform {

int ItemList::Add(const std::string& text)
{
    size_t at = m_items.size();
    if (m_sorted) {
        at = 0;
        // Passing over equal strings puts a new one after them: "b" added to "a", "B", "c" lands
        // at 2.
        while (at < m_items.size() && strcasecmp(m_items[at].c_str(), text.c_str()) <= 0)
            ++at;
    }
    return Insert(int(at), text, 0);
}

int ItemList::Insert(int index, const std::string& text, ULONG_PTR data)
{
    // A negative index, or one past the end, appends. Sorting is not applied here.
    size_t at = index < 0 || index > Count() ? m_items.size() : size_t(index);
    m_items.insert(m_items.begin() + long(at), text);
    m_data.insert(m_data.begin() + long(at), data);
    if (m_selected >= int(at))
        ++m_selected;
    return int(at);
}

void ItemList::Clear()
{
    m_items.clear();
    m_data.clear();
    m_selected = -1;
}

int ItemList::Find(int start, const std::string& text, bool exact) const
{
    int count = Count();
    if (!Valid(start))
        start = -1;
    // From start 1 of 3 items the order is 2, 0, 1, so start itself is tried last. With -1 it is
    // 0, 1, 2. An empty list skips the loop, and with it the division by zero.
    for (int n = 1; n <= count; ++n) {
        int i = (start + n) % count;
        const std::string& item = m_items[size_t(i)];
        bool match = exact ? strcasecmp(item.c_str(), text.c_str()) == 0
                           : strncasecmp(item.c_str(), text.c_str(), text.size()) == 0;
        if (match)
            return i;
    }
    return -1;
}

void ItemList::Remove(int index)
{
    if (!Valid(index))
        return;
    m_items.erase(m_items.begin() + index);
    m_data.erase(m_data.begin() + index);
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
}

} // namespace platform
