// A page kind that adds nothing to the page but its class identity.
#pragma once

#include "docmodel/VisualItem.h"

class VisualKind15 : public VisualItem {
    DECLARE_SERIAL(VisualKind15)
public:
    VisualKind15() = default;
    VisualKind15(const VisualKind15& other) = default;
    VisualKind15& operator=(const VisualKind15&) = delete;

    int GetKind() const override;
    BOOL IsKind(int kind) const override;
    TimelineItem* Clone() const override;
};
