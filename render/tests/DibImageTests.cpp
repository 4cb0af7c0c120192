/*
 * Checks how DibImage and MaskedImage serialize, copy, load late and take their pixels from a
 * packed DIB. ImageDocument stands in for the show document: it hands out stream numbers, keeps
 * the streams in a real compound file and notes which numbers were given back. StoreIn and
 * LoadFrom run Serialize with that document on the archive, where a streaming image writes only
 * its number and puts the pixel record in the stream. A lazily loaded image goes back to the
 * document later, so the document must outlive it. The palette tests need a DisplayPaletteScope
 * first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "ImageTestSupport.h"
#include "modelcore/Ref.h"
#include "render/DisplayPalette.h"
#include "render/ImageStreamDocument.h"
#include "render/MaskedImage.h"

using namespace image_test;

namespace {

// A document over a compound file of its own that hands out image streams as the show document
// does.
class ImageDocument : public CDocument, public ImageStreamDocument {
public:
    ImageDocument()
    {
        // The process id and this count keep the files of parallel runs and of several documents
        // in one test apart.
        static int count = 0;
        m_path = (std::filesystem::temp_directory_path()
            / ("tovik-images-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".shw"))
                     .string();
        std::u16string name(m_path.begin(), m_path.end());
        StgCreateDocfile(reinterpret_cast<const WCHAR*>(name.c_str()),
            STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &m_pRoot);
    }
    ~ImageDocument() override
    {
        // The root storage holds the file open, so it is released before the file is removed.
        if (m_pRoot)
            m_pRoot->Release();
        std::filesystem::remove(m_path);
    }

    BOOL IsStreamingImages() const override { return m_bStreaming; }
    BOOL IsLazyLoadingImages() const override { return m_bLazy; }
    BOOL GetKindFlag() const override { return m_bKind; }
    LPSTORAGE GetRootStorage() const override { return m_pRoot; }
    LONG AllocImageStream() override { return m_nNext++; }
    // Only notes the number and leaves the stream in the storage. The lazy loading test depends on
    // this when it loads stream 3 again after it was given back.
    void FreeImageStream(LONG number) override { m_freed.push_back(number); }
    CString GetImageStreamName(LONG number) const override
    {
        CString name;
        name.Format("Image %ld", long(number));
        return name;
    }

    // Answers the whole stream, or no bytes if it cannot be opened, so a missing stream and an
    // empty one look the same.
    Bytes StreamBytes(LONG number) const
    {
        COleStreamFile stream;
        // Streams of a compound file can only be opened for exclusive use.
        if (!stream.OpenStream(m_pRoot, GetImageStreamName(number), CFile::modeRead | CFile::shareExclusive))
            return {};
        Bytes bytes(stream.GetLength());
        stream.Read(bytes.data(), UINT(bytes.size()));
        return bytes;
    }
    // Replaces the content of the stream or creates it. The tests use it to plant marker bytes
    // that show whether a later store wrote the stream again.
    void WriteStreamBytes(LONG number, const Bytes& bytes)
    {
        COleStreamFile stream;
        // A failed ASSERT_TRUE leaves only this method; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(stream.CreateStream(m_pRoot, GetImageStreamName(number)));
        stream.Write(bytes.data(), UINT(bytes.size()));
        stream.Close();
    }

    // These switches are public so that a test can change them between two stores or loads of one
    // document.
    BOOL m_bStreaming = TRUE;
    BOOL m_bLazy = TRUE;
    BOOL m_bKind = FALSE;
    // The first number handed out is 3, and the expected bytes and lists in the tests count on it.
    LONG m_nNext = 3;
    std::vector<LONG> m_freed;
    IStorage* m_pRoot = nullptr;

private:
    std::string m_path;
};

// Answers what the image writes into the document's own archive, which for a streamed image is
// just the number.
Bytes StoreIn(ImageDocument& document, DibImage& image)
{
    CMemFile file;
    {
        // The archive buffers its output, so it is closed before the length of the file is taken.
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &document;
        image.Serialize(ar);
        ar.Close();
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// The image may keep a pointer to the document for a later read and for giving its stream back, so
// it must be released before the document goes. The archive and the memory file end here and play
// no part in that later read.
DibImage* LoadFrom(ImageDocument& document, const Bytes& bytes)
{
    auto* image = new DibImage;
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    // The archive is left without Close, and this flag keeps its destructor from flushing.
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = &document;
    image->Serialize(ar);
    return image;
}

DibImage* CheckerImage()
{
    RecordSpec spec;
    spec.width = 4;
    spec.height = 3;
    spec.colour = [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0x336699u; };
    auto* image = new DibImage;
    Load(RecordBytes(spec), [&](CArchive& ar) { image->LoadRecord(ar); });
    return image;
}

TEST(DibImage, KindsBoundsAndBitmaps)
{
    auto image = adopt(new DibImage);
    EXPECT_EQ(image->GetKind(), 31);
    // An image answers to its own kind 31 and also to 18 and 1, but not to other numbers.
    for (int kind : { 31, 18, 1 })
        EXPECT_TRUE(image->IsKind(kind)) << kind;
    EXPECT_FALSE(image->IsKind(2));
    EXPECT_TRUE(image->CreateBitmap(100, 50, 1, 32));
    CRect bounds;
    image->GetBounds(bounds);
    EXPECT_EQ(bounds, CRect(0, 0, 100, 50));
    BITMAP description {};
    image->GetBitmap()->GetBitmap(&description);
    EXPECT_EQ(description.bmBitsPixel, 32);
    // A width of 0 is refused, and the bitmap made above is gone afterwards as well: a failed
    // CreateBitmap does not keep the old one.
    EXPECT_FALSE(image->CreateBitmap(0, 5, 1, 32));
    EXPECT_EQ(image->GetBitmap(), nullptr);
    // A null mask is refused; taking a mask away is the job of ClearMask.
    EXPECT_FALSE(image->SetMask(nullptr));
    EXPECT_TRUE(image->SetMask(new MaskedImage));
    EXPECT_NE(image->m_pMask, nullptr);
    EXPECT_TRUE(image->ClearMask());
    EXPECT_EQ(image->m_pMask, nullptr);
    image = nullptr;
}

TEST(DibImage, ACopyHasThePixelsButNoMaskStreamOrDepth)
{
    // Copying the bitmap needs the display palette; the next test shows what a copy gets without
    // one.
    DisplayPaletteScope palettes;
    auto source = adopt(CheckerImage());
    source->SetMask(MakeMask(4, 3, [](int, int) { return true; }));
    // Set by hand, without a document, to show that a copy does not share the stream of its
    // source. Two images holding one number would both give it back.
    source->m_nStreamNumber = 9;
    auto copy = adopt(static_cast<DibImage*>(source->Clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_pMask, nullptr);
    EXPECT_EQ(copy->m_nStreamNumber, -1);
    EXPECT_EQ(copy->m_nBitDepth, 0);
    EXPECT_EQ(copy->GetWidth(), 4);
    EXPECT_EQ(copy->GetHeight(), 3);
    EXPECT_EQ(copy->GetId() != source->GetId(), true);
    EXPECT_EQ(Pixels(*copy).pixels, Pixels(*source).pixels);
    copy = nullptr;
    // Back to -1, the value for no stream, before the source is destroyed, since number 9 was
    // never allocated.
    source->m_nStreamNumber = -1;
    source = nullptr;
}

// The size is still copied when the bitmap is not, so a width alone does not prove that there are
// pixels.
TEST(DibImage, WithoutADisplayPaletteACopyHasNoBitmap)
{
    auto source = adopt(CheckerImage());
    DibImage copy(*source);
    EXPECT_EQ(copy.m_pBitmap, nullptr);
    EXPECT_EQ(copy.m_nWidth, 4);
    source = nullptr;
}

TEST(DibImage, InlineFormIsThePixelRecordAlone)
{
    auto image = adopt(CheckerImage());
    Bytes record = Store([&](CArchive& ar) { image->SaveRecord(ar); });
    // Store is used here without an ImageDocument, and Serialize then writes the same bytes as
    // SaveRecord.
    EXPECT_EQ(Store([&](CArchive& ar) { image->Serialize(ar); }), record);
    // A document that is not streaming keeps the pixels inline as well.
    ImageDocument document;
    document.m_bStreaming = FALSE;
    EXPECT_EQ(StoreIn(document, *image), record);
    image = nullptr;
}

TEST(DibImage, StoringTwiceIntoOneStorageWritesTheStreamOnce)
{
    ImageDocument document;
    DibImage* image = CheckerImage();
    // This first store allocates number 3, writes the pixels into that stream and leaves just the
    // number in the archive.
    Bytes first = StoreIn(document, *image);
    Bytes number;
    AppendLong(number, 3);
    EXPECT_EQ(first, number);
    Bytes record = Store([&](CArchive& ar) { image->SaveRecord(ar); });
    EXPECT_EQ(document.StreamBytes(3), record);

    // The pixels are in this storage now: the second store writes only the number.
    document.WriteStreamBytes(3, { 1, 2, 3 });
    EXPECT_EQ(StoreIn(document, *image), number);
    EXPECT_EQ(document.StreamBytes(3), (Bytes { 1, 2, 3 }));
    // Still 4, so the second store kept number 3 and did not allocate another.
    EXPECT_EQ(document.m_nNext, 4);

    image->Release();

    // With the kind flag set an image keeps its previous storage, so every store writes it.
    document.m_bKind = TRUE;
    auto kept = adopt(CheckerImage());
    Bytes fourth;
    AppendLong(fourth, 4);
    EXPECT_EQ(StoreIn(document, *kept), fourth);
    // No storage is remembered, so the image cannot know that its pixels are already there; it
    // does keep its number, which is why the next store answers 4 again.
    EXPECT_EQ(kept->m_pStorage, nullptr);
    document.WriteStreamBytes(4, { 1, 2, 3 });
    EXPECT_EQ(StoreIn(document, *kept), fourth);
    EXPECT_EQ(document.StreamBytes(4), record);
    kept = nullptr;
    // Each number is given back once, when its image is destroyed, however often that image was
    // stored.
    EXPECT_EQ(document.m_freed, (std::vector<LONG> { 3, 4 }));
}

TEST(DibImage, LazyImagesReadTheirPixelsOnFirstUse)
{
    ImageDocument document;
    auto source = adopt(CheckerImage());
    Bytes stored = StoreIn(document, *source);
    Image expected = Pixels(*source);
    source = nullptr;
    // Releasing the source gave number 3 back; the list is emptied so that the checks below see
    // only the loaded image.
    document.m_freed.clear();

    DibImage* image = LoadFrom(document, stored);
    EXPECT_FALSE(image->m_bResident);
    EXPECT_EQ(image->m_nStreamNumber, 3);
    CRect bounds;
    // The rectangle is empty because the size is known only once the stream is read. GetWidth
    // below is the call that triggers the read.
    image->GetBounds(bounds);
    EXPECT_TRUE(bounds.IsRectEmpty()) << "bounds do not read the pixels";
    EXPECT_EQ(image->GetWidth(), 4);
    EXPECT_TRUE(image->m_bResident);
    EXPECT_EQ(Pixels(*image).pixels, expected.pixels);
    image->Release();
    EXPECT_EQ(document.m_freed, std::vector<LONG> { 3 });

    // Without the lazy flag the pixels are read at once and the image keeps no stream.
    document.m_bLazy = FALSE;
    document.m_freed.clear();
    auto eager = adopt(LoadFrom(document, stored));
    EXPECT_TRUE(eager->m_bResident);
    EXPECT_EQ(eager->m_nStreamNumber, -1);
    EXPECT_EQ(eager->m_pDocument, nullptr);
    EXPECT_EQ(Pixels(*eager).pixels, expected.pixels);
    eager = nullptr;
    // An image that keeps no stream number has nothing to give back when it is destroyed.
    EXPECT_TRUE(document.m_freed.empty());
}

// Each stream fails when the pixels are first asked for, not in LoadFrom, which reads only the
// number. A missing stream raises a file exception and a damaged one an archive exception.
TEST(DibImage, AStreamThatFailsLeavesTheImageWithoutPixels)
{
    struct Case {
        const char* name;
        Bytes stream;
        bool missing;
    };
    RecordSpec bad;
    bad.alter = [](BITMAPINFOHEADER& h) { h.biBitCount = 3; };
    // The cut record holds its first 4-byte value and a single byte of the second, so reading ends
    // in the middle of a value.
    const Case cases[] = { { "missing stream", {}, true }, { "bad header", RecordBytes(bad), false },
        { "cut record", { 1, 0, 0, 0, 24 }, false } };
    for (const Case& c : cases) {
        ImageDocument document;
        if (!c.missing)
            document.WriteStreamBytes(5, c.stream);
        Bytes number;
        AppendLong(number, 5);
        DibImage* image = LoadFrom(document, number);
        // A mask is attached first to show that a failed read drops it too.
        image->m_pMask = adopt(new MaskedImage);
        bool raised = false;
        try {
            image->EnsureResident();
        } catch (CException* e) {
            raised = true;
            EXPECT_TRUE(
                e->IsKindOf(c.missing ? RUNTIME_CLASS(CFileException) : RUNTIME_CLASS(CArchiveException)))
                << c.name;
            // MFC exceptions are thrown as pointers, and whoever catches one deletes it.
            e->Delete();
        }
        EXPECT_TRUE(raised) << c.name;
        EXPECT_EQ(image->m_pMask, nullptr) << c.name;
        // Tried once: the image stays without pixels.
        EXPECT_EQ(image->GetBitmap(), nullptr) << c.name;
        image->Release();
    }
}

TEST(MaskedImage, CreateMakesAMonochromeBitmap)
{
    auto mask = adopt(new MaskedImage);
    EXPECT_TRUE(mask->Create(100, 50));
    BITMAP description {};
    mask->GetBitmap()->GetBitmap(&description);
    EXPECT_EQ(description.bmBitsPixel, 1);
    EXPECT_EQ(description.bmPlanes, 1);
    CRect bounds;
    mask->GetBounds(bounds);
    EXPECT_EQ(bounds, CRect(0, 0, 100, 50));
    // A mask has the same kind number as an ordinary image, so GetKind cannot tell the two apart.
    EXPECT_EQ(mask->GetKind(), 31);
    mask = nullptr;
}

TEST(MaskedImage, StoredFormsRoundTrip)
{
    // Without a bitmap: the image form with present 0, then present 0 and the size.
    auto empty = adopt(new MaskedImage);
    // Without a bitmap the image part stores no size, so the size must come from the mask's own
    // values at the end.
    empty->m_nWidth = 7;
    empty->m_nHeight = 9;
    Bytes stored = Store([&](CArchive& ar) { empty->Serialize(ar); });
    Bytes expected;
    for (LONG value : { 0, 0, 7, 9 })
        AppendLong(expected, value);
    EXPECT_EQ(stored, expected);
    auto loaded = adopt(new MaskedImage);
    EXPECT_EQ(Load(stored, [&](CArchive& ar) { loaded->Serialize(ar); }), -1);
    EXPECT_EQ(loaded->GetBitmap(), nullptr);
    EXPECT_EQ(loaded->m_nWidth, 7);
    loaded = nullptr;
    empty = nullptr;

    // Inline, the mask keeps the pixels of its image part.
    MaskedImage* mask = MakeMask(5, 2, [](int x, int y) { return x == y; });
    Image pixels = Pixels(*mask);
    Bytes inline_ = Store([&](CArchive& ar) { mask->Serialize(ar); });
    // The size and the pixels are read into a mask that has neither, so nothing can be left over
    // from the stored one.
    auto again = adopt(new MaskedImage);
    EXPECT_EQ(Load(inline_, [&](CArchive& ar) { again->Serialize(ar); }), -1);
    EXPECT_EQ(Pixels(*again).pixels, pixels.pixels);
    EXPECT_EQ(again->m_nHeight, 2);
    again = nullptr;
    mask->Release();
}

} // namespace

namespace {

// A packed 2 x 1 DIB of 8 bits using two colours of its table, plain or run-length coded.
HGLOBAL TwoColourDib(bool rle, DWORD tableSize)
{
    const BYTE plain[] = { 0, 1, 0, 0 };
    // Two runs of one pixel each, with indexes 0 and 1, then end of line and end of bitmap. The
    // plain form is the same two indexes padded to 4 bytes.
    const BYTE code[] = { 1, 0, 1, 1, 0, 0, 0, 1 };
    const BYTE* bits = rle ? code : plain;
    DWORD bitsSize = rle ? sizeof(code) : sizeof(plain);
    const DWORD tableBytes = 4 * tableSize;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + tableBytes + bitsSize);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    BITMAPINFOHEADER header { 40, 2, 1, 1, 8, DWORD(rle ? BI_RLE8 : BI_RGB), bitsSize, 0, 0, tableSize, 0 };
    std::memcpy(bytes, &header, 40);
    // Table entries are stored blue, green, red and a spare byte, so these are (250, 0, 0) and (0,
    // 0, 52).
    const BYTE table[] = { 0, 0, 250, 0, 52, 0, 0, 0 };
    std::memcpy(bytes + 40, table, 8);
    std::memcpy(bytes + 40 + tableBytes, bits, bitsSize);
    GlobalUnlock(block);
    return block;
}

TEST(DibImage, SetFromDibMapsEightBitColoursToTheDisplayPalette)
{
    DisplayPaletteScope palettes;
    struct Case {
        bool rle;
        DWORD tableSize;
        // Expected pixels have red in the high byte, so 0xFF0000 is pure red.
        uint32_t left, right;
    };
    // The nearest colours of the cube are (255, 0, 0) and (0, 0, 51); a table of two entries
    // cannot hold their indexes and keeps its own colours. Run-length DIBs expand to 236 entries.
    const Case cases[] = { { false, 256, 0xFF0000, 0x000033 }, { false, 2, 0xFA0000, 0x000034 },
        { true, 2, 0xFF0000, 0x000033 } };
    for (const Case& c : cases) {
        const bool rle = c.rle;
        HGLOBAL dib = TwoColourDib(rle, c.tableSize);
        auto image = adopt(new DibImage);
        // A depth left from earlier pixels must not survive the new ones, so it is set here to see
        // it go back to 0.
        image->m_nBitDepth = 8;
        EXPECT_TRUE(image->SetFromDib(dib)) << rle;
        EXPECT_EQ(image->m_nBitDepth, 0);
        EXPECT_EQ(image->GetWidth(), 2);
        Image pixels = Pixels(*image);
        ASSERT_EQ(pixels.width, 2);
        EXPECT_EQ(pixels.At(0, 0), c.left) << rle << c.tableSize;
        EXPECT_EQ(pixels.At(1, 0), c.right) << rle << c.tableSize;
        image = nullptr;
        // The block is freed here after every case, as SetFromDib does not take it over.
        GlobalFree(dib);
    }

    // Remapping rewrites the pixels as palette indexes and the table as the palette's entries.
    HGLOBAL dib = TwoColourDib(false, 256);
    EXPECT_TRUE(DibImage::RemapToPalette(g_pDisplayPalette, dib));
    auto* bytes = static_cast<BYTE*>(GlobalLock(dib));
    // The bits start behind 256 table entries of 4 bytes. Red 255 is step 5 of the cube, which
    // gives index 5 x 36 = 180, and blue 51 is step 1, which gives index 1.
    EXPECT_EQ(bytes[40 + 1024], 180);
    EXPECT_EQ(bytes[40 + 1025], 1);
    EXPECT_EQ(bytes[44 + 0], 51) << "entry 1 is (0, 0, 51)";
    GlobalUnlock(dib);
    GlobalFree(dib);
}

// Each refusal has a single cause, so the height is set back before the depth is changed.
TEST(DibImage, RemapToPaletteRefusesOtherDepthsAndShortBlocks)
{
    DisplayPaletteScope palettes;
    HGLOBAL dib = TwoColourDib(false, 256);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    // A thousand rows of 4 bytes would need 4000 bytes of bits, but the block has 4.
    header->biHeight = 1000;
    GlobalUnlock(dib);
    EXPECT_FALSE(DibImage::RemapToPalette(g_pDisplayPalette, dib));
    header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    header->biHeight = 1;
    header->biBitCount = 24;
    GlobalUnlock(dib);
    EXPECT_FALSE(DibImage::RemapToPalette(g_pDisplayPalette, dib));
    HGLOBAL shortTable = TwoColourDib(false, 2);
    EXPECT_FALSE(DibImage::RemapToPalette(g_pDisplayPalette, shortTable));
    auto* bytes = static_cast<BYTE*>(GlobalLock(shortTable));
    // Offset 48 is the first pixel, behind the header and two entries; a remap would have made it
    // 180.
    EXPECT_EQ(bytes[48], 0) << "left as it was";
    GlobalUnlock(shortTable);
    GlobalFree(shortTable);
    EXPECT_EQ(DibFromBitmap(nullptr, BI_RGB, 8, nullptr), nullptr);
    GlobalFree(dib);
}

} // namespace
