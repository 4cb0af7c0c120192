// A scene: the page kind of the document's scene group. It lasts five seconds by default and
// carries two companion objects that the cel source groups hand out with it.
#pragma once

#include "docmodel/VisualItem.h"

class VisualKind9 : public VisualItem {
    DECLARE_SERIAL(VisualKind9)
public:
    // Spans 0:00:00 to 0:00:05.
    VisualKind9();
    // The page copy with the default times and no companions.
    VisualKind9(const VisualKind9& other);
    VisualKind9& operator=(const VisualKind9&) = delete;
    // Releases both companions.
    ~VisualKind9() override;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    TimelineItem* Clone() const override;
    // The companions first, then the page and its children.
    BOOL SetUndoContext(ChangeHistoryList* context) override;

    DocumentObject* GetFirstCompanion() const { return m_pFirstCompanion; }
    DocumentObject* GetSecondCompanion() const { return m_pSecondCompanion; }
    // Each companion held takes one reference; the previous ones are released.
    void SetCompanions(DocumentObject* first, DocumentObject* second);

private:
    void InitSceneTimes();

    Ref<DocumentObject> m_pFirstCompanion;
    Ref<DocumentObject> m_pSecondCompanion;
};
