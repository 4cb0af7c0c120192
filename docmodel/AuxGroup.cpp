/*
 * Builds and clones a plain item group constructed with its selection on.
 */
#include "docmodel/AuxGroup.h"

IMPLEMENT_SERIAL(AuxGroup, ItemGroup, 1)

AuxGroup::AuxGroup()
    : ItemGroup(TRUE)
{
}

TimelineItem* AuxGroup::Clone() const
{
    return new AuxGroup(*this);
}
