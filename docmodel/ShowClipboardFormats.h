// The private clipboard formats of show objects, registered once when the program starts. Five
// names give seven ids: the fourth name is registered three times.
#pragma once

#include "docmodel/ItemSelection.h"

struct ShowClipboardFormats {
    WORD a = 0;
    WORD b = 0;
    WORD c = 0;
    WORD d = 0;
    WORD e = 0;
    WORD f = 0;
    WORD g = 0;
};

// Registers the five names in order and keeps the ids.
void RegisterShowClipboardFormats();
const ShowClipboardFormats& GetShowClipboardFormats();
// The id a selection copies its items under; 0 before the formats are registered.
WORD ShowClipboardFormatId(SelectionClipboardFormat format);
