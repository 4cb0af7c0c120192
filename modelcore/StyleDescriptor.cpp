#include "modelcore/StyleDescriptor.h"

IMPLEMENT_DYNCREATE(StyleDescriptor, CObject)

StyleDescriptor::StyleDescriptor(LONG, LONG) { }

StyleDescriptor::StyleDescriptor(const DescriptionRecord*, LONG, LONG) { }

StyleDescriptor::StyleDescriptor(const StyleDescriptor& other)
    : CObject()
    , m_nKey(other.m_nKey)
{
}

void StyleDescriptor::Operation01(LONG) { }

BOOL StyleDescriptor::Operation02(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation03(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation04(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation05(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation06(LONG, LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation07(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation08(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation09(LONG, LONG, LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation10(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation11(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation12()
{
    return TRUE;
}

BOOL StyleDescriptor::Operation13(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation14()
{
    return FALSE;
}

BOOL StyleDescriptor::Operation15()
{
    return FALSE;
}

BOOL StyleDescriptor::Operation16()
{
    return FALSE;
}

BOOL StyleDescriptor::Operation17()
{
    return FALSE;
}

BOOL StyleDescriptor::Operation18()
{
    return FALSE;
}

BOOL StyleDescriptor::Operation19(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation20()
{
    return FALSE;
}

BOOL StyleDescriptor::Operation21(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation22()
{
    return FALSE;
}

BOOL StyleDescriptor::Operation23(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation24()
{
    return FALSE;
}

BOOL StyleDescriptor::Operation25(LONG)
{
    return TRUE;
}

void StyleDescriptor::Operation26(LONG) { }

BOOL StyleDescriptor::Operation27(LONG)
{
    return TRUE;
}

BOOL StyleDescriptor::Operation28(LONG)
{
    return TRUE;
}

void StyleDescriptor::Operation29(LONG) { }
