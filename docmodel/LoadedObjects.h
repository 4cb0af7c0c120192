// Ownership of objects read from an archive. An object read by reference starts with no
// references; the one holder that owns it outright claims it. A damaged file can name the same
// object twice: the second holder then takes a copy, so that nothing is freed twice.
#pragma once

#include "modelcore/ChangeNotifier.h"

// Answers 0 when another holder already took the object; otherwise adds the owner's reference.
BOOL ClaimLoadedObject(ChangeNotifier* object);

// For a holder that frees the object without a reference count that a load made (a list's holder,
// the document for its own list): answers 0 when an owner has it already (a time or key map an
// object read, a pair a page took, a child list a group took); otherwise it is the holder's now.
// Counted objects answer 0.
BOOL ClaimUncountedObject(CObject* object);

// Fails the load (CArchiveException badIndex) when the object is one the archive is still reading:
// a reference to it taken by what is read inside it would close a ring of references.
void RefuseObjectBeingRead(const CArchive& ar, const CObject* object);

// Reads a reference its reader is to hold: null, or an object of the class whose read has finished.
CObject* ReadHeldObject(CArchive& ar, const CRuntimeClass* readClass);
