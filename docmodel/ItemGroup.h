// A timeline item that holds an ordered list of child items: what a child asks of its group.
#pragma once

#include "docmodel/TimelineItem.h"

class ItemGroup : public TimelineItem {
public:
    // Set whenever the children or their bounds change; the group fits itself to them while set.
    void SetRelayoutNeeded(BOOL needed) { m_bRelayoutNeeded = needed; }
    BOOL IsRelayoutNeeded() const { return m_bRelayoutNeeded; }

private:
    BOOL m_bRelayoutNeeded = TRUE;
};
