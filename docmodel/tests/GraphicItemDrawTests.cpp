/*
 * Draws graphic items into small memory bitmaps and checks what reached the drawable, what came
 * from the cached picture and which pixels changed. The fake drawable logs the bounds of its
 * draws, so a test can tell a live draw from a cached one, while snapshots of the request show
 * whether a call put it back as it was. Further tests follow the cache through recording, reuse
 * and replacement, and check what time steps invalidate and how play commands pass through the
 * item. Logs are cleared between steps wherever recording a picture has itself drawn the drawable.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AnimationFixtures.h"
#include "GraphicItemFixtures.h"
#include "ModelFakes.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/ItemGroup.h"
#include "modelcore/PlayCommand.h"
#include "modelcore/Ref.h"
#include "render/DibImage.h"
#include "render/MaskedImage.h"
#include "render/MetafilePicture.h"

using namespace model_test;

namespace {

// Differs from the white of the target and the black of the test images, so counting its pixels
// counts the drawable's own.
constexpr COLORREF Red = RGB(220, 20, 30);

TimeValue Seconds(LONG seconds, LONG frames = 0)
{
    return TimeValue(0, 0, seconds, frames);
}

void SetSpan(TimelineItem& item, const TimeValue& start, const TimeValue& end)
{
    item.SetStartTime(&start);
    item.SetEndTime(&end);
}

// Everything of a request that a draw may change and must put back.
struct RequestImage {
    // The rectangle is kept by address and by content, so both a swapped pointer and a rectangle
    // changed in place show up as a difference. A request without bounds gets an empty rectangle.
    explicit RequestImage(const DrawRequest& request)
        : bounds(request.m_pBounds)
        , boundsRect(request.m_pBounds ? CRect(*request.m_pBounds) : CRect())
        , extra(request.m_pExtra)
        , flags(request.m_dwFlags)
        , stepMask(request.m_pStepMask)
    {
    }
    bool operator==(const RequestImage&) const = default;

    RECT* bounds;
    CRect boundsRect;
    void* extra;
    DWORD flags;
    MaskedImage* stepMask;
};

// The item's drawing of a red fake drawable over (8, 56, 40, 24): device pixels 8..39 both ways.
struct RedGraphic {
    RedGraphic() { item = adopt(MakeGraphic(CRect(8, 56, 40, 24), &drawable, Red)); }

    Ref<GraphicItem> item;
    // Borrowed from the item: it is valid until the item goes or gets another drawable.
    FakeDrawable* drawable;
};

// Compares the whole bitmap, so stray pixels outside the item count as a difference too.
bool SamePixels(const UpwardTarget& a, const UpwardTarget& b)
{
    for (int y = 0; y < UpwardTarget::Size; ++y)
        for (int x = 0; x < UpwardTarget::Size; ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

} // namespace

// Each case starts from an item over (10, 40, 30, 20) and a request at one second, changes one or
// more things, and states which of the two pictures was drawn and with which bounds.
TEST(GraphicItemDrawTest, DrawDecidesWhatToDrawAndPutsTheRequestBack)
{
    struct Case {
        const char* name;
        // Runs before the request is snapshotted, so its changes belong to the state that Draw has
        // to restore.
        std::function<void(GraphicItem&, FakeDrawable&, DrawRequest&)> setUp;
        BOOL answer;
        // What the drawable drew into, and what the cached picture drew into (empty: nothing).
        CRect drawable;
        CRect cached;
    } cases[] = {
        { "plain", [](GraphicItem&, FakeDrawable&, DrawRequest&) {}, TRUE, CRect(10, 40, 30, 20), CRect() },
        { "disabled", [](GraphicItem& item, FakeDrawable&, DrawRequest&) { item.SetEnabled(FALSE); }, TRUE,
            CRect(), CRect() },
        { "outside its time",
            [](GraphicItem&, FakeDrawable&, DrawRequest& request) {
                // Static, because the request keeps the address after the lambda has returned. Six
                // seconds is past the item's end, which lies at five.
                static const TimeValue late = Seconds(6);
                request.m_pT1 = &late;
            },
            TRUE, CRect(), CRect() },
        { "at its end",
            [](GraphicItem&, FakeDrawable&, DrawRequest& request) {
                // The end time itself still belongs to the item, so it is drawn.
                static const TimeValue end = Seconds(5);
                request.m_pT1 = &end;
            },
            TRUE, CRect(10, 40, 30, 20), CRect() },
        { "outside the clip",
            [](GraphicItem&, FakeDrawable&, DrawRequest& request) {
                // The item covers x 10..30 and y 20..40; this clip starts one unit beyond it, at x
                // 31 and y 41.
                static RECT clip = { 31, 60, 60, 41 };
                request.m_pClip = &clip;
            },
            TRUE, CRect(), CRect() },
        { "touching the clip",
            [](GraphicItem&, FakeDrawable&, DrawRequest& request) {
                // The clip shares just the corner (30, 40) with the item, and that is enough to
                // draw it.
                static RECT clip = { 30, 60, 60, 40 };
                request.m_pClip = &clip;
            },
            TRUE, CRect(10, 40, 30, 20), CRect() },
        { "outside the clip, drawn anyway",
            [](GraphicItem&, FakeDrawable&, DrawRequest& request) {
                // The same clip that kept the item from drawing above, so the flag alone makes the
                // difference.
                static RECT clip = { 31, 60, 60, 41 };
                request.m_pClip = &clip;
                request.m_dwFlags |= DrawFlagIgnoreClip;
            },
            TRUE, CRect(10, 40, 30, 20), CRect() },
        { "selected items only",
            [](GraphicItem&, FakeDrawable&, DrawRequest& request) {
                // The item is not selected. Unlike the other skipped draws, this one answers
                // FALSE.
                request.m_dwFlags |= DrawFlagSelectedOnly;
            },
            FALSE, CRect(), CRect() },
        { "placed and scaled",
            [](GraphicItem&, FakeDrawable&, DrawRequest& request) {
                static RECT placement;
                // Left and top are an offset, right and bottom are scales in ten-millionths: here
                // 2 across and 1 down. The corner (10, 40) moves to (15, 46), the width 20 doubles
                // to 40 and the height stays, which gives (15, 46, 55, 26).
                placement = { 5, 6, 20000000, 10000000 };
                request.m_pBounds = &placement;
            },
            TRUE, CRect(15, 46, 55, 26), CRect() },
        { "placed and scaled, from bounds wider than the coordinate range holds",
            [](GraphicItem& item, FakeDrawable&, DrawRequest& request) {
                // The width of 4000000000 does not fit a LONG. The scaled width is held at
                // 2147483647 and added to the moved left edge: -1999999995 + 2147483647 =
                // 147483652.
                item.SetBounds(CRect(-2000000000, 40, 2000000000, 20), nullptr);
                static RECT placement;
                placement = { 5, 6, 20000000, 10000000 };
                request.m_pBounds = &placement;
            },
            TRUE, CRect(-1999999995, 46, 147483652, 26), CRect() },
        { "placed, without the scale flag",
            [](GraphicItem&, FakeDrawable&, DrawRequest& request) {
                static RECT placement;
                placement = { 5, 6, 20000000, 10000000 };
                request.m_pBounds = &placement;
                // The same placement as before, but without this flag the item draws at its own
                // bounds.
                request.m_dwFlags &= ~DWORD(DrawFlagScaleBounds);
            },
            TRUE, CRect(10, 40, 30, 20), CRect() },
        { "with a cached picture",
            [](GraphicItem& item, FakeDrawable&, DrawRequest&) { item.SetCache(new FakeDrawable); }, TRUE,
            CRect(), CRect(10, 40, 30, 20) },
        { "with a cached picture of a dirty drawable",
            [](GraphicItem& item, FakeDrawable& drawable, DrawRequest&) {
                item.SetCache(new FakeDrawable);
                // A dirty drawable no longer matches its cached picture, so the item draws it
                // live.
                drawable.SetDirty(TRUE);
            },
            TRUE, CRect(10, 40, 30, 20), CRect() },
        { "with a cached picture, drawn live",
            [](GraphicItem& item, FakeDrawable&, DrawRequest& request) {
                item.SetCache(new FakeDrawable);
                // The cache is still valid here; the flag makes the item pass it over.
                request.m_dwFlags |= DrawFlagLivePicture;
            },
            TRUE, CRect(10, 40, 30, 20), CRect() },
        { "with a cached picture, without group content",
            [](GraphicItem& item, FakeDrawable&, DrawRequest& request) {
                item.SetCache(new FakeDrawable);
                // The cached picture is used only for requests that include group content.
                request.m_dwFlags &= ~DWORD(DrawFlagGroupContent);
            },
            TRUE, CRect(10, 40, 30, 20), CRect() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpwardTarget target;
        FakeDrawable* drawable = nullptr;
        auto item = adopt(MakeGraphic(CRect(10, 40, 30, 20), &drawable));
        DrawRequest& request = target.m_request;
        int extra = 0;
        request.m_pExtra = &extra;
        // Set before the case's own changes, so that a case can put another time in its place.
        const TimeValue t = Seconds(1);
        request.m_pT1 = &t;
        c.setUp(*item, *drawable, request);
        // Taken after the set-up and before the draw: any difference afterwards comes from Draw
        // itself.
        RequestImage before(request);

        EXPECT_EQ(item->Draw(&request), c.answer);
        EXPECT_EQ(RequestImage(request), before);
        std::vector<CRect> expected;
        // An all-zero rectangle in the table means that nothing was drawn, so the expected log
        // stays empty.
        if (!c.drawable.IsRectNull())
            expected.push_back(c.drawable);
        EXPECT_EQ(drawable->m_drawnBounds, expected);
        // The cast holds because the cases put nothing but fake drawables into the cache.
        auto* cached = static_cast<FakeDrawable*>(item->GetCachedPicture());
        expected.clear();
        if (!c.cached.IsRectNull())
            expected.push_back(c.cached);
        if (cached) {
            EXPECT_EQ(cached->m_drawnBounds, expected);
        }
        item = nullptr;
    }
}

TEST(GraphicItemDrawTest, TheItemsPicturesDrawAsItsDrawable)
{
    // Drawn directly: the red square covers device pixels 8..39.
    UpwardTarget direct;
    RedGraphic graphic;
    EXPECT_TRUE(graphic.item->Draw(&direct.m_request));
    // The bounds are 32 units wide and high, and one logical unit is one pixel.
    EXPECT_EQ(direct.Count(Red), 32 * 32);
    EXPECT_EQ(direct.At(8, 8), Red);
    EXPECT_EQ(direct.At(39, 39), Red);

    // A metafile picture recorded of the drawable over its device pixels, drawn by an item.
    {
        // This target lends its context and mapping to the recording; the picture is played into
        // another one below.
        UpwardTarget recorder;
        CRect bounds(8, 56, 40, 24);
        // The drawable fills the request's bounds, so they have to be set for the recording to
        // contain anything.
        recorder.m_request.m_pBounds = &bounds;
        // The second rectangle is in device pixels and names the last pixel, 39, rather than the
        // edge after it.
        MetafilePicture* picture
            = graphic.drawable->RenderToPicture(&recorder.m_request, CRect(8, 8, 39, 39));
        ASSERT_NE(picture, nullptr);
        auto item = adopt(new GraphicItem);
        item->SetBounds(bounds, nullptr);
        // The item takes over the picture's reference, so the test does not release it.
        item->AttachDrawable(picture);
        UpwardTarget played;
        EXPECT_TRUE(item->Draw(&played.m_request));
        EXPECT_TRUE(SamePixels(direct, played));
        item = nullptr;
    }

    // The cached DIB image the start command records (with its mask) draws the same.
    UpwardTarget starting;
    EXPECT_TRUE(graphic.item->HandleEvent(PlayStart, &starting.m_request));
    ImageResource* cache = graphic.item->GetCachedPicture();
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(cache->IsKind(KindDibImage));
    // The mask keeps the pixels around the drawing transparent, which matters because the image is
    // larger than the red square.
    EXPECT_NE(static_cast<DibImage*>(cache)->m_pMask, nullptr);
    // Recording the cache has drawn the drawable. With the log cleared, an empty log after the
    // next draw shows that the cache alone was used.
    graphic.drawable->m_drawnBounds.clear();
    UpwardTarget fromCache;
    EXPECT_TRUE(graphic.item->Draw(&fromCache.m_request));
    EXPECT_TRUE(graphic.drawable->m_drawnBounds.empty());
    EXPECT_TRUE(SamePixels(direct, fromCache));
}

// Both rounds must end with the same black square. What differs is whether the effect was asked
// for a step.
TEST(GraphicItemDrawTest, EffectFramesDrawUnlessAnAnimationForbidsThem)
{
    for (bool animated : { false, true }) {
        SCOPED_TRACE(animated ? "under an animation controller" : "without a controller");
        UpwardTarget target;
        auto item = adopt(new GraphicItem);
        item->SetBounds(CRect(8, 56, 40, 24), nullptr);
        auto* image = new DibImage;
        image->CreateBitmap(32, 32, 1, 32);
        image->FillRect(nullptr, BLACKNESS);
        item->AttachDrawable(image);
        auto* effect = new FakeEffect(Seconds(1), TRUE);
        // The test keeps its own reference on the step and drops it at the end of the round, after
        // the item is gone.
        MaskedImage* step = new MaskedImage;
        step->Create(32, 32);
        step->FillRect(nullptr, BLACKNESS);
        effect->m_pStep = step;
        item->SetEffects(effect, nullptr);
        if (animated) {
            auto controller = adopt(new FakeController);
            item->SetController(controller, TRUE);
            controller = nullptr;
            // The controller does not draw in the item's place.
            target.m_request.m_dwFlags &= ~DWORD(DrawFlagAnimate);
        }
        // Frame 5 lies inside the effect's first second, so a step is due.
        const TimeValue t = Seconds(0, 5);
        target.m_request.m_pT1 = &t;
        EXPECT_TRUE(item->Draw(&target.m_request));
        // A logged frame means the effect was asked for its step. Under a controller that must not
        // happen, so the log is empty exactly in the animated round.
        EXPECT_EQ(effect->m_stepFrames.empty(), animated);
        // Draw may lend the step's mask to the request, but must take it out again before it
        // returns.
        EXPECT_EQ(target.m_request.m_pStepMask, nullptr);
        EXPECT_EQ(target.Count(RGB(0, 0, 0)), 32 * 32);
        item = nullptr;
        step->Release();
    }
}

// The item is visible from second 1 to second 3, and its entry effect takes the first of those
// seconds.
TEST(GraphicItemDrawTest, TimeStepsInvalidateOnlyOnAChangeOfActivityOrStep)
{
    InvalidationWindow window;
    RenderContext context;
    context.BeginCompatible(nullptr);
    auto item = adopt(MakeGraphic(CRect(10, 50, 60, 20)));
    SetSpan(*item, Seconds(1), Seconds(3));
    auto* in = new TransitionEffect;
    // Two steps over a whole second make them long enough for frames 1 and 2 to fall into the same
    // one.
    in->SetStepCount(2);
    in->SetDuration(Seconds(1));
    item->SetEffects(in, nullptr);
    // From 0:17 to 1:00 the item appears, from 1:02 to 2:01 its effect runs out, and from 3:00 to
    // 3:01 it leaves, as its end time still counts as visible. The other pairs cross no such
    // border and must leave the window alone.
    struct Case {
        const char* name;
        TimeValue t0;
        TimeValue t1;
        bool invalidated;
    } cases[] = {
        { "before the item", Seconds(0), Seconds(0, 1), false },
        { "comes into view", Seconds(0, 17), Seconds(1), true },
        { "same step", Seconds(1, 1), Seconds(1, 2), false },
        { "the effect ends", Seconds(1, 2), Seconds(2, 1), true },
        { "stays in view", Seconds(2, 2), Seconds(2, 3), false },
        { "goes out of view", Seconds(3), Seconds(3, 1), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawRequest request(&context);
        request.m_hWindow = window.Handle();
        request.m_pT0 = &c.t0;
        request.m_pT1 = &c.t1;
        EXPECT_TRUE(item->Update(&request));
        // The context maps one to one with y downward, so the item's (10, 50, 60, 20) comes back
        // with top and bottom exchanged.
        EXPECT_EQ(CRect(window.TakeInvalidated()), c.invalidated ? CRect(10, 20, 60, 50) : CRect());
    }
    // Without a window there is nothing to invalidate and the answer is FALSE; missing times alone
    // still give TRUE.
    DrawRequest noWindow(&context);
    EXPECT_FALSE(item->Update(&noWindow));
    DrawRequest noTimes(&context);
    noTimes.m_hWindow = window.Handle();
    EXPECT_TRUE(item->Update(&noTimes));
    item = nullptr;
}

// Start turns the item's notices off and records its picture, stop turns them on again, and reset
// drops the picture. The drawable must see the same commands in the same order.
TEST(GraphicItemDrawTest, PlayCommandsActOnTheItemThenGoToTheDrawable)
{
    UpwardTarget target;
    RedGraphic graphic;
    GraphicItem& item = *graphic.item;
    EXPECT_TRUE(item.HandleEvent(PlayStart, &target.m_request));
    EXPECT_FALSE(item.AreNoticesEnabled());
    EXPECT_NE(item.GetCachedPicture(), nullptr);
    EXPECT_TRUE(item.HandleEvent(PlayStop, &target.m_request));
    EXPECT_TRUE(item.AreNoticesEnabled());
    EXPECT_TRUE(item.HandleEvent(PlayMarkDirty, &target.m_request));
    EXPECT_TRUE(graphic.drawable->IsDirty());
    EXPECT_TRUE(item.HandleEvent(PlayReset, &target.m_request));
    EXPECT_EQ(item.GetCachedPicture(), nullptr);
    // A command the item has no use for is still passed on, and needs no request.
    EXPECT_TRUE(item.HandleEvent(9, nullptr));
    // The first four numbers are start, stop, mark dirty and reset, in the order sent.
    EXPECT_EQ(graphic.drawable->m_commands, (std::vector<int> { 1, 2, 6, 7, 9 }));

    // A disabled item records nothing and keeps its notices at the start.
    item.SetEnabled(FALSE);
    EXPECT_TRUE(item.HandleEvent(PlayStart, &target.m_request));
    EXPECT_TRUE(item.AreNoticesEnabled());
    EXPECT_EQ(item.GetCachedPicture(), nullptr);
}

// The flags of the request choose between a DIB image, one with a mask and a metafile picture.
// Where no cache is wanted, the call still succeeds and makes nothing.
TEST(GraphicItemDrawTest, RenderCacheRecordsThePictureTheRequestAsksFor)
{
    enum class Kind { None, Dib, DibWithMask, Picture };
    struct Case {
        const char* name;
        DWORD add;
        DWORD remove;
        bool dibDrawable;
        Kind made;
    } cases[] = {
        { "default request", 0, 0, false, Kind::DibWithMask },
        { "without masks", 0, DrawFlagRenderMask, false, Kind::Dib },
        { "baking pictures", DrawFlagBakePicture, 0, false, Kind::Picture },
        { "without group content", 0, DrawFlagGroupContent, false, Kind::None },
        { "a DIB image drawable", 0, 0, true, Kind::None },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpwardTarget target;
        RedGraphic graphic;
        if (c.dibDrawable) {
            // A DIB image is already a bitmap, so recording it into another one would gain
            // nothing. Attaching it also lets go of the fake drawable.
            auto* image = new DibImage;
            image->CreateBitmap(4, 4, 1, 32);
            graphic.item->AttachDrawable(image);
        }
        DrawRequest& request = target.m_request;
        // Removal comes last, so a flag named in both columns would end up cleared.
        request.m_dwFlags = (request.m_dwFlags | c.add) & ~c.remove;
        RequestImage before(request);
        EXPECT_TRUE(graphic.item->RenderCache(&request, FALSE));
        EXPECT_EQ(RequestImage(request), before);
        ImageResource* cache = graphic.item->GetCachedPicture();
        switch (c.made) {
        case Kind::None:
            EXPECT_EQ(cache, nullptr);
            break;
        case Kind::Dib:
        case Kind::DibWithMask: {
            ASSERT_NE(cache, nullptr);
            ASSERT_TRUE(cache->IsKind(KindDibImage));
            auto* image = static_cast<DibImage*>(cache);
            // The device edges 8 and 40 are both included: 40 - 8 + 1 = 33, one more than the
            // pixels the drawable fills.
            EXPECT_EQ(image->GetWidth(), 33);
            EXPECT_EQ(image->GetHeight(), 33);
            EXPECT_EQ(image->m_pMask != nullptr, c.made == Kind::DibWithMask);
            break;
        }
        case Kind::Picture: {
            auto* picture = dynamic_cast<MetafilePicture*>(cache);
            ASSERT_NE(picture, nullptr);
            EXPECT_NE(picture->GetMetafile(), nullptr);
            break;
        }
        }
    }
}

// Runs one item through a chain of requests in which each step starts from the cache the last one
// left, so the order of the steps matters.
TEST(GraphicItemDrawTest, ACachedPictureLastsUntilTheModeOrTheDrawableChanges)
{
    UpwardTarget target;
    RedGraphic graphic;
    GraphicItem& item = *graphic.item;
    DrawRequest& request = target.m_request;
    ASSERT_TRUE(item.RenderCache(&request, FALSE));
    ImageResource* plain = item.GetCachedPicture();
    EXPECT_FALSE(item.m_bEffectCache);

    // The same mode keeps it.
    EXPECT_TRUE(item.RenderCache(&request, FALSE));
    EXPECT_EQ(item.GetCachedPicture(), plain);

    // An effect request records anew, once.
    request.m_dwFlags |= DrawFlagPlayback;
    EXPECT_TRUE(item.RenderCache(&request, FALSE));
    ImageResource* forEffects = item.GetCachedPicture();
    EXPECT_NE(forEffects, nullptr);
    EXPECT_TRUE(item.m_bEffectCache);
    EXPECT_TRUE(item.RenderCache(&request, FALSE));
    EXPECT_EQ(item.GetCachedPicture(), forEffects);

    // A dirty drawable is recorded anew and is clean again.
    graphic.drawable->SetDirty(TRUE);
    // Cleared so that an entry below proves the drawable was recorded again.
    graphic.drawable->m_drawnBounds.clear();
    EXPECT_TRUE(item.RenderCache(&request, FALSE));
    EXPECT_FALSE(graphic.drawable->IsDirty());
    EXPECT_FALSE(graphic.drawable->m_drawnBounds.empty());

    // A plain draw does not use the picture recorded for an effect.
    request.m_dwFlags &= ~DWORD(DrawFlagPlayback);
    graphic.drawable->m_drawnBounds.clear();
    // Draw notices that the cache belongs to the other mode and records a plain picture in its
    // place, which is why a cache exists afterwards with the effect flag off.
    EXPECT_TRUE(item.Draw(&request));
    EXPECT_FALSE(item.m_bEffectCache);
    EXPECT_NE(item.GetCachedPicture(), nullptr);

    // Baking pictures replaces a DIB image; without a context nothing is recorded.
    request.m_dwFlags |= DrawFlagBakePicture;
    EXPECT_TRUE(item.RenderCache(&request, FALSE));
    EXPECT_NE(dynamic_cast<MetafilePicture*>(item.GetCachedPicture()), nullptr);
    // Starts from an empty cache, so that the null below shows that the failed call left nothing
    // behind.
    item.SetCache(nullptr);
    DrawRequest bare(nullptr);
    EXPECT_FALSE(item.RenderCache(&bare, FALSE));
    EXPECT_EQ(item.GetCachedPicture(), nullptr);
}

// A group has no drawable to record from. Its cache starts as a metafile picture, and rendering
// turns that into a DIB image once.
TEST(GraphicItemDrawTest, AGroupTurnsItsRecordedPictureIntoAnImage)
{
    UpwardTarget target;
    auto group = adopt(new ItemGroup);
    group->SetBounds(CRect(8, 56, 40, 24), nullptr);
    // On the stack because it serves only to record the picture and is not attached to anything.
    FakeDrawable drawable(CRect(8, 56, 40, 24), Red);
    CRect bounds(8, 56, 40, 24);
    target.m_request.m_pBounds = &bounds;
    group->SetCache(drawable.RenderToPicture(&target.m_request, CRect(8, 8, 39, 39)));
    // The bounds were needed for the recording alone. Left in place, they would be part of the
    // request the group is rendered and drawn with.
    target.m_request.m_pBounds = nullptr;
    ASSERT_NE(group->GetCachedPicture(), nullptr);

    // Without group content, or without a context, the picture stays.
    ImageResource* picture = group->GetCachedPicture();
    // The two refusals answer differently: leaving out group content is a success with nothing to
    // do, a missing context is a failure.
    target.m_request.m_dwFlags &= ~DWORD(DrawFlagGroupContent);
    EXPECT_TRUE(group->RenderCache(&target.m_request, FALSE));
    target.m_request.m_dwFlags |= DrawFlagGroupContent;
    DrawRequest bare(nullptr);
    EXPECT_FALSE(group->RenderCache(&bare, FALSE));
    EXPECT_EQ(group->GetCachedPicture(), picture);

    RequestImage before(target.m_request);
    EXPECT_TRUE(group->RenderCache(&target.m_request, FALSE));
    EXPECT_EQ(RequestImage(target.m_request), before);
    ImageResource* image = group->GetCachedPicture();
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->IsKind(KindDibImage));
    EXPECT_NE(static_cast<DibImage*>(image)->m_pMask, nullptr);
    // An image is kept as it is.
    EXPECT_TRUE(group->RenderCache(&target.m_request, FALSE));
    EXPECT_EQ(group->GetCachedPicture(), image);

    UpwardTarget drawn;
    EXPECT_TRUE(group->Draw(&drawn.m_request));
    // The image is larger than the square, so an exact count also shows that its mask left the
    // surroundings white.
    EXPECT_EQ(drawn.Count(Red), 32 * 32);
    EXPECT_EQ(drawn.At(8, 8), Red);
    group = nullptr;
}
