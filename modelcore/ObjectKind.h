// The class codes that DocumentObject::GetKind answers, and the fixed lists of codes for which
// DocumentObject::IsKind answers 1 (a class's own code and its bases').
#pragma once

#include "platform/base/WinTypes.h"

enum ObjectKind : int {
    KindDocumentObject = 1,
    KindTimelineItem = 2,
    KindItemGroup = 3,
    KindGraphicItem = 4,
    KindMediaFileItem = 5,
    KindCelGroup = 6,
    KindGroupKind7 = 7,
    KindVisualItem = 8,
    KindVisualKind9 = 9,
    KindLinkedVisual = 10,
    KindLinkedVisualKind11 = 11,
    KindLinkedVisualKind12 = 12,
    KindVisualKind13 = 13,
    KindLinkedVisualKind14 = 14,
    KindVisualKind15 = 15,
    KindSoundItem = 16,
    KindImageRefKind17 = 17,
    KindImageResource = 18,
    KindDibImage = 31,
};

// 1 when an object of class code ownKind is of kind askedKind; an unknown ownKind accepts only itself.
BOOL ObjectKindIncludes(int ownKind, int askedKind);
