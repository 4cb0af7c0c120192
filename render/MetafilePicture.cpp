/*
 * Records drawing into an enhanced metafile, plays it back and stores its raw bytes. A recording
 * becomes drawable only once EndRecording closes it and swaps it in for the previous metafile; the
 * picture owns both the metafile and the recording context. RenderMask runs Draw twice, through
 * DrawOnto, and compares the results to find what the picture covers.
 */
#include "render/MetafilePicture.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "modelcore/Ref.h"
#include "render/DrawRequest.h"
#include "render/MaskedImage.h"
#include "render/RenderContext.h"

IMPLEMENT_SERIAL(MetafilePicture, ImageResource, 1)

namespace {

// Frame area (in square hundredths of a millimetre) per metafile byte below which a picture counts
// as complex: a picture that spends a byte on every 0.1 mm square is a dense drawing.
constexpr double ComplexAreaPerByte = 100.0;

// Stored bytes are read in pieces, so that a count larger than the archive fails before it is
// allocated whole.
constexpr UINT ReadPiece = 64 * 1024;

} // namespace

MetafilePicture::~MetafilePicture()
{
    // Ending a recording produces a metafile, so this must come before the deletion or that
    // metafile would leak.
    EndRecording();
    DeleteMetafile();
}

CDC* MetafilePicture::BeginRecording(int left, int top, int right, int bottom)
{
    EndRecording();
    m_frame = CRect(left, top, right, bottom);
    m_frame.NormalizeRect();
    auto* context = new CDC;
    HDC recording = ::CreateEnhMetaFile(nullptr, nullptr, &m_frame, nullptr);
    if (!recording) {
        delete context;
        return nullptr;
    }
    context->Attach(recording);
    m_pRecordingContext = context;
    return context;
}

void MetafilePicture::EndRecording()
{
    if (!m_pRecordingContext)
        return;
    // The handle is detached first because closing the metafile uses it up; the CDC would
    // otherwise delete it a second time.
    HENHMETAFILE metafile = ::CloseEnhMetaFile(m_pRecordingContext->Detach());
    delete m_pRecordingContext;
    m_pRecordingContext = nullptr;
    // The old metafile goes only now, so it can still be drawn while a new one is being recorded.
    // If closing failed, the picture ends up without one.
    DeleteMetafile();
    m_hMetafile = metafile;
}

BOOL MetafilePicture::Draw(DrawRequest* request)
{
    if (m_hMetafile && request && request->m_pContext && request->m_pBounds)
        request->m_pContext->PlayMetafile(m_hMetafile, *request->m_pBounds);
    return TRUE;
}

CBitmap* MetafilePicture::DrawOnto(
    MaskedImage& mask, RenderContext& context, DrawRequest* request, const RECT& logicalRect, DWORD fill)
{
    RenderContext* target = request->m_pContext;
    context.BeginCompatible(target);
    CBitmap* previous = context.m_pDC->SelectObject(mask.m_pBitmap);
    mask.FillRect(&context, fill);
    DrawSurfaceSetMapMode(context.m_pSurface, DrawSurfaceGetMapMode(target->m_pSurface));
    context.SetViewportOrg(0, 0);
    context.SetWindowOrg(logicalRect.left, logicalRect.top);
    context.SetViewportExt(target->GetViewportExt());
    context.SetWindowExt(target->GetWindowExt());
    DrawRequest copy(*request, &context, 0);
    Draw(&copy);
    return previous;
}

MaskedImage* MetafilePicture::RenderMask(DrawRequest* request, const RECT& deviceRect)
{
    if (!request || !request->m_pContext || !request->m_pContext->m_pDC)
        return nullptr;
    RECT r = deviceRect;
    r.right += 1;
    r.bottom += 1;
    // The bitmap size is taken while the rectangle is still in device pixels; further down it is
    // in logical units, as the drawing and the BitBlt expect.
    const int width = std::abs(r.right - r.left), height = std::abs(r.bottom - r.top);
    Ref<MaskedImage> onWhite = adopt(new MaskedImage);
    Ref<MaskedImage> onBlack = adopt(new MaskedImage);
    if (!onWhite->Create(width, height) || !onBlack->Create(width, height))
        return nullptr;
    request->m_pContext->DeviceToLogicalRect(&r);

    RenderContext white, black;
    CBitmap* previousWhite = DrawOnto(*onWhite, white, request, r, WHITENESS);
    // Black paint gives 0 on both masks and white paint gives 1 on both, so the exclusive or is 0,
    // black. An untouched pixel is 1 on white and 0 on black, which gives 1, white.
    CBitmap* previousBlack = DrawOnto(*onBlack, black, request, r, BLACKNESS);
    // What the picture covers came out the same on both backgrounds and turns black.
    white.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &black, r.left, r.top, SRCINVERT);

    white.m_pDC->SelectObject(previousWhite);
    black.m_pDC->SelectObject(previousBlack);
    white.Release();
    black.Release();
    return onWhite.Leak();
}

BOOL MetafilePicture::IsComplex()
{
    if (!m_hMetafile)
        return FALSE;
    // With no buffer the call only answers the number of bytes needed.
    UINT size = ::GetEnhMetaFileBits(m_hMetafile, 0, nullptr);
    if (size == 0)
        return FALSE;
    // Doubles keep the product from overflowing. A frame of 10000 by 10000 has an area of
    // 100,000,000: at 2,000,000 bytes that is 50 a byte, complex, and at 500,000 bytes it is 200,
    // not complex.
    double area = double(m_frame.right - m_frame.left) * double(m_frame.bottom - m_frame.top);
    return area / double(size) < ComplexAreaPerByte;
}

void MetafilePicture::Serialize(CArchive& ar)
{
    ImageResource::Serialize(ar);
    if (ar.IsStoring())
        StoreBits(ar);
    else
        LoadBits(ar);
}

void MetafilePicture::StoreBits(CArchive& ar)
{
    ar << m_frame.left << m_frame.top << m_frame.right << m_frame.bottom;
    std::vector<BYTE> bits;
    if (m_hMetafile) {
        bits.resize(::GetEnhMetaFileBits(m_hMetafile, 0, nullptr));
        // When the bytes cannot be fetched in full, a count of 0 is stored, which loads as a
        // picture without a metafile.
        if (::GetEnhMetaFileBits(m_hMetafile, UINT(bits.size()), bits.data()) != bits.size())
            bits.clear();
    }
    ar << LONG(bits.size());
    if (!bits.empty())
        ar.Write(bits.data(), UINT(bits.size()));
}

void MetafilePicture::LoadBits(CArchive& ar)
{
    // The frame is read into a local, so a failed load leaves the picture's own frame and metafile
    // untouched.
    CRect frame;
    LONG size = 0;
    ar >> frame.left >> frame.top >> frame.right >> frame.bottom >> size;
    if (size < 0 || size > MaxStoredBytes)
        AfxThrowArchiveException(CArchiveException::generic);
    std::vector<BYTE> bits;
    while (bits.size() < size_t(size)) {
        size_t done = bits.size();
        // A count of 150000 is read as 65536, 65536 and 18928 bytes.
        UINT piece = UINT(std::min<size_t>(ReadPiece, size_t(size) - done));
        bits.resize(done + piece);
        if (ar.Read(bits.data() + done, piece) != piece)
            AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    DeleteMetafile();
    m_frame = frame;
    // Bytes that are no sound metafile leave the picture without one.
    if (!bits.empty())
        m_hMetafile = ::SetEnhMetaFileBits(UINT(bits.size()), bits.data());
}

void MetafilePicture::DeleteMetafile()
{
    if (m_hMetafile)
        ::DeleteEnhMetaFile(m_hMetafile);
    // Clearing the handle lets this run again without deleting the same metafile twice.
    m_hMetafile = nullptr;
}
