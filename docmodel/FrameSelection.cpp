/*
 * Translates between positions in a selection and cel numbers, for a run with both ends included
 * or for an explicit list. In both forms -1 means outside the selection. The lookups do not know
 * how many cels exist, so Fit has to bring the selection within the cel list when that list gets
 * shorter. The base class answers 0 and clones to null; the two derived classes hold the real
 * selections.
 */
#include "docmodel/FrameSelection.h"

#include <algorithm>

#include "docmodel/ObjectList.h"
#include "modelcore/ModelArithmetic.h"

IMPLEMENT_SERIAL(FrameSelection, ChangeNotifier, 1)
IMPLEMENT_SERIAL(FrameRange, FrameSelection, 1)
IMPLEMENT_SERIAL(FrameList, FrameSelection, 1)

FrameSelection::FrameSelection(const FrameSelection& other)
    : ChangeNotifier(other)
{
}

LONG FrameSelection::Count() const
{
    return 0;
}

LONG FrameSelection::CelAt(LONG) const
{
    return 0;
}

LONG FrameSelection::IndexOf(LONG) const
{
    return 0;
}

void FrameSelection::Fit(const ObjectList&) { }

FrameSelection* FrameSelection::Clone() const
{
    return nullptr;
}

void FrameSelection::Serialize(CArchive& ar)
{
    SerializeBase(ar);
}

FrameRange::FrameRange()
    : FrameRange(0, 0, TRUE)
{
}

FrameRange::FrameRange(LONG first, LONG last, BOOL followEnd)
    : m_nFirst(first)
    , m_nLast(last)
    , m_bFollowEnd(followEnd)
{
}

FrameRange::FrameRange(const FrameRange& other)
    : FrameSelection(other)
    , m_nFirst(other.m_nFirst)
    , m_nLast(other.m_nLast)
    , m_bFollowEnd(other.m_bFollowEnd)
{
}

LONG FrameRange::Count() const
{
    // Cels 2 to 5 count as 5 - 2 + 1 = 4. The sum is done in 64 bits because the distance between
    // two LONGs may not fit in one.
    return ClampToLong(static_cast<long long>(m_nLast) - m_nFirst + 1);
}

LONG FrameRange::CelAt(LONG index) const
{
    // For cels 2 to 5 the last valid index is 3, which gives cel 5; index 4 gives -1.
    if (index < 0 || index > static_cast<long long>(m_nLast) - m_nFirst)
        return -1;
    return LONG(m_nFirst + static_cast<long long>(index));
}

LONG FrameRange::IndexOf(LONG cel) const
{
    if (cel < m_nFirst || cel > m_nLast)
        return -1;
    return ClampToLong(static_cast<long long>(cel) - m_nFirst);
}

void FrameRange::Fit(const ObjectList& cels)
{
    LONG count = cels.GetCount();
    // With 10 cels, a run that follows the end gets 9 as its last cel even if it was 4. Any other
    // run keeps 4, and is cut to 9 only from 10 upwards.
    if (m_bFollowEnd || m_nLast >= count)
        m_nLast = count - 1;
    if (m_nFirst >= count)
        m_nFirst = count - 1;
}

FrameSelection* FrameRange::Clone() const
{
    return new FrameRange(*this);
}

void FrameRange::Serialize(CArchive& ar)
{
    FrameSelection::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nFirst << m_nLast << m_bFollowEnd;
    else
        ar >> m_nFirst >> m_nLast >> m_bFollowEnd;
}

FrameList::FrameList(std::vector<LONG> cels)
    : m_cels(std::move(cels))
{
}

FrameList::FrameList(const FrameList& other)
    : FrameSelection(other)
    , m_cels(other.m_cels)
{
}

LONG FrameList::Count() const
{
    return LONG(m_cels.size());
}

LONG FrameList::CelAt(LONG index) const
{
    if (index < 0 || size_t(index) >= m_cels.size())
        return -1;
    return m_cels[size_t(index)];
}

LONG FrameList::IndexOf(LONG cel) const
{
    // A cel listed twice is found at its first place: in 4, 7, 4 the answer for cel 4 is 0, though
    // index 2 holds it too.
    auto found = std::find(m_cels.begin(), m_cels.end(), cel);
    return found == m_cels.end() ? -1 : LONG(found - m_cels.begin());
}

void FrameList::Fit(const ObjectList& cels)
{
    LONG last = cels.GetCount() - 1;
    // Entries are lowered, not removed, so the length stays: with 5 cels the list 1, 8, 9 becomes
    // 1, 4, 4.
    for (LONG& cel : m_cels)
        cel = std::min(cel, last);
}

FrameSelection* FrameList::Clone() const
{
    return new FrameList(*this);
}

void FrameList::Serialize(CArchive& ar)
{
    FrameSelection::Serialize(ar);
    CDWordArray words;
    if (ar.IsStoring()) {
        // Sized before the copy, which writes straight into the array's storage.
        words.SetSize(int(m_cels.size()));
        std::copy(m_cels.begin(), m_cels.end(), words.GetData());
        words.Serialize(ar);
        return;
    }
    words.Serialize(ar);
    // Replaces whatever the list held before the load.
    m_cels.assign(words.GetData(), words.GetData() + words.GetSize());
}
