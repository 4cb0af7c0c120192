#include "modelcore/IdDescriptor.h"

IMPLEMENT_DYNCREATE(IdDescriptor, CObject)

IdDescriptor::IdDescriptor(LONG, LONG) { }

IdDescriptor::IdDescriptor(const DescriptionRecord*, LONG, LONG) { }

IdDescriptor::IdDescriptor(const IdDescriptor& other)
    : CObject()
    , m_nId(other.m_nId)
{
}

void IdDescriptor::Operation01(LONG) { }

BOOL IdDescriptor::Operation02()
{
    return FALSE;
}

BOOL IdDescriptor::Operation03(LONG, LONG, LONG)
{
    return TRUE;
}

BOOL IdDescriptor::Operation04(LONG)
{
    return TRUE;
}

BOOL IdDescriptor::Operation05()
{
    return TRUE;
}

BOOL IdDescriptor::Operation06(LONG)
{
    return FALSE;
}

BOOL IdDescriptor::Operation07(LONG)
{
    return FALSE;
}

BOOL IdDescriptor::Operation08(LONG)
{
    return TRUE;
}

BOOL IdDescriptor::Operation09()
{
    return FALSE;
}

BOOL IdDescriptor::Operation10()
{
    return TRUE;
}

BOOL IdDescriptor::Operation11(LONG)
{
    return TRUE;
}

BOOL IdDescriptor::Operation12()
{
    return FALSE;
}

BOOL IdDescriptor::Operation13(LONG)
{
    return TRUE;
}

BOOL IdDescriptor::Operation14(LONG)
{
    return FALSE;
}

BOOL IdDescriptor::Operation15()
{
    return FALSE;
}

BOOL IdDescriptor::Operation16(LONG)
{
    return TRUE;
}

void IdDescriptor::Operation17(LONG) { }
