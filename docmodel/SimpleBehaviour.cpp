/*
 * Defines the runtime class that lets archives create SimpleBehaviour objects by name.
 */
#include "docmodel/SimpleBehaviour.h"

IMPLEMENT_SERIAL(SimpleBehaviour, TimedBehaviour, 1)
