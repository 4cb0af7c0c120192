/*
 * Makes the behaviour creatable from archives under its own class name.
 */
#include "docmodel/ParamBehaviour.h"

IMPLEMENT_SERIAL(ParamBehaviour, SimpleBehaviour, 1)
