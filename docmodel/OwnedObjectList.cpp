/*
 * Makes the list creatable from archives under its own class name.
 */
#include "docmodel/OwnedObjectList.h"

IMPLEMENT_SERIAL(OwnedObjectList, ObjectList, 1)
