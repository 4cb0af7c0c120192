// A cel group's per-frame cel numbers: its sequence segments played one after the other,
// flattened once into one cel per frame from the group's start; or an explicit stored list.
#pragma once

#include <memory>
#include <vector>

#include "docmodel/SequenceSegment.h"
#include "modelcore/ChangeNotifier.h"

class FrameToCelTable : public ChangeNotifier {
    DECLARE_SERIAL(FrameToCelTable)
public:
    FrameToCelTable() = default;
    // Copies the segments; a copy that is not explicit is rebuilt at its first lookup.
    FrameToCelTable(const FrameToCelTable& other);
    ~FrameToCelTable() override;

    // The entry of the frame, frames past the end reading the last one; -1 for an empty table.
    LONG CelAtFrame(LONG frame);
    // Whether the table has any entry (rebuilding it first when it is dirty).
    BOOL HasCels();
    void MarkDirty() { m_bDirty = TRUE; }
    // An explicit table is left as it is.
    void Rebuild();

    // Adopts the segment and plays it after the others.
    void AppendSegment(SequenceSegment* segment);
    // Makes the table explicit: the cels are used as they stand.
    void SetExplicitCels(std::vector<LONG> cels);

    // Flags, the segments as an object array, then the cels of an explicit table.
    void Serialize(CArchive& ar) override;

    BOOL IsExplicit() const { return m_bExplicit; }
    BOOL IsDirty() const { return m_bDirty; }
    const std::vector<LONG>& GetCels() const { return m_cels; }

private:
    BOOL m_bExplicit = FALSE;
    BOOL m_bDirty = FALSE;
    std::vector<std::unique_ptr<SequenceSegment>> m_segments;
    std::vector<LONG> m_cels;
};
