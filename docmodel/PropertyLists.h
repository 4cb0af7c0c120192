// Object lists as property values: the copy that undo saves, and the exchange that undo makes,
// with the subject's change notices around it.
#pragma once

#include "modelcore/ChangeNotifier.h"

// A new list holding the same pointers in the same order.
CObList* CopyObjectList(const CObList& list);
// Afterwards each list holds what the other held, in order; notices 1 and 2 with the code and
// source go round the exchange while the subject's notices are on.
void SwapObjectLists(
    ChangeNotifier& subject, CObList& first, CObList& second, LONG code, ChangeNotifier* source);
