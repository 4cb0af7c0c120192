// Lifetime, residency, masks and the stored form of DIB images, with their image streams.
#include "render/DibImage.h"

#include "render/DisplayPalette.h"
#include "render/ImageStreamDocument.h"
#include "render/MaskedImage.h"

// This lets an archive create a DibImage from its stored class name, which ReadDibImage relies on.
IMPLEMENT_SERIAL(DibImage, ImageResource, 1)

namespace {

// Compound files demand exclusive sharing for streams opened within a storage.
constexpr DWORD ImageStreamMode = CFile::modeReadWrite | CFile::shareExclusive;
constexpr UINT ImageStreamBuffer = 512;

int ScreenDepth()
{
    HDC screen = CreateCompatibleDC(nullptr);
    int depth = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
    DeleteDC(screen);
    return depth;
}

} // namespace

ImageStreamDocument* ImageStreamDocumentOf(const CArchive& ar)
{
    // The cast goes sideways from the framework's document to the image-stream interface. It gives
    // null for an archive without a document or with one of another kind, and Serialize then
    // stores pixels inline.
    return dynamic_cast<ImageStreamDocument*>(ar.m_pDocument);
}

CDocument* FrameworkDocumentOf(ImageStreamDocument* document)
{
    return dynamic_cast<CDocument*>(document);
}

DibImage::DibImage() = default;

// The pixels are copied by way of a DIB, so the two images share no bitmap. The base starts
// afresh, and the mask, document and stream number are not taken over. Without a display palette
// or a source bitmap only the size is copied.
DibImage::DibImage(const DibImage& other)
    : ImageResource()
    , m_nWidth(other.m_nWidth)
    , m_nHeight(other.m_nHeight)
{
    if (!g_pDisplayPalette || !other.m_pBitmap)
        return;
    HGLOBAL dib = DibFromBitmap(other.m_pBitmap, BI_RGB, ScreenDepth(), g_pDisplayPalette);
    if (!dib)
        return;
    SetFromDib(dib);
    GlobalFree(dib);
}

DibImage::~DibImage()
{
    // Only an image still tied to a document gives its stream back. Serialize cuts that tie when
    // images are not loaded lazily, and the stream then stays.
    if (m_pDocument && m_nStreamNumber != -1)
        m_pDocument->FreeImageStream(m_nStreamNumber);
    if (m_bResident)
        ReleasePixels();
}

void DibImage::MakeResident()
{
    if (m_bResident)
        return;
    // The flag is set before loading so that methods called meanwhile that begin with
    // MakeResident, such as CreateBitmap, return from it at once instead of loading again.
    m_bResident = TRUE;
    LoadFromStream();
}

void DibImage::ReleaseBitmap()
{
    delete m_pBitmap;
    m_pBitmap = nullptr;
}

void DibImage::ReleasePixels()
{
    ReleaseBitmap();
    m_pMask = nullptr;
}

BOOL DibImage::CreateBitmap(int width, int height, int planes, int bitsPerPixel)
{
    // Loading first keeps a later lazy load from replacing the new bitmap. The old bitmap is gone
    // even if creation fails, while width and height change only on success.
    MakeResident();
    ReleaseBitmap();
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        return FALSE;
    auto* bitmap = new CBitmap;
    if (!bitmap->CreateBitmap(width, height, UINT(planes), UINT(bitsPerPixel), nullptr)) {
        delete bitmap;
        return FALSE;
    }
    m_pBitmap = bitmap;
    m_nWidth = width;
    m_nHeight = height;
    return TRUE;
}

CBitmap* DibImage::GetBitmap(int)
{
    MakeResident();
    return m_pBitmap;
}

BOOL DibImage::EnsureResident(int)
{
    MakeResident();
    return TRUE;
}

LONG DibImage::GetWidth()
{
    MakeResident();
    return m_nWidth;
}

LONG DibImage::GetHeight()
{
    MakeResident();
    return m_nHeight;
}

void DibImage::GetBounds(RECT& rect) const
{
    // Being const, this does not load; it gives the size held at the moment, unlike GetWidth and
    // GetHeight.
    SetRect(&rect, 0, 0, m_nWidth, m_nHeight);
}

ImageResource* DibImage::Clone() const
{
    // The copy constructor reads the other image's members directly, so the pixels must be loaded
    // before it runs.
    const_cast<DibImage*>(this)->MakeResident();
    return new DibImage(*this);
}

BOOL DibImage::SetMask(MaskedImage* mask)
{
    MakeResident();
    // A null mask is refused and the present one stays; ClearMask is the way to remove it.
    if (!mask)
        return FALSE;
    ClearMask();
    m_pMask = adopt(mask);
    return TRUE;
}

BOOL DibImage::ClearMask()
{
    MakeResident();
    m_pMask = nullptr;
    return TRUE;
}

void DibImage::Serialize(CArchive& ar)
{
    // Writes nothing; a loaded image starts without references, as every model object read.
    SerializeBase(ar);
    // Without an image-stream document the pixels travel inline.
    ImageStreamDocument* document = ImageStreamDocumentOf(ar);
    BOOL streaming = document && document->IsStreamingImages();
    if (ar.IsLoading()) {
        if (!streaming) {
            LoadRecord(ar);
            m_bResident = TRUE;
            return;
        }
        // Only the stream number is in the archive. Document and storage are remembered so that
        // MakeResident can fetch the pixels later, and both must still be there then.
        m_pDocument = document;
        m_bResident = FALSE;
        m_pStorage = document->GetRootStorage();
        ar >> m_nStreamNumber;
        // With eager loading the pixels are read now and the tie is cut, so the destructor leaves
        // the stream alone and a later streamed save allocates a new one.
        if (!document->IsLazyLoadingImages()) {
            m_bResident = TRUE;
            LoadFromStream();
            m_pStorage = nullptr;
            m_pDocument = nullptr;
            m_nStreamNumber = -1;
        }
        return;
    }
    if (!streaming) {
        MakeResident();
        SaveRecord(ar);
        return;
    }
    if (m_pDocument != document) {
        // The pixels must come in while the old document and stream number are still set;
        // afterwards the number names a new stream.
        MakeResident();
        m_pDocument = document;
        m_nStreamNumber = document->AllocImageStream();
    }
    LPSTORAGE root = document->GetRootStorage();
    // An image whose stream is already in this root storage is not written again; only its number
    // goes to the archive. Otherwise the pixels are loaded from the old storage before the pointer
    // moves to the new one.
    if (!m_pStorage || m_pStorage != root) {
        MakeResident();
        LPSTORAGE previous = m_pStorage;
        BOOL keepPrevious = document->GetKindFlag();
        m_pStorage = root;
        WriteToStream();
        if (keepPrevious)
            m_pStorage = previous;
        // The stream number survives the cut because it is still to be written below.
        if (!document->IsLazyLoadingImages()) {
            m_pStorage = nullptr;
            m_pDocument = nullptr;
            m_bResident = TRUE;
        }
    }
    ar << m_nStreamNumber;
}

void DibImage::LoadFromStream()
{
    TransferStream(FALSE);
}

void DibImage::WriteToStream()
{
    TransferStream(TRUE);
}

void DibImage::TransferStream(BOOL storing)
{
    // An image without a document or storage has nothing to transfer, so MakeResident on a newly
    // made one ends here.
    if (!m_pDocument || !m_pStorage)
        return;
    CString name = m_pDocument->GetImageStreamName(m_nStreamNumber);
    COleStreamFile stream;
    CFileException error;
    // A missing stream is created only when storing; when loading it leads to the exception below.
    if (!stream.OpenStream(m_pStorage, name, ImageStreamMode, &error)
        && !(storing && stream.CreateStream(m_pStorage, name, ImageStreamMode, &error))) {
        ReleasePixels();
        AfxThrowFileException(error.m_cause, error.m_lOsError, name);
    }
    CArchive ar(&stream, (storing ? CArchive::store : CArchive::load) | CArchive::bNoFlushOnDelete,
        ImageStreamBuffer);
    // Objects read or written through this inner archive find the same document as in the outer
    // one.
    ar.m_pDocument = FrameworkDocumentOf(m_pDocument);
    try {
        if (storing)
            SaveRecord(ar);
        else
            LoadRecord(ar);
        // Closing the archive flushes its buffer into the stream, so it comes before the stream is
        // closed. It must be explicit, since bNoFlushOnDelete keeps the destructor from flushing.
        ar.Close();
        stream.Close();
    } catch (CException*) {
        stream.Abort();
        ReleasePixels();
        ar.Abort();
        throw;
    }
}

CArchive& ReadDibImage(CArchive& ar, DibImage*& image)
{
    // ReadObject throws if the stored object is of an unrelated class, which is what makes the
    // static cast valid.
    image = static_cast<DibImage*>(ar.ReadObject(RUNTIME_CLASS(DibImage)));
    return ar;
}
