/*
 * Exercises the base image resource: its state when bare and when copied, the relaying of change
 * notices, keys tied to an owner, rendering into bitmaps and masks, and reading from an archive.
 * Two helpers make the effects visible: an observer that records the notices reaching it, and a
 * resource that paints a fixed square and records the flags it was drawn with. The rendering test
 * sends a request through the base class into that square's Draw and then finds the square in the
 * resulting pixels. Objects are held by counted references, and raw results are either adopted or
 * released by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ImageTestSupport.h"
#include "modelcore/Ref.h"
#include "render/ImageResource.h"
#include "render/MaskedImage.h"

using namespace image_test;

namespace {

// One notice as it reached the observer; source is null when it came through the overload that
// carries none.
struct Relayed {
    int code;
    LONG argument;
    ChangeNotifier* source;
};

class RecordingObserver : public ChangeNotifier {
public:
    void OnNotify(ChangeNotifier*, int code, LONG argument, ChangeNotifier* source) override
    {
        m_relayed.push_back({ code, argument, source });
    }
    void OnNotify(ChangeNotifier*, int code, LONG argument) override
    {
        m_relayed.push_back({ code, argument, nullptr });
    }
    std::vector<Relayed> m_relayed;
};

// Paints (20, 30)-(30, 40) of its context black and remembers the request's flags.
class PaintingResource : public ImageResource {
public:
    BOOL Draw(DrawRequest* request) override
    {
        // The flags are kept per call because a render may change them for the drawing and put
        // them back before the test can look.
        m_flags.push_back(request->m_dwFlags);
        request->m_pContext->PatBlt(20, 30, 10, 10, BLACKNESS);
        return TRUE;
    }
    std::vector<DWORD> m_flags;
};

TEST(ImageResource, ABareResourceIsAValidPlaceholder)
{
    auto resource = adopt(new ImageResource);
    EXPECT_EQ(resource->GetKind(), 18);
    EXPECT_TRUE(resource->IsKind(18));
    EXPECT_TRUE(resource->IsKind(1));
    EXPECT_FALSE(resource->IsKind(31));
    CRect bounds(1, 2, 3, 4);
    resource->GetBounds(bounds);
    // The rectangle passed in held other values, so this shows that GetBounds overwrites it rather
    // than leaving it alone.
    EXPECT_EQ(bounds, CRect(0, 0, 0, 0));
    EXPECT_EQ(resource->Clone(), nullptr);
    EXPECT_EQ(resource->GetStyleDescriptor(), nullptr);
    EXPECT_EQ(resource->GetWidth(), 0);

    resource->SetDirty(TRUE);
    auto copy = adopt(new ImageResource(*resource));
    // Copying takes neither the dirty mark nor the id. Assignment likewise leaves the target's own
    // mark: a clean source does not clear a dirty target below.
    EXPECT_FALSE(copy->IsDirty());
    EXPECT_NE(copy->GetId(), resource->GetId());
    auto target = adopt(new ImageResource);
    target->SetDirty(TRUE);
    resource->SetDirty(FALSE);
    *target = *resource;
    EXPECT_TRUE(target->IsDirty());
    target = nullptr;
    copy = nullptr;
    resource = nullptr;
}

TEST(ImageResource, PlayCommandsSilenceAndRestoreTheRelay)
{
    auto subject = adopt(new ImageResource);
    auto resource = adopt(new ImageResource);
    auto observer = adopt(new RecordingObserver);
    subject->AddObserver(resource);
    resource->AddObserver(observer);
    // Drops whatever arrived while the observers were being attached, so the counts below cover
    // the test's own notices.
    observer->m_relayed.clear();

    // Command 1 silences the relay and 2 restores it. The notice sent in between is dropped, not
    // held back, which is why just one is recorded afterwards.
    EXPECT_TRUE(resource->HandleEvent(1));
    subject->Notify(NotifyAfterChange, ChangeProperty);
    EXPECT_TRUE(observer->m_relayed.empty());
    EXPECT_TRUE(resource->HandleEvent(2));
    subject->Notify(NotifyAfterChange, ChangeProperty);
    ASSERT_EQ(observer->m_relayed.size(), 1u);
    EXPECT_EQ(observer->m_relayed[0].code, NotifyAfterChange);
    EXPECT_EQ(observer->m_relayed[0].argument, ChangeProperty);
    // The relaying resource names itself as the source, not the subject that changed.
    EXPECT_EQ(observer->m_relayed[0].source, resource);
    // Commands without a visible effect here, even a number as odd as 99, are still answered with
    // TRUE.
    EXPECT_TRUE(resource->HandleEvent(5));
    EXPECT_TRUE(resource->HandleEvent(99));

    subject->RemoveObserver(resource);
    resource->RemoveObserver(observer);
}

TEST(ImageResource, TiedDescriptorKeysPullNothingFromAnOwnerWithoutThem)
{
    auto owner = adopt(new ImageResource);
    auto resource = adopt(new ImageResource);
    resource->SetOwner(owner);
    EXPECT_TRUE(resource->CreateKeyMap());
    // A pull succeeds even though the owner has no descriptor to give; the resource's own
    // descriptors simply stay null.
    EXPECT_TRUE(resource->PullKey(3, 0));
    EXPECT_TRUE(resource->PullKey(4, 0));
    EXPECT_EQ(resource->GetStyleDescriptor(), nullptr);
    EXPECT_EQ(resource->GetIdDescriptor(), nullptr);
    resource->SetOwner(nullptr);
}

TEST(ImageResource, RenderToDibAndRenderMaskSizeTheirBitmapsFromTheRectangle)
{
    Target target(120, 80, RGB(0, 0, 255));
    // The far edges are inclusive: 109 - 10 + 1 = 100 pixels wide and 69 - 20 + 1 = 50 high.
    RECT bounds = { 10, 20, 109, 69 };
    target.m_request.m_pBounds = &bounds;
    auto resource = adopt(new PaintingResource);
    const RECT device = { 10, 20, 109, 69 };

    DibImage* image = resource->RenderToDib(&target.m_request, device, TRUE);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 100);
    EXPECT_EQ(image->GetHeight(), 50);
    EXPECT_DOUBLE_EQ(image->m_xRatio, 1.0);
    EXPECT_DOUBLE_EQ(image->m_yRatio, 1.0);
    Image pixels = Pixels(*image);
    // Logical (20, 30) lands at (10, 10) of the bitmap; the rest keeps the black background.
    EXPECT_EQ(pixels.At(10, 10), 0u);
    EXPECT_EQ(pixels.At(0, 0), 0u);
    image->Release();
    // TRUE above gave a black background, on which the black square cannot be told apart. FALSE
    // gives white, so the square's extent shows: (19, 19) is its last pixel and (20, 20) lies
    // outside.
    image = resource->RenderToDib(&target.m_request, device, FALSE);
    pixels = Pixels(*image);
    EXPECT_EQ(pixels.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixels.At(19, 19), 0u);
    EXPECT_EQ(pixels.At(20, 20), 0xFFFFFFu);
    image->Release();

    // The mask flag is cleared first, so finding it in the recorded flags proves that RenderMask
    // set it for the drawing, and its absence from the request afterwards that it was put back.
    target.m_request.m_dwFlags = DrawRequest::DefaultFlags & ~DWORD(DrawFlagMask);
    auto mask = adopt(resource->RenderMask(&target.m_request, device));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetWidth(), 100);
    EXPECT_EQ(mask->GetHeight(), 50);
    BITMAP description {};
    mask->GetBitmap()->GetBitmap(&description);
    EXPECT_EQ(description.bmBitsPixel, 1);
    EXPECT_TRUE(resource->m_flags.back() & DrawFlagMask);
    EXPECT_FALSE(target.m_request.m_dwFlags & DrawFlagMask);
    Image bits = Pixels(*mask);
    EXPECT_EQ(bits.At(15, 15), 0u);
    EXPECT_EQ(bits.At(5, 5), 0xFFFFFFu);
    mask = nullptr;

    // A DIB image renders itself.
    RecordSpec spec;
    // A single stored pixel has to be spread over the rectangle to be read at (50, 25), the middle
    // of the 100 by 50 area.
    spec.width = spec.height = 1;
    auto source = adopt(new DibImage);
    Load(RecordBytes(spec), [&](CArchive& ar) { source->LoadRecord(ar); });
    auto rendered = adopt(source->RenderToDib(&target.m_request, device, FALSE));
    ASSERT_NE(rendered, nullptr);
    EXPECT_EQ(Pixels(*rendered).At(50, 25), 0x336699u);
    rendered = nullptr;
    source = nullptr;
    resource = nullptr;
}

TEST(ImageResource, ReadImageResourceTakesEveryImageClass)
{
    auto image = adopt(new DibImage);
    Bytes stored = Store([&](CArchive& ar) { ar.WriteObject(image); });
    ImageResource* read = nullptr;
    // Load answers -1 when reading raises no archive exception, otherwise the exception's cause.
    EXPECT_EQ(Load(stored, [&](CArchive& ar) { ReadImageResource(ar, read); }), -1);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsKindOf(RUNTIME_CLASS(DibImage)));
    read->AddRef();
    read->Release();
    DibImage* dib = nullptr;
    auto bare = adopt(new ImageResource);
    Bytes other = Store([&](CArchive& ar) { ar.WriteObject(bare); });
    // The reverse direction fails: a bare ImageResource is not a DibImage, so the narrower reader
    // raises badClass.
    EXPECT_EQ(Load(other, [&](CArchive& ar) { ReadDibImage(ar, dib); }), CArchiveException::badClass);
    bare = nullptr;
    image = nullptr;
}

} // namespace
