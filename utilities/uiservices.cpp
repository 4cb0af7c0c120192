#include "utilities/uiservices.h"

#include "platform/framework/ResourceHandle.h"

HINSTANCE LibGetResourceInstance()
{
    return AfxGetResourceHandle();
}
