/*
 * Supplies the pair's run-time class, through which it can be created.
 */
#include "docmodel/IntPair.h"

IMPLEMENT_DYNCREATE(IntPair, CObject)
