// A property value in transit: one pointer-wide handle whose meaning belongs to the class that owns
// the property id (a heap cell, a heap copy of a member, or for the reference count the value itself).
#pragma once

#include "platform/base/WinTypes.h"

using PropertyHandle = void*;

template <typename T> PropertyHandle NewPropertyCell(const T& value)
{
    return new T(value);
}

template <typename T> T& PropertyCell(PropertyHandle handle)
{
    return *static_cast<T*>(handle);
}

template <typename T> void FreePropertyCell(PropertyHandle handle)
{
    delete static_cast<T*>(handle);
}
