/*
 * Implements a growable array on top of a vector that may be longer than the array. m_nSize is the
 * logical size and the vector's own size is the room available, with the spare elements kept at
 * T(). The other growing methods go through SetSize, which decides when to enlarge the vector.
 * Code that shrinks the array must reset the elements it drops, because SetSize later hands them
 * out again without a fill.
 */
#include "platform/framework/ArrayStore.h"

#include <algorithm>

#include "platform/framework/CString.h"

namespace framework {

template <typename T> void ArrayStore<T>::SetSize(int nNewSize, int nGrowBy)
{
    // A negative value keeps the earlier step.
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;
    nNewSize = std::max(nNewSize, 0);
    if (nNewSize == 0) {
        // Swapping with an empty vector gives the memory back, which clear would not.
        std::vector<T>().swap(m_data);
    } else if (m_data.empty()) {
        m_data.assign(size_t(nNewSize), T());
    } else if (size_t(nNewSize) <= m_data.size()) {
        // Spare elements are kept zero, so growing into them needs no fill.
        if (nNewSize < m_nSize)
            std::fill(m_data.begin() + nNewSize, m_data.begin() + m_nSize, T());
    } else {
        // Without a set step the array grows by an eighth, within 4 to 1024: 16 elements give 4,
        // 100 give 12 and 20000 give 1024.
        int step = m_nGrowBy ? m_nGrowBy : std::clamp(m_nSize / 8, 4, 1024);
        m_data.resize(size_t(std::max(nNewSize, int(m_data.size()) + step)));
    }
    m_nSize = nNewSize;
}

template <typename T> void ArrayStore<T>::FreeExtra()
{
    m_data.resize(size_t(m_nSize));
    m_data.shrink_to_fit();
}

template <typename T> void ArrayStore<T>::SetAtGrow(int nIndex, const T& newElement)
{
    if (nIndex >= m_nSize)
        SetSize(nIndex + 1);
    m_data[size_t(nIndex)] = newElement;
}

template <typename T> int ArrayStore<T>::Add(const T& newElement)
{
    int nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
}

template <typename T> int ArrayStore<T>::Append(const ArrayStore& src)
{
    int nOldSize = m_nSize;
    // Read before SetSize, since src may be this array and would then report the new size.
    int nSrcSize = src.m_nSize;
    SetSize(m_nSize + nSrcSize);
    std::copy(src.m_data.begin(), src.m_data.begin() + nSrcSize, m_data.begin() + nOldSize);
    return nOldSize;
}

template <typename T> void ArrayStore<T>::Copy(const ArrayStore& src)
{
    if (&src == this)
        return;
    SetSize(src.m_nSize);
    std::copy(src.m_data.begin(), src.m_data.begin() + src.m_nSize, m_data.begin());
}

template <typename T> void ArrayStore<T>::InsertAt(int nIndex, const T& newElement, int nCount)
{
    if (nCount <= 0)
        return;
    if (nIndex >= m_nSize) {
        // An index past the end leaves T() in the gap.
        SetSize(nIndex + nCount);
    } else {
        int nOldSize = m_nSize;
        SetSize(m_nSize + nCount);
        // Moves from the back because the ranges may overlap. Inserting two at index 1 of three
        // elements puts the old 1 and 2 at 3 and 4.
        std::move_backward(
            m_data.begin() + nIndex, m_data.begin() + nOldSize, m_data.begin() + nOldSize + nCount);
    }
    std::fill(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount, newElement);
}

template <typename T> void ArrayStore<T>::InsertAt(int nStartIndex, const ArrayStore* pNewArray)
{
    if (!pNewArray || pNewArray->m_nSize == 0)
        return;
    // Copied first: the source may be this array.
    std::vector<T> inserted(pNewArray->m_data.begin(), pNewArray->m_data.begin() + pNewArray->m_nSize);
    // Opens the gap with the first element as filler, which the copy then overwrites.
    InsertAt(nStartIndex, inserted.front(), int(inserted.size()));
    std::copy(inserted.begin(), inserted.end(), m_data.begin() + nStartIndex);
}

template <typename T> void ArrayStore<T>::RemoveAt(int nIndex, int nCount)
{
    if (nIndex < 0 || nCount <= 0 || nIndex >= m_nSize)
        return;
    // A count that runs past the end removes just what is there.
    nCount = std::min(nCount, m_nSize - nIndex);
    std::move(m_data.begin() + nIndex + nCount, m_data.begin() + m_nSize, m_data.begin() + nIndex);
    m_nSize -= nCount;
    // The vector keeps its length, so the vacated tail is reset to hold the rule for spare
    // elements.
    std::fill(m_data.begin() + m_nSize, m_data.begin() + m_nSize + nCount, T());
}

// The method bodies are in this source, so another element type needs its own line here to link.
template class ArrayStore<CObject*>;
template class ArrayStore<void*>;
template class ArrayStore<DWORD>;
template class ArrayStore<WORD>;
template class ArrayStore<BYTE>;
template class ArrayStore<CString>;

} // namespace framework
