/*
 * Gives a page kind its serial class, its kind test and its copy; the rest is inherited.
 */
#include "docmodel/VisualKind15.h"

IMPLEMENT_SERIAL(VisualKind15, VisualItem, 1)

int VisualKind15::GetKind() const
{
    return KindVisualKind15;
}

BOOL VisualKind15::IsKind(int kind) const
{
    return ObjectKindIncludes(KindVisualKind15, kind);
}

TimelineItem* VisualKind15::Clone() const
{
    return new VisualKind15(*this);
}
