// The global atom table: one table per process (every module of the process shares it, as
// libplatform is shared). String atoms are 0xC000-0xFFFF, compared without regard to case, at
// most 255 characters, and reference-counted; integer atoms (MAKEINTATOM(n) or "#n") are
// 1-0xBFFF and stand for themselves.
#pragma once

#include "platform/base/WinTypes.h"

#define MAXINTATOM 0xC000

ATOM GlobalAddAtom(LPCSTR name);
ATOM GlobalFindAtom(LPCSTR name);
// Copies at most size - 1 characters and a terminator; answers the characters copied, 0 for an
// unknown atom. Integer atoms read as "#n".
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);
// Drops one reference; answers 0 on success, the atom itself when it is unknown.
ATOM GlobalDeleteAtom(ATOM atom);
#define GlobalAddAtomA GlobalAddAtom
#define GlobalFindAtomA GlobalFindAtom
#define GlobalGetAtomNameA GlobalGetAtomName
