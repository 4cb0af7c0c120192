/*
 * Supplies the MFC runtime class data behind type checks on effects.
 */
#include "playback/TransitionEffect.h"

IMPLEMENT_DYNAMIC(TransitionEffect, DocumentObject)
