/*
 * Holds the class instance and the control class table that the host hands over, as plain pointers
 * that are null until set and are not owned. The resource instance is not stored but asked from
 * the framework at each call.
 */
#include "utilities/uiservices.h"

#include "platform/framework/ResourceHandle.h"

namespace {

HINSTANCE g_classInstance = nullptr;
const LibControlClass* g_controlClasses = nullptr;

} // namespace

HINSTANCE LibGetResourceInstance()
{
    return AfxGetResourceHandle();
}

void LibSetClassInstance(HINSTANCE instance)
{
    g_classInstance = instance;
}

HINSTANCE LibGetClassInstance()
{
    return g_classInstance;
}

void LibSetControlClasses(const LibControlClass* classes)
{
    g_controlClasses = classes;
}

const LibControlClass* LibGetControlClasses()
{
    return g_controlClasses;
}
