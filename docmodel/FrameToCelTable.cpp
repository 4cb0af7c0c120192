/*
 * Flattens a cel group's segments into one cel number per frame, and does so lazily. Appending a
 * segment or marking the table dirty only sets a flag; the next lookup goes through HasCels, which
 * rebuilds the list before it is read. An explicit table skips this, because its list is the
 * content itself and is copied and stored along with the segments.
 */
#include "docmodel/FrameToCelTable.h"

#include <algorithm>

#include "docmodel/LoadedObjects.h"
#include "modelcore/ModelArithmetic.h"

IMPLEMENT_SERIAL(FrameToCelTable, ChangeNotifier, 1)

FrameToCelTable::FrameToCelTable(const FrameToCelTable& other)
    : ChangeNotifier(other)
    , m_bExplicit(other.m_bExplicit)
    , m_bDirty(other.m_bDirty)
{
    // The table owns its segments through unique_ptr, so a copy needs segments of its own.
    for (const auto& segment : other.m_segments)
        m_segments.push_back(std::make_unique<SequenceSegment>(*segment));
    if (m_bExplicit)
        m_cels = other.m_cels;
    else
        m_bDirty = TRUE;
}

FrameToCelTable::~FrameToCelTable() = default;

LONG FrameToCelTable::CelAtFrame(LONG frame)
{
    // Must come before the size is read: HasCels does the pending rebuild, and an empty list would
    // make last -1, an invalid upper limit for the clamp.
    if (!HasCels())
        return -1;
    LONG last = LONG(m_cels.size()) - 1;
    return m_cels[size_t(std::clamp<LONG>(frame, 0, last))];
}

BOOL FrameToCelTable::HasCels()
{
    if (m_bDirty)
        Rebuild();
    return !m_cels.empty();
}

void FrameToCelTable::Rebuild()
{
    if (m_bExplicit)
        return;
    m_cels.clear();
    // Carries the last cel of the preceding segments into CelAtStep; -1 tells the first segment
    // that nothing was played before it.
    LONG previous = -1;
    for (const auto& segment : m_segments) {
        LONG frames = segment->GetDuration().GetFrames();
        // Caps the whole table at MaxFrameTableLength: a segment that crosses the limit is cut
        // off, and later ones find no room and add nothing.
        LONG room = MaxFrameTableLength - LONG(m_cels.size());
        for (LONG step = 0; step < std::min(frames, room); ++step)
            m_cels.push_back(segment->CelAtStep(step, previous));
        if (frames > 0 && room > 0)
            previous = m_cels.back();
    }
    m_bDirty = FALSE;
}

void FrameToCelTable::AppendSegment(SequenceSegment* segment)
{
    m_segments.emplace_back(segment);
    m_bDirty = TRUE;
}

void FrameToCelTable::SetExplicitCels(std::vector<LONG> cels)
{
    m_bExplicit = TRUE;
    m_cels = std::move(cels);
}

void FrameToCelTable::Serialize(CArchive& ar)
{
    SerializeBase(ar);
    CDWordArray words;
    if (ar.IsStoring()) {
        ar << m_bExplicit << m_bDirty;
        ar.WriteCount(m_segments.size());
        for (const auto& segment : m_segments)
            ar.WriteObject(segment.get());
        if (m_bExplicit) {
            words.SetSize(int(m_cels.size()));
            std::copy(m_cels.begin(), m_cels.end(), words.GetData());
            words.Serialize(ar);
        }
        return;
    }
    ar >> m_bExplicit >> m_bDirty;
    m_segments.clear();
    m_cels.clear();
    for (DWORD_PTR count = ar.ReadCount(); count > 0; --count) {
        auto* segment = static_cast<SequenceSegment*>(ar.ReadObject(RUNTIME_CLASS(SequenceSegment)));
        if (!segment)
            AfxThrowArchiveException(CArchiveException::badIndex);
        // An archive answers a repeated reference with the same object. A segment that cannot be
        // claimed is copied, so that two entries do not delete one segment.
        if (!ClaimLoadedObject(segment))
            segment = new SequenceSegment(*segment);
        m_segments.emplace_back(segment);
    }
    if (m_bExplicit) {
        words.Serialize(ar);
        m_cels.assign(words.GetData(), words.GetData() + words.GetSize());
    }
}
