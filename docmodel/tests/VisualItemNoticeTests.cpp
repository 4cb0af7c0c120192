#include <gtest/gtest.h>

#include <memory>

#include "PageFakes.h"
#include "docmodel/AttributeRecord.h"
#include "docmodel/VisualItem.h"
#include "modelcore/tests/ScriptedObserver.h"
#include "render/DibImage.h"

using namespace model_test;

namespace {

template <typename T> struct Released {
    void operator()(T* object) const { object->Release(); }
};
template <typename T> using Held = std::unique_ptr<T, Released<T>>;

// A page with a child, a master with a child, a cached image and an observer of the page.
struct NoticeFixture {
    NoticeLog log;
    Held<VisualItem> page { new VisualItem };
    Held<VisualItem> master { new VisualItem };
    FakeGraphic* child = new FakeGraphic;
    FakeGraphic* masterChild = new FakeGraphic;
    Held<ScriptedObserver> observer { new ScriptedObserver(log) };
    bool imageGone = false;

    NoticeFixture()
    {
        page->InsertChild(child, nullptr, TRUE);
        child->Release();
        master->InsertChild(masterChild, nullptr, TRUE);
        masterChild->Release();
        page->SetMaster(master.get());
        page->AddObserver(observer.get());
        GiveImage();
        log.clear();
    }
    ~NoticeFixture() { page->RemoveObserver(observer.get()); }
    NoticeFixture(const NoticeFixture&) = delete;
    NoticeFixture& operator=(const NoticeFixture&) = delete;

    void GiveImage() { page->SetCachedImage(new DibImage); }
    // Notices relayed to the observer, as (code, change, whether the page is subject and source).
    std::vector<std::tuple<int, LONG, bool>> Relayed() const
    {
        std::vector<std::tuple<int, LONG, bool>> relayed;
        for (const Notice& n : log)
            relayed.emplace_back(n.code, n.argument, n.subject == page.get() && n.source == page.get());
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
        if (c.valueE) {
            PropertyHandle value = NewPropertyCell<LONG>(c.valueE);
            f.page->SwapProperty(TimelineItem::PropValueE, &value);
            FreePropertyCell<LONG>(value);
        }
        f.log.clear();
        FakeGraphic* source = c.fromMaster ? f.masterChild : f.child;
        source->Notify(NotifyAfterChange, c.change, source);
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
    EXPECT_EQ(f.Relayed(), expected);

    // A child's change goes on as it came.
    f.log.clear();
    f.child->Notify(NotifyAfterChange, ChangeProperty, f.child);
    ASSERT_EQ(f.log.size(), 1u);
    EXPECT_EQ(f.log[0].source, f.child);

    // Nothing without a timeline item as source.
    f.log.clear();
    f.page->OnNotify(f.page.get(), NotifyAfterChange, ChangeProperty, f.observer.get());
    EXPECT_TRUE(f.log.empty());
}

TEST(VisualItemNoticeTest, AnAttachedGraphicsPropertyChangeIsThePagesOwn)
{
    NoticeFixture f;
    Held<FakeGraphic> attached(new FakeGraphic);
    f.page->SetAttachedGraphic(0, attached.get());
    f.log.clear();
    f.page->OnNotify(attached.get(), NotifyAfterChange, ChangeProperty, attached.get());
    f.page->OnNotify(attached.get(), NotifyAfterChange, ChangeDrawableAttached, attached.get());
    // Any other change of a graphic outside the page goes no further.
    ASSERT_EQ(f.log.size(), 1u);
    EXPECT_EQ(f.log[0].source, f.page.get());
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
                Held<VisualItem> layout(new VisualItem);
                page.SetLayoutVisual(layout.get());
                page.SetLayoutVisual(nullptr);
            },
            { change[0], change[1], change[0], change[1] } },
        { "remembered size", [](VisualItem& page) { page.SetRememberedSize(5, 6); }, change },
        { "same size", [](VisualItem& page) { page.SetRememberedSize(0, 0); }, {} },
        { "flags and integers",
            [](VisualItem& page) {
                page.SetNoBackground(TRUE);
                page.SetKeepLayout(TRUE);
                page.SetAttachedValue(0, 9);
            },
            {} },
        { "first holder",
            [](VisualItem& page) {
                Held<AttributeHolder> h(
                    new AttributeHolder(Held<AttributeRecord>(new AttributeRecord).get()));
                h->GetRecord()->m_nWidth = 7;
                page.SetPageSizeHolder(h.get());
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
    Held<AttributeRecord> record(new AttributeRecord);
    record->m_nWidth = 640;
    Held<AttributeHolder> first(new AttributeHolder(record.get()));
    f.page->SetPageSizeHolder(first.get());
    AttributeHolder* own = f.page->GetPageSizeHolder();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, first.get());
    EXPECT_EQ(own->GetRecord(), record.get());

    f.log.clear();
    Held<AttributeHolder> second(new AttributeHolder(record.get()));
    f.page->SetPageSizeHolder(second.get());
    std::vector<std::tuple<int, LONG, bool>> expected { { NotifyBeforeChange, ChangeProperty, true } };
    EXPECT_EQ(f.Relayed(), expected);
    EXPECT_EQ(f.page->GetPageSizeHolder()->GetRecord(), record.get());

    // A holder without a record leaves the page without one.
    Held<AttributeHolder> empty(new AttributeHolder);
    f.page->SetPageSizeHolder(empty.get());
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
        EXPECT_EQ(PropertyCell<LONG>(value), 0);
        f.page->FreePropertyCopy(c.id, value);
        std::vector<std::tuple<int, LONG, bool>> expected { { NotifyBeforeChange, c.change, true },
            { NotifyAfterChange, c.change, true } };
        EXPECT_EQ(f.Relayed(), expected);
    }
}

TEST(VisualItemNoticeTest, TheBackgroundPropertyCellOwnsTheGraphicItHolds)
{
    Held<VisualItem> page(new VisualItem);
    Held<FakeGraphic> original(new FakeGraphic);
    page->SetBackground(original.get());
    PropertyHandle copy = page->GetPropertyCopy(VisualItem::PropBackground);
    GraphicItem* clone = PropertyCell<GraphicItem*>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, original.get());
    page->SwapProperty(VisualItem::PropBackground, &copy);
    EXPECT_EQ(page->GetBackground(), clone);
    EXPECT_EQ(clone->GetRefCount(), 1);
    EXPECT_EQ(PropertyCell<GraphicItem*>(copy), original.get());
    EXPECT_EQ(original->GetRefCount(), 2);
    page->FreePropertyCopy(VisualItem::PropBackground, copy);
    EXPECT_EQ(original->GetRefCount(), 1);
}
