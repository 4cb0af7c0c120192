#include "docmodel/ArchiveKindFlag.h"

BOOL ArchiveHasKindFlag(const CArchive& ar)
{
    return ar.m_pDocument != nullptr;
}
