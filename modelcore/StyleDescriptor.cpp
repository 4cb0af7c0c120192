/*
 * Defines the constructors out of line; a copy starts a fresh CObject base and takes over only the
 * key.
 */
#include "modelcore/StyleDescriptor.h"

IMPLEMENT_DYNCREATE(StyleDescriptor, CObject)

StyleDescriptor::StyleDescriptor(LONG, LONG) { }

StyleDescriptor::StyleDescriptor(const DescriptionRecord*, LONG, LONG) { }

StyleDescriptor::StyleDescriptor(const StyleDescriptor& other)
    : CObject()
    , m_nKey(other.m_nKey)
{
}
