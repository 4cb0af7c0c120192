// Items that show another timeline item, normally a page, by a counted and observed reference:
// the reference is drawn fitted from the item's frame rectangle into the item's bounds. The
// kind-17 item's frame is the referenced page's size centred on the origin.
#pragma once

#include "docmodel/TimelineItem.h"

class ImageRefItem : public TimelineItem {
    DECLARE_SERIAL(ImageRefItem)
public:
    static constexpr LONG PropReference = 240;
    static constexpr LONG PropFrameRect = 256;
    static constexpr LONG PropValue272 = 272;

    ImageRefItem() = default;
    // Shares other's reference.
    ImageRefItem(const ImageRefItem& other);
    ImageRefItem& operator=(const ImageRefItem&) = delete;
    // Lets go of the reference.
    ~ImageRefItem() override;

    TimelineItem* Clone() const override;
    // Refreshes the referenced item only.
    BOOL Refresh() override;
    // The referenced item at no time, its frame rectangle mapped onto the item's bounds.
    BOOL Draw(DrawRequest* request) override;
    BOOL AcceptsHitAt(const TimeValue* time) override;
    LONG PassOnQuery() override;

    using TimelineItem::OnNotify;
    // A finished change of the referenced item invalidates the item; anything else is relayed as
    // the item's own unless it comes from the owner.
    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    // The item part, the reference, the frame rectangle twice (the second is dropped when read)
    // and the flag.
    void Serialize(CArchive& ar) override;

    // Refuses (answers 0) an item whose drawing would draw this item again: the item itself, a
    // group it lies in, or anything that shows one of those through references and masters.
    virtual BOOL SetReference(TimelineItem* item);
    virtual void GetFrameRect(RECT& rect);

    // Whether drawing shown draws target (shown is target, contains it, or shows it).
    static BOOL Shows(TimelineItem* shown, const TimelineItem* target);

    TimelineItem* GetReference() const { return m_pReference; }
    const CRect& GetOwnFrameRect() const { return m_frame; }
    BOOL GetFlag() const { return m_bFlag; }
    LONG GetValue272() const { return m_nValue272; }
    void SetFrameRect(const RECT& rect) { m_frame = rect; }

private:
    void SwapNoticed(PropertyHandle* value, LONG id);

    Ref<TimelineItem> m_pReference;
    BOOL m_bFlag = TRUE;
    CRect m_frame;
    LONG m_nValue272 = 1;
    // Set while the item draws or refreshes, so a reference that comes back round is not entered.
    BOOL m_bBusy = FALSE;
};

class ImageRefKind17 : public ImageRefItem {
    DECLARE_SERIAL(ImageRefKind17)
public:
    ImageRefKind17() = default;
    ImageRefKind17(const ImageRefKind17& other) = default;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    TimelineItem* Clone() const override;
    // GetCentredBounds.
    void GetFrameRect(RECT& rect) override;

    // A referenced page's size centred on the origin; otherwise the frame rectangle.
    void GetCentredBounds(RECT& rect);
};
