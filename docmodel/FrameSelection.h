// The cels that one segment of a cel sequence plays, as a running index onto cel numbers (indexes
// into a cel group's child list): a contiguous range or an explicit list. Owned by one segment.
#pragma once

#include <vector>

#include "modelcore/ChangeNotifier.h"

class ObjectList;

class FrameSelection : public ChangeNotifier {
    DECLARE_SERIAL(FrameSelection)
public:
    FrameSelection() = default;
    ~FrameSelection() override = default;

    // The number of cels; 0 or less for a selection that holds none.
    virtual LONG Count() const;
    // The cel at a selection index, or -1 past the end (or before the start).
    virtual LONG CelAt(LONG index) const;
    // The selection index of a cel, or -1 when the selection does not hold it.
    virtual LONG IndexOf(LONG cel) const;
    // Limits the selection to the cels of a list (its element count is the number of cels).
    virtual void Fit(const ObjectList& cels);
    // A new selection of the same class and content, owned by the caller; null for the base.
    virtual FrameSelection* Clone() const;

    // Stores nothing; a loaded selection starts with no references.
    void Serialize(CArchive& ar) override;

protected:
    FrameSelection(const FrameSelection& other);
};

class FrameRange : public FrameSelection {
    DECLARE_SERIAL(FrameRange)
public:
    // The archive's default: (0, 0, follow end).
    FrameRange();
    FrameRange(LONG first, LONG last, BOOL followEnd);
    FrameRange(const FrameRange& other);

    LONG Count() const override;
    LONG CelAt(LONG index) const override;
    LONG IndexOf(LONG cel) const override;
    // With the follow-end flag, or a last cel beyond the list, last becomes the list's last cel.
    void Fit(const ObjectList& cels) override;
    FrameSelection* Clone() const override;

    // First, last and the follow-end flag as int32.
    void Serialize(CArchive& ar) override;

    LONG GetFirst() const { return m_nFirst; }
    LONG GetLast() const { return m_nLast; }

private:
    LONG m_nFirst;
    LONG m_nLast;
    BOOL m_bFollowEnd;
};

class FrameList : public FrameSelection {
    DECLARE_SERIAL(FrameList)
public:
    FrameList() = default;
    explicit FrameList(std::vector<LONG> cels);
    FrameList(const FrameList& other);

    LONG Count() const override;
    LONG CelAt(LONG index) const override;
    // The first entry that holds the cel.
    LONG IndexOf(LONG cel) const override;
    // Entries beyond the list become its last cel.
    void Fit(const ObjectList& cels) override;
    FrameSelection* Clone() const override;

    // The framework's 32-bit word array.
    void Serialize(CArchive& ar) override;

    const std::vector<LONG>& GetCels() const { return m_cels; }

private:
    // In play order; duplicates allowed.
    std::vector<LONG> m_cels;
};
