/*
 * Checks which notices a page sends to its observers and when its cached image is dropped. A
 * change made by a child, or by a child of the master, climbs through the groups to the page,
 * which passes it on as it came or announces it again with itself as subject and source. Tests
 * built on NoticeFixture start from an empty log, act, and compare what reached the observer. The
 * last test uses a bare page and follows reference counts through a property exchange.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PageFakes.h"
#include "docmodel/AttributeRecord.h"
#include "docmodel/VisualItem.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ScriptedObserver.h"
#include "render/DibImage.h"

using namespace model_test;

namespace {

// A page with a child, a master with a child, a cached image and an observer of the page.
struct NoticeFixture {
    // Members are built in order of declaration, so log has to stand before observer, whose
    // initializer uses it.
    NoticeLog log;
    Ref<VisualItem> page = adopt(new VisualItem);
    Ref<VisualItem> master = adopt(new VisualItem);
    // Once the constructor has run these raw pointers own nothing; page and master keep the
    // children alive.
    FakeGraphic* child = new FakeGraphic;
    FakeGraphic* masterChild = new FakeGraphic;
    Ref<ScriptedObserver> observer = adopt(new ScriptedObserver(log));
    bool imageGone = false;

    NoticeFixture()
    {
        page->InsertChild(child, nullptr, TRUE);
        child->Release();
        master->InsertChild(masterChild, nullptr, TRUE);
        masterChild->Release();
        // The master is set before the observer is added, and the log is cleared last, so a test
        // starts with a master, an image and no notices from the setup.
        page->SetMaster(master.Get());
        page->AddObserver(observer.Get());
        GiveImage();
        log.clear();
    }
    // The body runs before the members are destroyed, so page and observer are both still alive
    // here.
    ~NoticeFixture() { page->RemoveObserver(observer.Get()); }
    // A copy would share page and observer, and its destructor would remove the same observer a
    // second time.
    NoticeFixture(const NoticeFixture&) = delete;
    NoticeFixture& operator=(const NoticeFixture&) = delete;

    void GiveImage() { page->SetCachedImage(new DibImage); }
    // Notices relayed to the observer, as (code, change, whether the page is subject and source).
    std::vector<std::tuple<int, LONG, bool>> Relayed() const
    {
        // A child's notice passed on unchanged names the child as its source and so gives false in
        // the third place.
        std::vector<std::tuple<int, LONG, bool>> relayed;
        for (const Notice& n : log)
            relayed.emplace_back(n.code, n.argument, n.subject == page.Get() && n.source == page.Get());
        return relayed;
    }
};

} // namespace

TEST(VisualItemNoticeTest, TheCachedImageGoesWhenThePageOrItsMasterChanges)
{
    struct Case {
        const char* name;
        bool fromMaster;
        LONG change;
        LONG valueE;
        bool released;
    } cases[] = {
        { "a child's property", false, ChangeProperty, 0, true },
        { "a master child's property", true, ChangeProperty, 0, true },
        { "a content refresh", false, ChangeContentRefresh, 0, false },
        { "value E set", false, ChangeProperty, 1, false },
        { "value E set, from the master", true, ChangeProperty, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeFixture f;
        // Zero leaves the property alone. After the exchange the cell holds the page's former
        // value, and that is what gets freed.
        if (c.valueE) {
            PropertyHandle value = NewPropertyCell<LONG>(c.valueE);
            f.page->SwapProperty(TimelineItem::PropValueE, &value);
            FreePropertyCell<LONG>(value);
        }
        f.log.clear();
        FakeGraphic* source = c.fromMaster ? f.masterChild : f.child;
        // A child's notice goes to the page that holds it; a master child's goes to the master
        // first and from there to the page.
        source->Notify(NotifyAfterChange, c.change, source);
        // No new image is given after value E is set, so those cases also show that setting it
        // keeps the image.
        EXPECT_EQ(f.page->GetCachedImage() == nullptr, c.released);
    }
}

TEST(VisualItemNoticeTest, AMastersChangeIsPassedOnAsThePagesOwn)
{
    NoticeFixture f;
    f.masterChild->Notify(NotifyBeforeChange, ChangeProperty, f.masterChild);
    f.masterChild->Notify(NotifyAfterChange, ChangeProperty, f.masterChild);
    std::vector<std::tuple<int, LONG, bool>> expected {
        { NotifyBeforeChange, ChangeProperty, true },
        { NotifyAfterChange, ChangeProperty, true },
    };
    // Both notices arrive with the page as subject and source, although masterChild sent them.
    EXPECT_EQ(f.Relayed(), expected);

    // A child's change goes on as it came.
    f.log.clear();
    f.child->Notify(NotifyAfterChange, ChangeProperty, f.child);
    ASSERT_EQ(f.log.size(), 1u);
    EXPECT_EQ(f.log[0].source, f.child);

    // Nothing without a timeline item as source.
    f.log.clear();
    // The subject is the page itself, so it is the observer in the source argument that stops this
    // notice.
    f.page->OnNotify(f.page.Get(), NotifyAfterChange, ChangeProperty, f.observer.Get());
    EXPECT_TRUE(f.log.empty());
}

TEST(VisualItemNoticeTest, AnAttachedGraphicsPropertyChangeIsThePagesOwn)
{
    NoticeFixture f;
    Ref<FakeGraphic> attached = adopt(new FakeGraphic);
    f.page->SetAttachedGraphic(0, attached.Get());
    f.log.clear();
    // The graphic was never inserted as a child, so the page is handed its notices directly.
    f.page->OnNotify(attached.Get(), NotifyAfterChange, ChangeProperty, attached.Get());
    f.page->OnNotify(attached.Get(), NotifyAfterChange, ChangeDrawableAttached, attached.Get());
    // Any other change of a graphic outside the page goes no further.
    ASSERT_EQ(f.log.size(), 1u);
    EXPECT_EQ(f.log[0].source, f.page.Get());
    // The local reference goes before the fixture does, so the slot is emptied while the graphic
    // is still held here.
    f.page->SetAttachedGraphic(0, nullptr);
}

TEST(VisualItemNoticeTest, SettersAnnounceTheirChangesAsTheTableSays)
{
    using Expected = std::vector<std::tuple<int, LONG, bool>>;
    const Expected change { { NotifyBeforeChange, ChangeProperty, true },
        { NotifyAfterChange, ChangeProperty, true } };
    struct Case {
        const char* name;
        std::function<void(VisualItem&)> set;
        Expected notices;
    } cases[] = {
        { "master", [](VisualItem& page) { page.SetMaster(nullptr); }, change },
        { "background",
            [](VisualItem& page) {
                page.SetBackground(new FakeGraphic);
                page.GetBackground()->Release();
            },
            change },
        { "layout",
            [](VisualItem& page) {
                Ref<VisualItem> layout = adopt(new VisualItem);
                page.SetLayoutVisual(layout.Get());
                // Setting and clearing are two changes, hence four notices, and the page lets go
                // of the layout before the local reference ends.
                page.SetLayoutVisual(nullptr);
            },
            { change[0], change[1], change[0], change[1] } },
        { "remembered size", [](VisualItem& page) { page.SetRememberedSize(5, 6); }, change },
        { "same size", [](VisualItem& page) { page.SetRememberedSize(0, 0); }, {} },
        { "flags and integers",
            [](VisualItem& page) {
                // These setters are silent, while the same properties exchanged through
                // SwapProperty do send notices.
                page.SetNoBackground(TRUE);
                page.SetKeepLayout(TRUE);
                page.SetAttachedValue(0, 9);
            },
            {} },
        { "first holder",
            [](VisualItem& page) {
                Ref<AttributeHolder> h = adopt(new AttributeHolder(adopt(new AttributeRecord).Get()));
                h->GetRecord()->m_nWidth = 7;
                page.SetPageSizeHolder(h.Get());
            },
            change },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeFixture f;
        f.log.clear();
        c.set(*f.page);
        EXPECT_EQ(f.Relayed(), c.notices);
    }
}

TEST(VisualItemNoticeTest, ALaterHolderSendsOnlyTheBeforeNoticeAndSharesTheRecord)
{
    NoticeFixture f;
    Ref<AttributeRecord> record = adopt(new AttributeRecord);
    record->m_nWidth = 640;
    Ref<AttributeHolder> first = adopt(new AttributeHolder(record.Get()));
    f.page->SetPageSizeHolder(first.Get());
    AttributeHolder* own = f.page->GetPageSizeHolder();
    ASSERT_NE(own, nullptr);
    // The page wraps the record in a holder of its own: the record is shared, the holder is not.
    EXPECT_NE(own, first.Get());
    EXPECT_EQ(own->GetRecord(), record.Get());

    f.log.clear();
    Ref<AttributeHolder> second = adopt(new AttributeHolder(record.Get()));
    // The page already has a holder, so no after notice follows; the first holder sent both.
    f.page->SetPageSizeHolder(second.Get());
    std::vector<std::tuple<int, LONG, bool>> expected { { NotifyBeforeChange, ChangeProperty, true } };
    EXPECT_EQ(f.Relayed(), expected);
    EXPECT_EQ(f.page->GetPageSizeHolder()->GetRecord(), record.Get());

    // A holder without a record leaves the page without one.
    Ref<AttributeHolder> empty = adopt(new AttributeHolder);
    f.page->SetPageSizeHolder(empty.Get());
    EXPECT_EQ(f.page->GetPageSizeHolder(), nullptr);
}

TEST(VisualItemNoticeTest, IntegerPropertiesExchangeBetweenTheirNotices)
{
    struct Case {
        LONG id;
        LONG change;
        std::function<LONG(const VisualItem&)> read;
    } cases[] = {
        { VisualItem::PropNoBackground, ChangeProperty,
            [](const VisualItem& p) { return LONG(p.HasNoBackground()); } },
        { VisualItem::PropKeepLayout, ChangeBaseProperty,
            [](const VisualItem& p) { return LONG(p.KeepsLayout()); } },
        { VisualItem::PropFirstAttachedValue, ChangeProperty,
            [](const VisualItem& p) { return p.GetAttachedValue(0); } },
        { VisualItem::PropSecondAttachedValue, ChangeProperty,
            [](const VisualItem& p) { return p.GetAttachedValue(1); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        NoticeFixture f;
        f.log.clear();
        PropertyHandle value = NewPropertyCell<LONG>(1);
        f.page->SwapProperty(c.id, &value);
        EXPECT_EQ(c.read(*f.page), 1);
        // The exchange leaves the page's old value, 0, in the cell.
        EXPECT_EQ(PropertyCell<LONG>(value), 0);
        f.page->FreePropertyCopy(c.id, value);
        std::vector<std::tuple<int, LONG, bool>> expected { { NotifyBeforeChange, c.change, true },
            { NotifyAfterChange, c.change, true } };
        EXPECT_EQ(f.Relayed(), expected);
    }
}

TEST(VisualItemNoticeTest, TheBackgroundPropertyCellOwnsTheGraphicItHolds)
{
    Ref<VisualItem> page = adopt(new VisualItem);
    Ref<FakeGraphic> original = adopt(new FakeGraphic);
    page->SetBackground(original.Get());
    PropertyHandle copy = page->GetPropertyCopy(VisualItem::PropBackground);
    GraphicItem* clone = PropertyCell<Ref<GraphicItem>>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, original.Get());
    page->SwapProperty(VisualItem::PropBackground, &copy);
    EXPECT_EQ(page->GetBackground(), clone);
    // The clone's single reference moved from the cell into the page; the variable clone is a raw
    // pointer and adds none.
    EXPECT_EQ(clone->GetRefCount(), 1);
    EXPECT_EQ(PropertyCell<Ref<GraphicItem>>(copy), original.Get());
    // One reference is the test's own, the other moved from the page into the cell, so freeing the
    // cell brings the count down to 1.
    EXPECT_EQ(original->GetRefCount(), 2);
    page->FreePropertyCopy(VisualItem::PropBackground, copy);
    EXPECT_EQ(original->GetRefCount(), 1);
}
