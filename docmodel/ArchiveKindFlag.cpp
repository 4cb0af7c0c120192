/*
 * Asks the show document's flag; otherwise having a document at all decides the answer.
 */
#include "docmodel/ArchiveKindFlag.h"

#include "render/ImageStreamDocument.h"

BOOL ArchiveHasKindFlag(const CArchive& ar)
{
    if (ImageStreamDocument* document = ImageStreamDocumentOf(ar))
        return document->GetKindFlag() ? TRUE : FALSE;
    return ar.m_pDocument != nullptr;
}
