// A plain group with a selection of its children: the root group's unsaved work groups, and the
// base of the cel source groups. It adds nothing to the group's behaviour or stored form.
#pragma once

#include "docmodel/ItemGroup.h"

class AuxGroup : public ItemGroup {
    DECLARE_SERIAL(AuxGroup)
public:
    AuxGroup();
    AuxGroup(const AuxGroup& other) = default;

    TimelineItem* Clone() const override;
};
