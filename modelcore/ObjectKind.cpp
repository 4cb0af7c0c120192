/*
 * Answers kind questions from a fixed table, with one row for each class code listing the codes it
 * accepts, so a new kind needs a row here to be accepted as its bases.
 */
#include "modelcore/ObjectKind.h"

#include <algorithm>
#include <array>

namespace {

// Unused places are 0, which is no kind.
struct KindList {
    int kind;
    // The longest rows, for codes 11 and 12, fill all six places; a deeper chain needs a larger
    // array.
    std::array<int, 6> accepted;
};

const KindList KindLists[] = {
    { KindDocumentObject, { 1 } },
    { KindTimelineItem, { 2, 1 } },
    { KindItemGroup, { 3, 2, 1 } },
    { KindGraphicItem, { 4, 2, 1 } },
    { KindMediaFileItem, { 5, 2, 1 } },
    { KindCelGroup, { 6, 3, 2, 1 } },
    { KindGroupKind7, { 7, 3, 2, 1 } },
    { KindVisualItem, { 8, 3, 2, 1 } },
    { KindVisualKind9, { 9, 8, 3, 2, 1 } },
    { KindLinkedVisual, { 10, 8, 3, 2, 1 } },
    { KindLinkedVisualKind11, { 11, 10, 8, 3, 2, 1 } },
    { KindLinkedVisualKind12, { 12, 10, 8, 3, 2, 1 } },
    { KindVisualKind13, { 13, 8, 3, 2, 1 } },
    { KindLinkedVisualKind14, { 14, 8, 3, 2, 1 } },
    { KindVisualKind15, { 15, 8, 3, 2, 1 } },
    { KindSoundItem, { 16, 2, 1 } },
    { KindImageRefKind17, { 17, 2, 1 } },
    { KindImageResource, { 18, 1 } },
    { KindDibImage, { 31, 18, 1 } },
};

} // namespace

BOOL ObjectKindIncludes(int ownKind, int askedKind)
{
    for (const KindList& list : KindLists) {
        // Asking for 0 is refused first, as it would otherwise match the zeros that fill the
        // shorter rows.
        if (list.kind == ownKind)
            return askedKind != 0
                && std::find(list.accepted.begin(), list.accepted.end(), askedKind) != list.accepted.end();
    }
    return ownKind == askedKind;
}
