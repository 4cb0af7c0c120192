#include "docmodel/TimedBehaviour.h"

IMPLEMENT_DYNAMIC(TimedBehaviour, DocumentObject)
