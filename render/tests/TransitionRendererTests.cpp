/*
 * Checks transition renderers from the outside: a test sets one up, draws chosen steps through
 * DrawMask and compares black counts or whole pictures with worked-out values or with another
 * renderer's. Tests of the stored form go through Store and Load, some patching words of the
 * record in between. The live count, the shared sheet and the rand sequence are common to the
 * process, so the first test expects no renderer left alive, and tests that predict random results
 * seed twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "TransitionTestSupport.h"
#include "platform/testing/Testing.h"

using namespace transition_test;

namespace {

// Offset of StepCount in a stored effect record: Kind, SubKind, the duration object (tag, schema,
// name length, "TimeValue", 16 bytes), DeltaOnly, BandInside, IsInEffect.
constexpr size_t StepCountOffset = 4 + 4 + 2 + 2 + 2 + 9 + 16 + 4 + 4 + 4;

// Copies the four bytes out, since the offset need not be aligned for a LONG: StepCountOffset adds
// up to 51. The caller keeps offset + 4 within the size.
LONG LongAt(const Bytes& bytes, size_t offset)
{
    LONG value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

void PutLong(Bytes& bytes, size_t offset, LONG value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// The stored form of a renderer set up directly, with the random flag (the last word) as given.
Bytes StoredRenderer(LONG kind, int steps, BOOL random)
{
    ConfiguredRenderer renderer(kind, steps, 0, TRUE);
    Bytes bytes = Store(renderer);
    PutLong(bytes, bytes.size() - 4, random);
    return bytes;
}

// What PickRandomKind draws from the runtime's sequence as it stands.
LONG NextRandomKind()
{
    // Zero starts the loop and is also rejected as a result, like RandomKind. Each rejected value
    // uses up one more rand call, so the caller has to seed again before the renderer draws its
    // own.
    LONG kind = 0;
    while (kind == 0 || kind == TransitionEffect::RandomKind)
        kind = rand() % 39;
    return kind;
}

} // namespace

TEST(TransitionRenderer, TheLastRendererTakesTheSharedSheetWithIt)
{
    ASSERT_EQ(TransitionRenderer::GetLiveCount(), 0);
    {
        ConfiguredRenderer first(3, 4, 0, FALSE);
        EXPECT_EQ(TransitionRenderer::GetLiveCount(), 1);
        EXPECT_NE(TransitionRenderer::GetSharedSheet(), nullptr);
        TransitionRenderer* copy = static_cast<TransitionRenderer*>(first.Clone());
        EXPECT_EQ(TransitionRenderer::GetLiveCount(), 2);
        // The copy goes while `first` still lives, so the sheet has to stay; only the end of the
        // block brings the count to 0.
        copy->Release();
        EXPECT_NE(TransitionRenderer::GetSharedSheet(), nullptr);
    }
    EXPECT_EQ(TransitionRenderer::GetLiveCount(), 0);
    EXPECT_EQ(TransitionRenderer::GetSharedSheet(), nullptr);
    ConfiguredRenderer again(3, 4, 0, FALSE);
    EXPECT_NE(TransitionRenderer::GetSharedSheet(), nullptr);
    EXPECT_GT(BlackCount(DrawMask(again, 2, 16, 16)), 0);
}

TEST(TransitionRenderer, ARendererLeavingKind3KeepsTheSharedSheetForOthers)
{
    ConfiguredRenderer leaving(3, 4, 0, FALSE);
    ConfiguredRenderer staying(3, 4, 0, FALSE);
    HBITMAP sheet = TransitionRenderer::GetSharedSheet();
    ASSERT_NE(sheet, nullptr);
    // Kind 1 by its name id; the next draw loads the resources of the new kind.
    ASSERT_TRUE(leaving.SetTypeByValue(3201, 1));
    EXPECT_FALSE(DrawMask(leaving, 2, 16, 16).pixels.empty());
    BITMAP info {};
    // GetObject returns the number of bytes filled in for a live bitmap and 0 for a deleted one,
    // so this tells whether the handle taken before the change of kind is still good.
    EXPECT_EQ(GetObject(sheet, sizeof info, &info), int(sizeof info));
    Image mask = DrawMask(staying, 2, 16, 16);
    EXPECT_GT(BlackCount(mask), 0);
    // HalftoneDoors draws with the shared sheet too.
    ConfiguredRenderer doors(38, 4, 0, FALSE);
    EXPECT_GT(BlackCount(DrawMask(doors, 1, 32, 16)), 0);
}

TEST(TransitionRenderer, DissolveTilesStayBelowTheTileCount)
{
    struct Case {
        LONG kind;
        int steps;
        int step;
        int black;
    } cases[] = {
        { 8, 100, 1, 2 },
        // Tile 30 of 31, never tile 31.
        { 8, 100, 100, 62 },
        { 3, 200, 1, 1 },
        { 3, 200, 200, 63 },
        { 13, 1, 1, 32 },
    };
    // Black pixels are counted out of 64. Kind 8 goes from 2 on the first step to 62 on the last,
    // which is 31 tiles of 2 pixels; kind 3 goes from 1 to 63. Even the last step leaves some
    // pixels white.
    for (const Case& c : cases) {
        ConfiguredRenderer renderer(c.kind, c.steps, 0, FALSE);
        EXPECT_EQ(BlackCount(DrawMask(renderer, c.step, 8, 8)), c.black) << c.kind << " step " << c.step;
    }
}

TEST(TransitionRenderer, OneStepWipeBlackensTheLeftHalf)
{
    ConfiguredRenderer renderer(1, 1, 0, FALSE);
    Image mask = DrawMask(renderer, 1, 10, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(IsBlack(mask, x, y), x < 5) << x << "," << y;
}

TEST(TransitionRenderer, KindsThatDrawNothingAnswerNull)
{
    struct Case {
        LONG kind;
        LONG direction;
    } cases[] = { { 0, 0 }, { 39, 0 }, { 34, 7 }, { 35, 0 }, { 1, 8 }, { 2, 4 }, { 25, -1 } };
    // Kinds 0 and 39 lie just outside 1 to 38. The other cases use a direction that DirectionsOf
    // does not list for the kind, such as 7 for kind 34, which reads 8 and 9.
    for (const Case& c : cases) {
        ConfiguredRenderer renderer(c.kind, 4, c.direction, FALSE);
        EXPECT_TRUE(DrawMask(renderer, 2, 16, 16).pixels.empty()) << c.kind << " direction " << c.direction;
    }
    ConfiguredRenderer renderer(1, 4, 0, FALSE);
    RECT rect { 0, 0, 16, 16 };
    EXPECT_EQ(renderer.DrawStep(nullptr, &rect), nullptr);
    TimeValue t;
    EXPECT_EQ(renderer.DrawStep(&t, nullptr), nullptr);
    RECT empty {};
    EXPECT_EQ(renderer.DrawStep(&t, &empty), nullptr);
}

TEST(TransitionRenderer, ANewRectangleKeepsTheStreaksOfTheColumnsThatRemain)
{
    srand(1);
    ConfiguredRenderer renderer(26, 6, 0, FALSE);
    Image wide = DrawMask(renderer, 3, 100, 60);
    // There is no new seed here, because the streak starts made at the first draw must be kept. At
    // 10 pixels a column, the 6 columns of this mask have the same edges as the first 6 of the
    // wide one.
    Image narrow = DrawMask(renderer, 3, 60, 60);
    ASSERT_EQ(narrow.width, 60);
    Image wideAgain = DrawMask(renderer, 3, 100, 60);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            EXPECT_EQ(IsBlack(narrow, x, y), IsBlack(wide, x, y)) << x << "," << y;
            EXPECT_EQ(IsBlack(wideAgain, x, y), IsBlack(wide, x, y)) << x << "," << y;
        }
    }
}

// Each streak column is black over the rows of the steps [start + l, start + k) (l = 0 in plain
// mode) after its own random start, a run past the last step going on from the top: on masks of
// more rows than steps and of fewer, in both modes.
TEST(TransitionRenderer, StreaksCoverTheirStepsFromEachColumnsStart)
{
    struct Case {
        int width, height, steps;
        BOOL delta;
    } cases[] = { { 41, 27, 7, FALSE }, { 41, 27, 7, TRUE }, { 95, 30, 29, FALSE }, { 95, 30, 29, TRUE },
        { 41, 9, 12, FALSE }, { 41, 9, 12, TRUE }, { 23, 3, 5, TRUE } };
    for (const Case& c : cases) {
        // The height is divided into steps + 1 parts. The column count is rounded: 41 wide gives
        // 4, 95 gives 10 and 23 gives 2.
        const int parts = c.steps + 1, columns = std::max(1, int(c.width / 10.0 + 0.5));
        ConfiguredRenderer renderer(26, c.steps, 0, c.delta);
        // Seeded after the constructor, so that numbers it may use do not shift the sequence. The
        // starts are predicted here, one rand call a column from left to right, and the second
        // srand(7) lets the renderer's first draw make the same ones.
        srand(7);
        std::vector<int> starts;
        for (int i = 0; i < columns; ++i)
            starts.push_back(rand() % parts);
        srand(7);
        const double f = double(c.height) / parts;
        // Cuts to whole rows, so parts differ in height: 27 rows in 8 parts give 3.375 each, and
        // row(1), row(2) and row(3) are 3, 6 and 10. With 3 rows in 6 parts, row(1) is 0 and the
        // first part has no rows.
        auto row = [&](int step) { return int(step * f); };
        for (int k = 1; k <= c.steps; ++k) {
            Image mask = DrawMask(renderer, k, c.width, c.height);
            ASSERT_EQ(mask.width, c.width);
            for (int i = 0; i < columns; ++i) {
                const int a = starts[size_t(i)] + (c.delta ? k - 1 : 0), b = starts[size_t(i)] + k;
                // The rows [top, bottom) of the run, and those of its part from the top.
                int top = row(a), bottom = row(b), wrapped = 0;
                // With 8 parts on 27 rows, start 6 and k = 4, b is 10. In plain mode a is 6, so
                // the run is rows 20 to 26 and, wrapped, rows 0 to 5. In delta mode a is 9, so the
                // whole run lies past the end and becomes rows 3 to 5.
                if (a >= parts) {
                    top = row(a - parts), bottom = row(b - parts);
                } else if (b > parts) {
                    bottom = c.height, wrapped = row(b - parts);
                }
                const int left = i * c.width / columns, right = (i + 1) * c.width / columns;
                for (int y = 0; y < c.height; ++y) {
                    const bool black = (y >= top && y < bottom) || y < wrapped;
                    for (int x = left; x < right; ++x)
                        ASSERT_EQ(IsBlack(mask, x, y), black)
                            << c.width << "x" << c.height << " steps " << c.steps << (c.delta ? " delta" : "")
                            << " step " << k << ", pixel " << x << ", " << y;
                }
            }
        }
    }
}

TEST(TransitionRenderer, CheckerboardCellsAreEachRenderersOwn)
{
    auto draw = [](TransitionRenderer& renderer, int step, int size) {
        return DrawMask(renderer, step, size, size);
    };
    ConfiguredRenderer alone(18, 4, 0, FALSE);
    Image expected = draw(alone, 2, 64);
    ConfiguredRenderer large(18, 4, 0, FALSE), small(18, 4, 0, FALSE);
    draw(large, 1, 64);
    // The small draw falls between two steps of the large renderer. If the two shared their cells,
    // this draw could spoil the next large mask, which must equal that of a renderer drawn alone.
    draw(small, 1, 16);
    EXPECT_EQ(draw(large, 2, 64).pixels, expected.pixels);
}

TEST(TransitionRenderer, RandomKindsFollowTheRuntimeSequence)
{
    TransitionRenderer renderer;
    Load(renderer, StoredRenderer(TransitionEffect::RandomKind, 5, TRUE));
    ASSERT_TRUE(renderer.IsRandom());
    for (int round = 0; round < 5; ++round) {
        // The first seed is for the prediction; the second puts the sequence back so that Restart
        // draws the same numbers.
        srand(unsigned(40 + round));
        LONG expected = NextRandomKind();
        srand(unsigned(40 + round));
        EXPECT_TRUE(renderer.Restart());
        EXPECT_EQ(renderer.GetEffectKind(), expected);
        EXPECT_EQ(renderer.GetTypeValue(0), 3200 + TransitionEffect::RandomKind);
        EXPECT_EQ(renderer.GetTypeValue(1), 3200 + TransitionEffect::RandomKind);
        EXPECT_FALSE(DrawMask(renderer, 2, 24, 16).pixels.empty());
    }
    // Without the flag a restart changes nothing.
    ConfiguredRenderer plain(5, 5, 0, FALSE);
    plain.Restart();
    EXPECT_EQ(plain.GetEffectKind(), 5);
}

TEST(TransitionRenderer, StoredForm)
{
    struct Case {
        LONG kind;
        LONG sharedSheet;
        LONG tiles;
        LONG gridSize;
    } cases[] = { { 27, 0, 63, 1 }, { 3, 1, 63, 1 }, { 16, 0, 31, 1 }, { 36, 0, 63, 5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ConfiguredRenderer renderer(c.kind, 9, 0, TRUE);
        Bytes bytes = Store(renderer);
        // The 51 bytes before the step count, 12 bytes from it on and 13 words of 4 make 115
        // bytes. The words are found from the end, so word 0 is 52 bytes before it.
        ASSERT_EQ(bytes.size(), StepCountOffset + 12 + 13 * 4);
        EXPECT_EQ(LongAt(bytes, StepCountOffset), 9);
        const LONG words[13]
            = { c.sharedSheet, c.tiles, 7, 7, 20, 10, c.gridSize, c.gridSize, 10, 0, 10, 10, 0 };
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(LongAt(bytes, bytes.size() - 52 + 4 * i), words[i]) << "word " << i;

        TransitionRenderer loaded;
        Load(loaded, bytes);
        EXPECT_EQ(loaded.GetEffectKind(), c.kind);
        EXPECT_EQ(loaded.GetStepCount(), 9);
        EXPECT_EQ(Store(loaded), bytes);
        srand(3);
        Image fromLoaded = DrawMask(loaded, 4, 30, 20);
        srand(3);
        EXPECT_EQ(fromLoaded.pixels, DrawMask(renderer, 4, 30, 20).pixels);
    }
}

TEST(TransitionRenderer, AHugeStoredStepCountAllocatesNoOrders)
{
    for (LONG kind : { 1, 26, 29, 30, 37 }) {
        SCOPED_TRACE(kind);
        // The count is patched into a record of 4 steps, as 2 * steps in ConfiguredRenderer's
        // constructor would overflow an int.
        Bytes bytes = StoredRenderer(kind, 4, FALSE);
        PutLong(bytes, StepCountOffset, INT32_MAX);
        TransitionRenderer renderer;
        Load(renderer, bytes);
        EXPECT_EQ(renderer.GetStepCount(), INT32_MAX);
        Image mask = DrawMask(renderer, 1, 16, 16);
        EXPECT_EQ(mask.pixels.empty(), kind == 29 || kind == 30);
    }
}

TEST(TransitionRenderer, CopiesAndReleasedTargetsDrawAgain)
{
    ConfiguredRenderer renderer(22, 6, 0, FALSE);
    Image expected = DrawMask(renderer, 3, 30, 20);
    auto copy = adopt(renderer.Clone());
    TimeValue t = TimeOfStep(3);
    RECT rect { 0, 0, 30, 20 };
    MaskedImage* mask = copy->DrawStep(&t, &rect);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(platform::snapshot::CaptureBitmap(*mask->GetBitmap()).pixels, expected.pixels);
    copy = nullptr;

    renderer.ReleaseTarget();
    EXPECT_TRUE(IsRectEmpty(&renderer.GetTargetRect()));
    EXPECT_EQ(DrawMask(renderer, 3, 30, 20).pixels, expected.pixels);
    // A new rectangle gives a mask of the new size.
    RECT larger { 0, 0, 50, 40 };
    mask = renderer.DrawStep(&t, &larger);
    ASSERT_NE(mask, nullptr);
    RECT bounds;
    mask->GetBounds(bounds);
    EXPECT_EQ(bounds.right, 50);
    EXPECT_EQ(bounds.bottom, 40);
}

TEST(TransitionRenderer, ReadAsAnItemsEffect)
{
    auto storeObject = [](const CObject* object) {
        CMemFile file;
        {
            // The inner block closes the archive, which flushes its buffer, before the file's
            // length is read. WriteObject also stores the class, unlike Store, which writes only
            // what Serialize does.
            CArchive ar(&file, CArchive::store);
            ar.WriteObject(object);
        }
        Bytes bytes(file.GetLength());
        file.SeekToBegin();
        file.Read(bytes.data(), UINT(bytes.size()));
        return bytes;
    };
    auto read = [](const Bytes& bytes) {
        CMemFile file;
        file.Write(bytes.data(), UINT(bytes.size()));
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        TransitionEffect* effect = nullptr;
        ReadTransitionEffect(ar, effect);
        return effect;
    };
    ConfiguredRenderer renderer(31, 5, 0, TRUE);
    TransitionRenderer plainRenderer;
    Load(plainRenderer, Store(renderer));
    TransitionEffect* effect = read(storeObject(&plainRenderer));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsKindOf(RUNTIME_CLASS(TransitionRenderer)));
    EXPECT_EQ(effect->GetEffectKind(), 31);
    // The effect arrives with no reference held, so the caller has to take one; the pair below
    // takes the count to 1 and back to 0.
    EXPECT_EQ(effect->GetRefCount(), 0);
    effect->AddRef();
    effect->Release();

    TimeValue time(0, 0, 1);
    EXPECT_EQ(ArchiveFailure([&] { read(storeObject(&time)); }), CArchiveException::badClass);
}

// A diamond step's mask depends on the last step drawn, not on the rectangle or kind it was drawn
// for: after a step on another rectangle, or of the other diamond kind, a step is the one a fresh
// renderer draws after the same last step on this rectangle.
TEST(TransitionRenderer, DiamondStepsAfterAnotherRectangleOrKindAreAFreshRenderersSteps)
{
    class KindRenderer : public ConfiguredRenderer {
    public:
        using ConfiguredRenderer::ConfiguredRenderer;
        // Changes the kind alone, without the constructor's LoadKindResources call, so what the
        // first kind left in the renderer is still there when the next draw begins.
        void SetKind(LONG kind) { m_nKind = kind; }
    };
    struct Case {
        LONG kind, firstKind;
        int firstWidth, firstHeight;
    } cases[] = {
        { 23, 23, 90, 50 },
        { 24, 24, 90, 50 },
        { 23, 24, 70, 60 },
        { 24, 23, 70, 60 },
    };
    for (const Case& c : cases) {
        for (BOOL delta : { FALSE, TRUE }) {
            SCOPED_TRACE(testing::Message()
                << "kind " << c.kind << " after " << c.firstKind << " on " << c.firstWidth << "x"
                << c.firstHeight << (delta ? " delta" : ""));
            ConfiguredRenderer fresh(c.kind, 6, 0, delta);
            DrawMask(fresh, 3, 70, 60);
            Image expected = DrawMask(fresh, 4, 70, 60);
            // Both renderers have step 3 as their last step, so step 4 has to match. Two cases
            // change only the rectangle, from 90x50 to 70x60, the other two only the kind.
            KindRenderer renderer(c.firstKind, 6, 0, delta);
            DrawMask(renderer, 3, c.firstWidth, c.firstHeight);
            renderer.SetKind(c.kind);
            EXPECT_EQ(DrawMask(renderer, 4, 70, 60).pixels, expected.pixels);
        }
    }
}
