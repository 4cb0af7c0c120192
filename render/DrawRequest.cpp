/*
 * Makes requests, fresh or partly copied; a copy shares the source's rectangles, time and images
 * by pointer, so those must outlive its use.
 */
#include "render/DrawRequest.h"

DrawRequest::DrawRequest(RenderContext* context)
    : m_pContext(context)
{
    Update();
}

DrawRequest::DrawRequest(const DrawRequest& source, RenderContext* context, int)
    : m_pTarget(source.m_pTarget)
    , m_pContext(context)
    , m_dwFlags(source.m_dwFlags)
    , m_origin(source.m_origin)
    , m_pExtra(source.m_pExtra)
    , m_pBounds(source.m_pBounds)
    , m_pT1(source.m_pT1)
    , m_pClip(source.m_pClip)
    , m_pImage(source.m_pImage)
    , m_pStepMask(source.m_pStepMask)
{
}
