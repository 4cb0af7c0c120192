/*
 * Checks pages made of paired children, an image reference and a graphic to a slot. A cel source
 * group fills such pages from the document's scenes, going by the order of the pages and their
 * slot counts, and answers change notices by dropping cached page images. Further tests take pages
 * through layout, cloning, storing and loading, and tie groups to owner groups child by child. The
 * helpers hand out uncounted pointers, which stay good while the parent, holder or document that
 * keeps the objects lives.
 */
#include <gtest/gtest.h>

#include "GraphicItemFixtures.h"
#include "ShowFileSupport.h"
#include "StoredIds.h"
#include "docmodel/CelSourceGroup.h"
#include "docmodel/GraphicItem.h"
#include "docmodel/GroupKind7.h"
#include "docmodel/ImageRefItem.h"
#include "docmodel/LinkedVisual.h"
#include "docmodel/LinkedVisualKind14.h"
#include "docmodel/RootGroup.h"
#include "docmodel/VisualKind9.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"
#include "render/DibImage.h"

using namespace model_test;

namespace {

// The parent takes its own reference on insertion, so the one that came with new is released at
// once. The pointer returned is not counted and stays good for as long as the parent keeps the
// child.
template <typename T> T* Add(ItemGroup* parent, T* child)
{
    parent->InsertChild(child, nullptr, TRUE);
    child->Release();
    return child;
}

// A page of the class with the given number of slots, each an image reference and a graphic.
template <typename Page> Page* AddPage(ItemGroup* parent, int slots)
{
    // The two objects of a slot become children in order, so slot i is made of children 2 * i and
    // 2 * i + 1. The cloning and storing tests find the elements of a pair by these positions.
    auto* page = Add(parent, new Page);
    for (int i = 0; i < slots; ++i) {
        auto* first = Add(page, new ImageRefKind17);
        auto* second = Add(page, new GraphicItem);
        page->AppendPair(first, second);
    }
    return page;
}

// A show of scenes named 0 to count - 1, each with a picture as its first companion, and a cel
// source group in the root group.
struct SourceFixture {
    TimelineDocument document;
    CelSourceGroupA* group = nullptr;

    explicit SourceFixture(int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(std::to_string(i));
        // The pointers are gathered only after names has its final size. A growing vector moves
        // its strings, and a short string may keep its characters inside itself, so an earlier
        // c_str() would be left dangling.
        std::vector<const char*> pointers;
        for (const std::string& name : names)
            pointers.push_back(name.c_str());
        show_test::FillShow(document, pointers);
        document.ResetAfterOpen();
        ItemGroup* scenes = document.GetSceneGroup();
        for (int i = 0; i < scenes->GetChildCount(); ++i) {
            // The local reference ends with each pass of the loop, so the scene's hold on its
            // companion is what keeps the picture alive.
            auto picture = adopt(new DibImage);
            static_cast<VisualKind9*>(scenes->ChildAt(i))->SetCompanions(picture, nullptr);
        }
        group = Add(document.GetRootGroup(), new CelSourceGroupA);
        document.GetRootGroup()->SetCelSourceGroup(0, group);
    }
    TimelineItem* Scene(int index) const { return document.GetSceneGroup()->ChildAt(index); }
    DocumentObject* Companion(int index) const
    {
        return static_cast<VisualKind9*>(Scene(index))->GetFirstCompanion();
    }
};

Bytes StoreObject(CObject* object)
{
    return StoreBytes([object](CArchive& ar) { ar.WriteObject(object); });
}

} // namespace

// Three pages of four slots make twelve for ten scenes. Page p starts after the slots of the pages
// before it, so its slot i shows scene p * 4 + i. The last page has scenes 8 and 9 in its first
// two slots and nothing in the other two.
TEST(CelSourceGroupTest, PagesShowConsecutiveScenesAndEmptyTheSlotsPastTheLast)
{
    SourceFixture show(10);
    LinkedVisual* pages[3];
    for (LinkedVisual*& page : pages)
        page = AddPage<LinkedVisualKind11>(show.group, 4);
    // A child that is no linked page takes no scenes.
    Add(show.group, new GraphicItem);
    for (LinkedVisual* page : pages)
        EXPECT_TRUE(page->Refresh());

    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < 4; ++i) {
            LinkPair* pair = pages[p]->GetPairAt(i);
            int k = p * 4 + i;
            if (k < 10) {
                EXPECT_EQ(pair->m_pFirst->GetReference(), show.Scene(k)) << k;
                EXPECT_EQ(pair->m_pSecond->GetDrawable(), show.Companion(k)) << k;
                EXPECT_TRUE(pair->m_pFirst->IsEnabled());
            } else {
                EXPECT_EQ(pair->m_pFirst->GetReference(), nullptr) << k;
                EXPECT_EQ(pair->m_pSecond->GetDrawable(), nullptr) << k;
                EXPECT_FALSE(pair->m_pFirst->IsEnabled());
                EXPECT_FALSE(pair->m_pSecond->IsEnabled());
            }
        }
    }

    // A page elsewhere is not filled; a slot that is not there is not filled either.
    auto stray = adopt(new LinkedVisualKind11);
    EXPECT_FALSE(show.group->FillPage(stray));
    // With four slots, index 4 is one past the end. Filling it fails while clearing it succeeds,
    // and the last check shows that neither call touched slot 0.
    EXPECT_FALSE(pages[0]->FillSlot(4, show.Scene(0), nullptr));
    EXPECT_TRUE(pages[0]->ClearSlot(4));
    EXPECT_EQ(pages[0]->GetPairAt(0)->m_pFirst->GetReference(), show.Scene(0));
}

TEST(CelSourceGroupTest, OnlyKind11PagesWithTheFlagTakeScenesAndALoosePageFails)
{
    // Two scenes leave scene 1 over after the first page, so the other two pages stay empty
    // because they take no scenes and not because the scenes ran out.
    SourceFixture show(2);
    auto* taking = AddPage<LinkedVisualKind11>(show.group, 1);
    auto* plain = AddPage<LinkedVisual>(show.group, 1);
    auto* kind12 = AddPage<LinkedVisualKind12>(show.group, 1);
    for (LinkedVisual* page : std::initializer_list<LinkedVisual*> { taking, plain, kind12 })
        EXPECT_TRUE(page->Refresh());
    EXPECT_EQ(taking->GetPairAt(0)->m_pFirst->GetReference(), show.Scene(0));
    EXPECT_EQ(plain->GetPairAt(0)->m_pFirst->GetReference(), nullptr);
    EXPECT_EQ(kind12->GetPairAt(0)->m_pFirst->GetReference(), nullptr);

    taking->SetFlag(FALSE);
    EXPECT_FALSE(taking->TakesScenes());
    auto loose = adopt(new LinkedVisualKind11);
    EXPECT_FALSE(loose->Refresh());
}

TEST(CelSourceGroupTest, ASceneChangeReLaysOutThePageThatShowsItAndForInsertionsTheLaterOnes)
{
    // Notice, scene, and which of three four-slot pages lose their cached images.
    const struct {
        int code;
        LONG change;
        int scene;
        bool dropped[3];
    } cases[] = {
        { NotifyAfterChange, ChangeProperty, 5, { false, true, false } },
        { NotifyAfterChange, ChangeDrawableAttached, 5, { false, true, true } },
        { NotifyBeforeChange, ChangeDrawableDetaching, 1, { true, true, true } },
        { NotifyBeforeChange, ChangeProperty, 5, { false, false, false } },
    };
    // The pages stand for scenes 0 to 3, 4 to 7 and 8 to 11, so scene 5 belongs to page 1. A
    // changed property touches that page alone. An attached or detaching scene shifts those after
    // it, which makes the later pages stale too; for scene 1 that is all three. A property notice
    // sent before the change drops nothing.
    for (const auto& c : cases) {
        SourceFixture show(12);
        LinkedVisual* pages[3];
        for (LinkedVisual*& page : pages) {
            page = AddPage<LinkedVisualKind11>(show.group, 4);
            page->SetCachedImage(new DibImage);
        }
        // The flag is cleared first, since a refill asked for while the pages were being set up
        // could otherwise pass for the effect of the notice.
        show.group->SetRefillFlag(FALSE);
        show.group->OnNotify(show.document.GetSceneGroup(), c.code, c.change, show.Scene(c.scene));
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(pages[p]->GetCachedImage() == nullptr, c.dropped[p]) << c.change << " page " << p;
        // The conditional takes the whole comparison as its test: 0 is expected for the last row,
        // the property notice before the change, and 1 for the other three.
        EXPECT_EQ(
            show.group->GetRefillFlag(), c.code == NotifyBeforeChange && c.change == ChangeProperty ? 0 : 1);
    }
}

namespace {

// A contents page of three slots side by side in a cel source group of the variant in the root
// group; scenes 0 and 2 of three have a black picture as the variant's companion.
LinkedVisual* BuildContents(TimelineDocument& document, bool second)
{
    show_test::FillShow(document, { "0", "1", "2" });
    document.ResetAfterOpen();
    ItemGroup* scenes = document.GetSceneGroup();
    for (int i : { 0, 2 }) {
        auto picture = adopt(new DibImage);
        picture->CreateBitmap(8, 8, 1, 32);
        picture->FillRect(nullptr, BLACKNESS);
        auto* scene = static_cast<VisualKind9*>(scenes->ChildAt(i));
        // The picture goes in one companion place and the other gets null, so a group that read
        // the wrong companion would have nothing to show.
        scene->SetCompanions(second ? nullptr : picture.Get(), second ? picture.Get() : nullptr);
    }
    RootGroup* root = document.GetRootGroup();
    CelSourceGroup* group = second ? static_cast<CelSourceGroup*>(new CelSourceGroupB) : new CelSourceGroupA;
    Add(static_cast<ItemGroup*>(root), group);
    root->SetCelSourceGroup(second ? 1 : 0, group);
    auto* page = Add(group, new LinkedVisualKind11);
    for (int i = 0; i < 3; ++i) {
        auto* reference = Add(page, new ImageRefKind17);
        auto* graphic = Add(page, new GraphicItem);
        // Heights run upward, so the top, 40, is greater than the bottom, 24. The slots span x
        // from 4 to 20, 24 to 40 and 44 to 60: three squares of 16 by 16.
        graphic->SetBounds(CRect(4 + 20 * i, 40, 20 + 20 * i, 24), nullptr);
        page->AppendPair(reference, graphic);
    }
    return page;
}

// The page refreshed as the player shows it and drawn.
std::vector<COLORREF> DrawContents(LinkedVisual& page)
{
    page.Refresh();
    UpwardTarget target;
    EXPECT_TRUE(page.Draw(&target.m_request));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < UpwardTarget::Size; ++y)
        for (int x = 0; x < UpwardTarget::Size; ++x)
            pixels.push_back(target.At(x, y));
    return pixels;
}

} // namespace

TEST(CelSourceGroupTest, AStoredContentsPageDrawsItsSlotsAgainAfterTheLoad)
{
    for (bool second : { false, true }) {
        SCOPED_TRACE(second ? "second companions" : "first companions");
        show_test::TempShowPath path("contents");
        std::vector<COLORREF> before;
        {
            TimelineDocument document;
            LinkedVisual* page = BuildContents(document, second);
            before = DrawContents(*page);
            ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
        }
        // Two slots show their scene's picture.
        ASSERT_EQ(std::count(before.begin(), before.end(), RGB(0, 0, 0)), 2 * 16 * 16);

        TimelineDocument loaded;
        ASSERT_TRUE(loaded.OnOpenDocument(path.c_str()));
        CelSourceGroup* group = loaded.GetRootGroup()->GetCelSourceGroup(second ? 1 : 0);
        ASSERT_NE(group, nullptr);
        auto* page = dynamic_cast<LinkedVisual*>(group->ChildAt(0));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(DrawContents(*page), before);
        // Only the variant's companion comes back, and a scene whose slot was empty has none.
        ItemGroup* scenes = loaded.GetSceneGroup();
        for (int i = 0; i < 3; ++i) {
            auto* scene = static_cast<VisualKind9*>(scenes->ChildAt(i));
            EXPECT_EQ(scene->GetFirstCompanion() != nullptr, !second && i != 1) << i;
            EXPECT_EQ(scene->GetSecondCompanion() != nullptr, second && i != 1) << i;
        }
    }
}

TEST(LinkedVisualTest, RemovingAChildClearsOnlyItsElementOfThePair)
{
    for (bool layoutPage : { false, true }) {
        auto holder = adopt(new ItemGroup);
        ItemGroup* page = nullptr;
        LinkPair* pair = nullptr;
        if (layoutPage) {
            auto* layout = AddPage<LinkedVisualKind14>(holder, 1);
            page = layout;
            pair = layout->GetPairAt(0);
        } else {
            auto* linked = AddPage<LinkedVisual>(holder, 1);
            page = linked;
            pair = linked->GetPairAt(0);
        }
        GraphicItem* second = pair->m_pSecond;
        EXPECT_TRUE(page->RemoveChild(pair->m_pFirst));
        EXPECT_EQ(pair->m_pFirst, nullptr);
        EXPECT_EQ(pair->m_pSecond, second);
        EXPECT_TRUE(page->RemoveChild(second));
        EXPECT_EQ(pair->m_pSecond, nullptr);
    }
}

TEST(LinkedVisualTest, PairsAreBuiltFromTheLayoutsPlaceholdersThroughTheChildrensOwners)
{
    auto holder = adopt(new ItemGroup);
    auto* layout = AddPage<LinkedVisualKind14>(holder, 2);
    auto* page = Add(holder.Get(), new LinkedVisual);
    ImageRefKind17* firsts[2];
    for (int i = 0; i < 2; ++i) {
        firsts[i] = Add(page, new ImageRefKind17);
        // The page is given no pairs by hand. A child's owner is the placeholder it stands in for,
        // and that link tells Refresh which slot, and which of its two places, the child belongs
        // to.
        firsts[i]->SetOwner(layout->GetPairAt(i)->m_pFirst);
    }
    // Only the first slot's graphic has a counterpart; a later child owned by the same
    // placeholder wins.
    Add(page, new GraphicItem)->SetOwner(layout->GetPairAt(0)->m_pSecond);
    auto* last = Add(page, new GraphicItem);
    last->SetOwner(layout->GetPairAt(0)->m_pSecond);

    EXPECT_FALSE(page->ApplyLayout(nullptr));
    ASSERT_TRUE(page->SetLayoutVisual(layout));
    EXPECT_TRUE(page->Refresh());
    // The number of pairs comes from the layout, so the second slot exists although it has no
    // graphic, and that place stays null.
    ASSERT_EQ(page->GetPairCount(), 2);
    EXPECT_EQ(page->GetPairAt(0)->m_pFirst, firsts[0]);
    EXPECT_EQ(page->GetPairAt(0)->m_pSecond, last);
    EXPECT_EQ(page->GetPairAt(1)->m_pFirst, firsts[1]);
    EXPECT_EQ(page->GetPairAt(1)->m_pSecond, nullptr);
    // The ties are undone before the holder lets go of both pages, so neither is torn down while
    // children of one still name placeholders in the other.
    for (TimelineItem* child : { page->ChildAt(0), page->ChildAt(1), page->ChildAt(2), page->ChildAt(3) })
        child->SetOwner(nullptr);
    page->SetLayoutVisual(nullptr);
}

TEST(LinkedVisualTest, ACopiedLayoutPageNamesItsOwnChildren)
{
    auto holder = adopt(new ItemGroup);
    auto* layout = AddPage<LinkedVisualKind14>(holder, 2);
    Add(layout, new GraphicItem);
    auto copy = adopt(static_cast<LinkedVisualKind14*>(layout->Clone()));
    ASSERT_EQ(copy->GetPairCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // The check is against the copy's own children, since pairs still naming the original's
        // would also be non-null. Pair 1 must name copy children 2 and 3.
        EXPECT_EQ(copy->GetPairAt(i)->m_pFirst, copy->ChildAt(2 * i));
        EXPECT_EQ(copy->GetPairAt(i)->m_pSecond, copy->ChildAt(2 * i + 1));
    }
}

TEST(LinkedVisualTest, StoredPairsNameThePagesOwnChildrenAndRoundTrip)
{
    for (bool layoutPage : { false, true }) {
        auto holder = adopt(new ItemGroup);
        ItemGroup* page = layoutPage ? static_cast<ItemGroup*>(AddPage<LinkedVisualKind14>(holder, 3))
                                     : AddPage<LinkedVisualKind11>(holder, 3);
        Bytes bytes = StoreObject(page);
        ItemGroup* loaded = nullptr;
        ASSERT_EQ(LoadBytes(bytes,
                      [&](CArchive& ar) {
                          loaded = static_cast<ItemGroup*>(ar.ReadObject(RUNTIME_CLASS(ItemGroup)));
                      }),
            0u);
        ASSERT_NE(loaded, nullptr);
        // The archive hands the object over with no reference on it, so held takes the first one
        // and frees the page at the end of the pass.
        Ref<ItemGroup> held(loaded);
        for (int i = 0; i < 3; ++i) {
            LinkPair* pair = layoutPage ? static_cast<LinkedVisualKind14*>(loaded)->GetPairAt(i)
                                        : static_cast<LinkedVisual*>(loaded)->GetPairAt(i);
            ASSERT_NE(pair, nullptr);
            EXPECT_EQ(pair->m_pFirst, loaded->ChildAt(2 * i));
            EXPECT_EQ(pair->m_pSecond, loaded->ChildAt(2 * i + 1));
        }
        EXPECT_EQ(WithStoredIds(StoreObject(loaded), bytes, loaded), bytes);
    }
}

TEST(LinkedVisualTest, APairNamingSomethingOutsideThePageFailsTheLoad)
{
    auto holder = adopt(new ItemGroup);
    auto* page = AddPage<LinkedVisual>(holder, 1);
    auto* other = AddPage<LinkedVisual>(holder, 1);
    // The foreign child sits in the same holder, but a pair may name only children of its own
    // page. The load fails with badIndex rather than leaving a pair that reaches into another
    // page.
    page->AppendPair(other->GetPairAt(0)->m_pFirst, nullptr);
    EXPECT_EQ(LoadFailure(StoreObject(holder), [](CArchive& ar) { ar.ReadObject(nullptr); }),
        CArchiveException::badIndex);
}

TEST(GroupKind7Test, TyingToAGroupOfTheFamilyTiesTheChildrenAsFarAsTheShorterList)
{
    auto tied = adopt(new GroupKind7);
    auto owner = adopt(new GroupKind7A);
    for (int i = 0; i < 3; ++i)
        Add(tied.Get(), new TimelineItem);
    for (int i = 0; i < 2; ++i)
        Add(owner.Get(), new TimelineItem);
    // Setting the group's owner also ties the children by position, 0 to 0 and 1 to 1. The owner
    // has just two, so child 2 of tied is left without an owner.
    tied->SetOwner(owner);
    EXPECT_EQ(tied->GetOwner(), owner);
    EXPECT_EQ(tied->ChildAt(0)->GetOwner(), owner->ChildAt(0));
    EXPECT_EQ(tied->ChildAt(1)->GetOwner(), owner->ChildAt(1));
    EXPECT_EQ(tied->ChildAt(2)->GetOwner(), nullptr);
    EXPECT_EQ(owner->GetAttributeHolder(), nullptr);
    EXPECT_EQ(owner->GetKind(), KindGroupKind7);
    auto copy = adopt(static_cast<GroupKind7A*>(owner->Clone()));
    EXPECT_EQ(copy->GetChildCount(), 2);
    for (int i = 0; i < 3; ++i)
        tied->ChildAt(i)->SetOwner(nullptr);
    tied->SetOwner(nullptr);
}

TEST(GroupKind7Test, TiedGroupsRoundTripWithTheirTies)
{
    auto both = adopt(new ItemGroup);
    auto* tiedTo = Add(both.Get(), new GroupKind7A);
    auto* tied = Add(both.Get(), new GroupKind7B);
    Add(tiedTo, new TimelineItem);
    Add(tied, new TimelineItem);
    tied->SetOwner(tiedTo);
    Bytes bytes = StoreObject(both);
    // The originals are released before the load, so the ties checked below must lead to objects
    // read from the bytes.
    both = nullptr;

    ItemGroup* loaded = nullptr;
    ASSERT_EQ(
        LoadBytes(bytes,
            [&](CArchive& ar) { loaded = static_cast<ItemGroup*>(ar.ReadObject(RUNTIME_CLASS(ItemGroup))); }),
        0u);
    ASSERT_NE(loaded, nullptr);
    // A count of 0 shows that the tie read inside the group left no reference on it; held then
    // takes the first.
    EXPECT_EQ(loaded->GetRefCount(), 0);
    Ref<ItemGroup> held(loaded);
    auto* loadedTied = dynamic_cast<GroupKind7B*>(loaded->ChildAt(1));
    ASSERT_NE(loadedTied, nullptr);
    EXPECT_EQ(loadedTied->GetOwner(), loaded->ChildAt(0));
    EXPECT_EQ(loadedTied->ChildAt(0)->GetOwner(), static_cast<ItemGroup*>(loaded->ChildAt(0))->ChildAt(0));
    // The same bytes again, the tied children's keys in the order they were stored.
    EXPECT_EQ(WithStoredIds(StoreObject(loaded), bytes, loaded), bytes);
}
