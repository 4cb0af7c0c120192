/*
 * Defines constructors that ignore their arguments; only copying carries an id over.
 */
#include "modelcore/IdDescriptor.h"

IMPLEMENT_DYNCREATE(IdDescriptor, CObject)

IdDescriptor::IdDescriptor(LONG, LONG) { }

IdDescriptor::IdDescriptor(const DescriptionRecord*, LONG, LONG) { }

IdDescriptor::IdDescriptor(const IdDescriptor& other)
    : CObject()
    , m_nId(other.m_nId)
{
}
