/*
 * Stores and loads two values in the same order both ways.
 */
#include "docmodel/DocumentCompanion.h"

IMPLEMENT_SERIAL(DocumentCompanion, CObject, 1)

void DocumentCompanion::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_nFirst << m_nSecond;
    else
        ar >> m_nFirst >> m_nSecond;
}
