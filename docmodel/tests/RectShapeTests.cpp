/*
 * Exercises single rectangle shapes and the groups that hold them. Shapes are checked for their
 * edge rules, hit tests, notices and undo through property handles; groups for passing moves,
 * values, descriptors and fits on to their children, for child order, and for cloning and
 * archiving. Coordinates grow upward, so a box is written left, top, right, bottom with top
 * normally the larger y. Small helpers turn RECT values into a comparable, printable form and list
 * a group's children from head to tail, so whole rectangles and orders are compared in one
 * expectation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "docmodel/RectGroup.h"
#include "modelcore/ChangeCode.h"
#include "modelcore/IdDescriptor.h"
#include "modelcore/Ref.h"
#include "modelcore/StyleDescriptor.h"
#include "modelcore/TimeValue.h"
#include "modelcore/tests/ArchiveBytes.h"
#include "modelcore/tests/ScriptedObserver.h"

using namespace model_test;

namespace {

struct Box {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
    bool operator==(const Box&) const = default;
};

Box Of(const RECT& r)
{
    return { r.left, r.top, r.right, r.bottom };
}

Box RectOf(const RectShape& shape)
{
    RECT rect;
    shape.GetRect(rect);
    return Of(rect);
}

// GoogleTest uses this operator when an expectation on boxes fails, so the message shows the four
// edges instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

RectShape* ShapeAt(LONG left, LONG top, LONG right, LONG bottom)
{
    auto* shape = new RectShape;
    shape->SetRect(CRect(left, top, right, bottom));
    return shape;
}

// A shape that remembers what its group hands it and fits itself onto the rectangle it is given.
class RecordingShape : public RectShape {
public:
    BOOL SetStyleDescriptor(StyleDescriptor* descriptor) override
    {
        m_styles.emplace_back(descriptor);
        return TRUE;
    }
    BOOL SetIdDescriptor(IdDescriptor* descriptor) override
    {
        m_ids.emplace_back(descriptor);
        return TRUE;
    }
    BOOL FitChildTo(RECT r) override
    {
        SetRect(r);
        return TRUE;
    }
    BOOL PassOn(LONG first, LONG second) override
    {
        m_passed.push_back({ first, second });
        return TRUE;
    }

    // The recorder owns the descriptors it is handed, so one pointer given to two recorders would
    // be deleted twice. A null descriptor still adds an entry, which lets a test count the calls.
    std::vector<std::unique_ptr<StyleDescriptor>> m_styles;
    std::vector<std::unique_ptr<IdDescriptor>> m_ids;
    std::vector<std::pair<LONG, LONG>> m_passed;
};

std::vector<const RectShape*> ChildrenOf(const RectGroup& group)
{
    std::vector<const RectShape*> children;
    for (POSITION position = group.GetChildren().GetHeadPosition(); position;)
        children.push_back(static_cast<const RectShape*>(group.GetChildren().GetNext(position)));
    return children;
}

// A stored rectangle is at least one unit wide and high. An empty width moves right to left + 1
// and an empty height moves top to bottom + 1, so 10, 20, 10, 20 becomes 10, 21, 11, 20. The track
// rectangle follows the same result.
TEST(RectShapeTest, SetRectWidensEmptyExtents)
{
    struct Case {
        Box given;
        Box stored;
    } cases[] = {
        { { 10, 20, 10, 20 }, { 10, 21, 11, 20 } },
        { { 0, 10, 10, 0 }, { 0, 10, 10, 0 } },
        { { 5, 3, 5, 0 }, { 5, 3, 6, 0 } },
    };
    for (const Case& c : cases) {
        auto* shape = ShapeAt(c.given.left, c.given.top, c.given.right, c.given.bottom);
        EXPECT_EQ(RectOf(*shape), c.stored);
        EXPECT_EQ(Of(shape->GetTrackRect()), c.stored);
        shape->Release();
    }
}

TEST(RectShapeTest, HitTests)
{
    auto shape = adopt(ShapeAt(0, 10, 10, 0));
    // The left and bottom edges belong to the shape and the right edge does not: (0, 0) hits, (10,
    // 5) misses. The near test widens the box by 3 across and 2 up and down with the same edge
    // rule, so x = 12 is near, x = 13 is just out, and y = -2 still counts.
    struct Point {
        LONG x;
        LONG y;
        bool hit;
        bool near;
    } points[] = { { 5, 5, true, true }, { 0, 0, true, true }, { 10, 5, false, true }, { 12, 5, false, true },
        { 13, 5, false, false }, { 5, -2, false, true } };
    for (const Point& p : points) {
        EXPECT_EQ(shape->HitPoint(p.x, p.y, FALSE) != FALSE, p.hit) << p.x << "," << p.y;
        EXPECT_EQ(shape->HitPointNear(p.x, p.y, 3, 2) != FALSE, p.near) << p.x << "," << p.y;
    }
    // IsInside asks whether the shape lies within the given area, not the reverse: the area 2, 8,
    // 8, 2 lies within the shape and gives false, while an area equal to the shape gives true. The
    // last area has its top below its bottom and still intersects.
    struct Area {
        Box r;
        bool inside;
        bool intersects;
    } areas[] = {
        { { -1, 11, 11, -1 }, true, true },
        { { 0, 10, 10, 0 }, true, true },
        { { 2, 8, 8, 2 }, false, true },
        { { 20, 30, 30, 20 }, false, false },
        { { 5, 0, 20, 20 }, false, true },
    };
    for (const Area& a : areas) {
        RECT r = { a.r.left, a.r.top, a.r.right, a.r.bottom };
        EXPECT_EQ(shape->IsInside(r) != FALSE, a.inside) << a.r;
        EXPECT_EQ(shape->Intersects(r) != FALSE, a.intersects) << a.r;
    }
    // A plain shape answers false here even for its exact rectangle, unlike IsInside and
    // Intersects above.
    EXPECT_FALSE(shape->HitRect(CRect(0, 10, 10, 0)));
    shape = nullptr;
}

TEST(RectShapeTest, ChangesAreAnnouncedAndUndoable)
{
    NoticeLog log;
    auto observer = adopt(new ScriptedObserver(log));
    auto shape = adopt(ShapeAt(0, 10, 10, 0));
    shape->AddObserver(observer);
    log.clear();
    // Both copies are taken before the changes, so they hold the old rectangle 0, 10, 10, 0 and
    // the old value 0 for the swaps below.
    PropertyHandle savedRect = shape->GetPropertyCopy(RectShape::PropRect);
    PropertyHandle savedValue = shape->GetPropertyCopy(RectShape::PropValue);
    shape->MoveBy(3, 4);
    shape->SetValue(42, TRUE);
    EXPECT_EQ(RectOf(*shape), (Box { 3, 14, 13, 4 }));
    EXPECT_EQ(Of(shape->GetTrackRect()), (Box { 3, 14, 13, 4 }));
    EXPECT_EQ(shape->GetValue(), 42);
    // A swap exchanges the shape's state with the handle's. The shape returns to its old rectangle
    // and the handle then holds 3, 14, 13, 4, so swapping again would redo the move. Each handle
    // is freed under the same property id it was copied with.
    shape->SwapProperty(RectShape::PropRect, &savedRect);
    shape->SwapProperty(RectShape::PropValue, &savedValue);
    EXPECT_EQ(RectOf(*shape), (Box { 0, 10, 10, 0 }));
    EXPECT_EQ(Of(shape->GetTrackRect()), (Box { 0, 10, 10, 0 }));
    EXPECT_EQ(shape->GetValue(), 0);
    EXPECT_EQ(Of(*static_cast<RECT*>(savedRect)), (Box { 3, 14, 13, 4 }));
    shape->FreePropertyCopy(RectShape::PropRect, savedRect);
    shape->FreePropertyCopy(RectShape::PropValue, savedValue);
    std::vector<std::pair<int, LONG>> notices;
    for (const Notice& n : log)
        notices.push_back({ n.code, n.argument });
    // Each change gives a pair of notices, code 1 and then code 2. The argument is 2 for the
    // rectangle and 0 for the value, so the move, the new value and the two swaps give four pairs;
    // an undo is announced just like the change itself.
    EXPECT_EQ(notices,
        (std::vector<std::pair<int, LONG>> {
            { 1, 2 }, { 2, 2 }, { 1, 0 }, { 2, 0 }, { 1, 2 }, { 2, 2 }, { 1, 0 }, { 2, 0 } }));
    shape->RemoveObserver(observer);
    observer = nullptr;
    shape = nullptr;
}

TEST(RectShapeTest, MoveToAndSizes)
{
    auto shape = adopt(ShapeAt(10, 50, 40, 20));
    // MoveTo places the top left corner and keeps the size: 10, 50, 40, 20 is 30 wide and 30 high,
    // so from the origin it reaches right 30 and bottom -30.
    shape->MoveTo(0, 0);
    EXPECT_EQ(RectOf(*shape), (Box { 0, 0, 30, -30 }));
    EXPECT_EQ(shape->GetSize().cx, 30);
    EXPECT_EQ(shape->GetSize().cy, 30);
    EXPECT_EQ(shape->GetTopLeft().x, 0);
    // The track rectangle obeys the same one-unit minimum as the main one, and setting it leaves
    // the main one alone.
    shape->SetTrackRect(CRect(1, 1, 1, 1));
    EXPECT_EQ(Of(shape->GetTrackRect()), (Box { 1, 2, 2, 1 }));
    auto clone = adopt(shape->Clone());
    EXPECT_EQ(RectOf(*clone), RectOf(*shape));
    EXPECT_EQ(clone->GetRefCount(), 1);
    clone = nullptr;
    shape = nullptr;
}

TEST(RectGroupTest, EmptyGroupFollowingItsChildrenHasTheInvertedRectangle)
{
    auto group = adopt(new RectGroup);
    EXPECT_TRUE(group->HasOwnRect());
    EXPECT_EQ(RectOf(*group), (Box {}));
    // A new group has its own all-zero rectangle. After RemoveAll the group follows its children
    // instead, and with none left the result is the inverted box: left and bottom at the largest
    // LONG, top and right at the smallest. Uniting that box with a real one yields the real one.
    group->RemoveAll(TRUE);
    EXPECT_FALSE(group->HasOwnRect());
    EXPECT_EQ(RectOf(*group), (Box { 2147483647, -2147483647 - 1, -2147483647 - 1, 2147483647 }));
}

TEST(RectGroupTest, MovesReachChildrenAndThePivot)
{
    auto group = adopt(new RectGroup);
    RectShape* a = ShapeAt(0, 10, 10, 0);
    RectShape* b = ShapeAt(20, 5, 30, -5);
    group->InsertAfter(a, nullptr);
    group->InsertAfter(b, a);
    EXPECT_EQ(RectOf(*group), (Box { 0, 10, 30, -5 }));
    // Without a set pivot the group reports the centre of its children's union in whole numbers:
    // (0 + 30) / 2 is 15, and (10 - 5) / 2 is cut from 2.5 to 2.
    EXPECT_EQ(group->GetPivot().x, 15);
    EXPECT_EQ(group->GetPivot().y, 2);
    // From here the pivot is a fixed point that travels with the group: (7, 8) moved by (3, 4) is
    // (10, 12), and the translation by (-10, 1) below makes it (0, 13).
    group->SetPivot(7, 8);
    group->MoveBy(3, 4);
    EXPECT_EQ(RectOf(*a), (Box { 3, 14, 13, 4 }));
    EXPECT_EQ(RectOf(*b), (Box { 23, 9, 33, -1 }));
    EXPECT_EQ(group->GetPivot().x, 10);
    EXPECT_EQ(group->GetPivot().y, 12);

    AffineTransform move;
    move.Translate(-10, 1);
    EXPECT_TRUE(group->Transform(move));
    EXPECT_EQ(group->GetPivot().x, 0);
    EXPECT_EQ(group->GetPivot().y, 13);
    group->SetValue(5, TRUE);
    EXPECT_EQ(a->GetValue(), 5);
    // The second argument decides whether the value is passed down. With TRUE the child took 5;
    // with FALSE it keeps 5 while the group is given 6.
    group->SetValue(6, FALSE);
    EXPECT_EQ(a->GetValue(), 5);
    // The hits depend on where the children are after the transform. It moved the pivot but left
    // the plain shapes where MoveBy put them: x = 5 falls in the first child, which spans 3 to 13,
    // and x = 15 falls in the gap before the second, which starts at 23.
    EXPECT_TRUE(group->HitPoint(5, 5, FALSE));
    EXPECT_FALSE(group->HitPoint(15, 5, FALSE));
    EXPECT_TRUE(group->Intersects(CRect(0, 100, 100, 0)));
    group = nullptr;
}

TEST(RectGroupTest, OneChildLendsItsPivot)
{
    auto* inner = new RectGroup;
    inner->SetPivot(7, 7);
    auto outer = adopt(new RectGroup);
    outer->SetPivot(1, 1);
    // Once the inner group is the only child, its pivot stands in for the outer one in both
    // directions: reading gives 7 rather than the 1 set just before, and setting (2, 3) on the
    // outer group writes through to the inner.
    outer->InsertAfter(inner, nullptr);
    EXPECT_EQ(outer->GetPivot().x, 7);
    outer->SetPivot(2, 3);
    EXPECT_EQ(inner->GetPivot().y, 3);
}

TEST(RectGroupTest, Reordering)
{
    auto group = adopt(new RectGroup);
    RectShape* a = ShapeAt(0, 1, 1, 0);
    RectShape* b = ShapeAt(0, 1, 1, 0);
    // The test keeps its own reference to this shape because Remove takes it out of the group
    // before the test is done with it.
    auto c = adopt(ShapeAt(0, 1, 1, 0));
    group->InsertBefore(c, nullptr);
    group->InsertBefore(b, c);
    group->InsertBefore(a, b);
    using Order = std::vector<const RectShape*>;
    EXPECT_EQ(ChildrenOf(*group), (Order { a, b, c }));
    // The front is the head of the list. TRUE moves a child by one place and FALSE moves it all
    // the way, so c goes from third to second and then b goes from third straight to first. A
    // child that is already at the front stays there without disturbing the others.
    group->MoveTowardFront(c, TRUE);
    EXPECT_EQ(ChildrenOf(*group), (Order { a, c, b }));
    group->MoveTowardFront(b, FALSE);
    EXPECT_EQ(ChildrenOf(*group), (Order { b, a, c }));
    group->MoveTowardFront(b, TRUE);
    EXPECT_EQ(ChildrenOf(*group), (Order { b, a, c }));
    group->MoveTowardBack(b, TRUE);
    EXPECT_EQ(ChildrenOf(*group), (Order { a, b, c }));
    group->MoveTowardBack(a, FALSE);
    EXPECT_EQ(ChildrenOf(*group), (Order { b, c, a }));
    group->Remove(c);
    EXPECT_EQ(ChildrenOf(*group), (Order { b, a }));
    c = nullptr;
}

TEST(RectGroupTest, FitToChildrenTakesTheirUnion)
{
    auto group = adopt(new RectGroup);
    RectShape* a = ShapeAt(0, 10, 10, 0);
    RectShape* b = ShapeAt(20, 5, 30, -5);
    // The second child's track rectangle is set apart from its main one, so the two unions below
    // differ and a mix-up between them would show.
    b->SetTrackRect(CRect(25, 40, 26, 39));
    group->InsertAfter(a, nullptr);
    group->InsertAfter(b, nullptr);
    // The rectangle passed in leaves no trace because plain shapes do not take it on. The main
    // union is 0, 10, 30, -5; the track union joins 0, 10, 10, 0 with 25, 40, 26, 39 into 0, 40,
    // 26, 0. The group then keeps the result as its own rectangle.
    group->FitToChildren(CRect(100, 100, 200, 0));
    EXPECT_TRUE(group->HasOwnRect());
    EXPECT_EQ(RectOf(*group), (Box { 0, 10, 30, -5 }));
    EXPECT_EQ(Of(group->GetTrackRect()), (Box { 0, 40, 26, 0 }));
}

TEST(RectGroupTest, ClonesCloneTheChildren)
{
    auto group = adopt(new RectGroup);
    group->SetRect(CRect(0, 50, 50, 0));
    group->SetPivot(4, 4);
    group->InsertAfter(ShapeAt(1, 2, 3, 1), nullptr);
    auto clone = adopt(static_cast<RectGroup*>(group->Clone()));
    ASSERT_EQ(clone->GetChildren().GetCount(), 1);
    EXPECT_NE(ChildrenOf(*clone)[0], ChildrenOf(*group)[0]);
    EXPECT_EQ(RectOf(*ChildrenOf(*clone)[0]), (Box { 1, 2, 3, 1 }));
    EXPECT_EQ(ChildrenOf(*clone)[0]->GetRefCount(), 1);
    EXPECT_TRUE(clone->OwnsChildren());
    EXPECT_TRUE(clone->IsPivotSet());
    // The clone follows its copied child, although the source was given a rectangle before that
    // child went in.
    EXPECT_FALSE(clone->HasOwnRect());
    clone = nullptr;
}

TEST(RectGroupTest, StoredFormAndLoad)
{
    auto group = adopt(new RectGroup);
    group->SetRect(CRect(0, 50, 50, 0));
    group->InsertAfter(ShapeAt(1, 2, 3, 1), nullptr);
    group->SetValue(9, FALSE);
    Bytes stored = StoreBytes([&](CArchive& ar) { ar.WriteObject(group); });
    Bytes expected;
    AppendNewClass(expected, "RectGroup");
    // The group's record starts with its four edges and its value 9. After the remaining longs
    // come the child count as a word and the child as an object, whose own record is just four
    // edges and a value. Changing any order or width here breaks files already stored.
    AppendLongs(expected, { 0, 50, 50, 0, 9, 1, 0, 0, 0 });
    AppendWord(expected, 1);
    AppendNewClass(expected, "RectShape");
    AppendLongs(expected, { 1, 2, 3, 1, 0 });
    EXPECT_EQ(stored, expected);
    group = nullptr;

    RectGroup* loaded = nullptr;
    EXPECT_EQ(
        LoadBytes(stored,
            [&](CArchive& ar) { loaded = static_cast<RectGroup*>(ar.ReadObject(RUNTIME_CLASS(RectGroup))); }),
        0u);
    EXPECT_FALSE(loaded->HasOwnRect());
    // An object fresh from the archive is held by nobody, so the caller must take a reference at
    // once, as the next line does. The child already has one from its group.
    EXPECT_EQ(loaded->GetRefCount(), 0);
    Ref<RectGroup> held(loaded);
    ASSERT_EQ(loaded->GetChildren().GetCount(), 1);
    EXPECT_EQ(ChildrenOf(*loaded)[0]->GetRefCount(), 1);
    // The child's record holds no track rectangle, so the loaded shape takes it from its main
    // rectangle.
    EXPECT_EQ(Of(ChildrenOf(*loaded)[0]->GetTrackRect()), (Box { 1, 2, 3, 1 }));
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar.WriteObject(loaded); }), stored);
}

// A missing child or one of another class fails the load; a new object of another class is not
// even made, so the sanitizer build sees nothing left behind.
TEST(RectGroupTest, ChildOfAnotherClassFailsTheLoad)
{
    TimeValue time;
    const Bytes stranger = StoreBytes([&time](CArchive& ar) { ar.WriteObject(&time); });
    const struct {
        const char* name;
        Bytes child;
    } cases[] = {
        { "null", { 0, 0 } },
        { "a new time value", stranger },
    };
    for (const auto& c : cases) {
        Bytes bytes;
        AppendLongs(bytes, { 0, 1, 1, 0, 0, 1, 0, 0, 0 });
        AppendWord(bytes, 1);
        bytes.insert(bytes.end(), c.child.begin(), c.child.end());
        auto* group = new RectGroup;
        EXPECT_EQ(
            LoadFailure(bytes, [&](CArchive& ar) { group->Serialize(ar); }), CArchiveException::badClass)
            << c.name;
        // The failed load must leave no half-read child in the list.
        EXPECT_EQ(group->GetChildren().GetCount(), 0) << c.name;
        // Nobody holds the new group yet, so taking one reference and releasing it is what frees
        // it.
        group->AddRef();
        group->Release();
    }
}

TEST(RectGroupTest, ChildListIsAnUndoableProperty)
{
    auto group = adopt(new RectGroup);
    RectShape* a = ShapeAt(0, 1, 1, 0);
    group->InsertAfter(a, nullptr);
    // The copy is taken while the list still holds the child. After the removal the swap puts that
    // list back, and the handle is left with the empty one, ready to repeat the removal.
    PropertyHandle saved = group->GetPropertyCopy(RectGroup::PropChildren);
    group->Remove(a);
    group->SwapProperty(RectGroup::PropChildren, &saved);
    EXPECT_EQ(ChildrenOf(*group), std::vector<const RectShape*> { a });
    EXPECT_TRUE(static_cast<CObList*>(saved)->IsEmpty());
    group->FreePropertyCopy(RectGroup::PropChildren, saved);
    group = nullptr;
}

} // namespace

TEST(RectGroupTest, ChildrenEachGetTheirOwnDescriptorFitAndTwoValues)
{
    auto group = adopt(new RectGroup);
    auto* nested = new RectGroup;
    RecordingShape* shapes[3] = { new RecordingShape, new RecordingShape, new RecordingShape };
    group->InsertAfter(shapes[0], nullptr);
    group->InsertAfter(nested, nullptr);
    group->InsertAfter(shapes[1], nullptr);
    // The third recorder sits one level down, so the checks below also prove that each call passes
    // through a nested group.
    nested->InsertAfter(shapes[2], nullptr);

    // The group is given one descriptor but each recorder must end up with its own, since each
    // deletes what it receives. The three calls leave two style entries, one real and one null,
    // and one id entry per shape.
    group->SetStyleDescriptor(new StyleDescriptor);
    group->SetIdDescriptor(new IdDescriptor);
    group->SetStyleDescriptor(nullptr);
    for (RecordingShape* shape : shapes) {
        ASSERT_EQ(shape->m_styles.size(), 2u);
        ASSERT_EQ(shape->m_ids.size(), 1u);
        EXPECT_NE(shape->m_styles[0], nullptr);
        EXPECT_EQ(shape->m_styles[1], nullptr);
        EXPECT_NE(shape->m_ids[0], nullptr);
    }
    EXPECT_NE(shapes[0]->m_styles[0].get(), shapes[1]->m_styles[0].get());
    EXPECT_NE(shapes[0]->m_styles[0].get(), shapes[2]->m_styles[0].get());

    group->PassOn(3, 4);
    for (RecordingShape* shape : shapes)
        EXPECT_EQ(shape->m_passed, (std::vector<std::pair<LONG, LONG>> { { 3, 4 } }));

    // Each child is fitted to the rectangle first, nested groups around their own children.
    group->FitToChildren(CRect(10, 20, 30, 0));
    EXPECT_EQ(RectOf(*shapes[2]), (Box { 10, 20, 30, 0 }));
    EXPECT_EQ(RectOf(*nested), (Box { 10, 20, 30, 0 }));
    EXPECT_TRUE(nested->HasOwnRect());
    EXPECT_EQ(RectOf(*group), (Box { 10, 20, 30, 0 }));
}

TEST(RectGroupTest, ALoadedGroupThatDoesNotOwnItsChildrenStillHoldsThem)
{
    auto outer = adopt(new RectGroup);
    RectShape* shared = ShapeAt(0, 5, 5, 0);
    outer->InsertAfter(shared, nullptr);
    auto* view = new RectGroup;
    // The view takes over the same child pointers without owning them. This must come before the
    // view itself is inserted, or its list would contain the view.
    view->AssignFrom(*outer, FALSE, FALSE);
    outer->InsertAfter(view, nullptr);
    Bytes stored = StoreBytes([&](CArchive& ar) { ar.WriteObject(outer); });
    outer = nullptr;

    RectGroup* loaded = nullptr;
    LoadBytes(stored,
        [&](CArchive& ar) { loaded = static_cast<RectGroup*>(ar.ReadObject(RUNTIME_CLASS(RectGroup))); });
    ASSERT_NE(loaded, nullptr);
    Ref<RectGroup> held(loaded);
    std::vector<const RectShape*> children = ChildrenOf(*loaded);
    ASSERT_EQ(children.size(), 2u);
    auto* loadedView = static_cast<const RectGroup*>(children[1]);
    EXPECT_FALSE(loadedView->OwnsChildren());
    // Both lists must hold one and the same object after the load: the archive writes the shared
    // child once and refers back to it the second time.
    ASSERT_EQ(ChildrenOf(*loadedView), (std::vector<const RectShape*> { children[0] }));
    // Both groups hold the shared child; it goes when both have gone.
    EXPECT_EQ(children[0]->GetRefCount(), 2);
    Ref<RectShape> kept(const_cast<RectShape*>(children[0]));
    // With the extra reference the child is at 3. Dropping the outer group also ends the view
    // inside it, so both of their references go and only the test's remains.
    held = nullptr;
    EXPECT_EQ(kept->GetRefCount(), 1);
    // The stored form is the same as before the load.
    auto again = adopt(new RectGroup);
    again->InsertAfter(ShapeAt(0, 5, 5, 0), nullptr);
    auto* againView = new RectGroup;
    againView->AssignFrom(*again, FALSE, FALSE);
    again->InsertAfter(againView, nullptr);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar.WriteObject(again); }), stored);
}

// A group stored without ownsChildren whose children nothing else stores: they are read fresh and
// freed with the group (the leak checker of the sanitizer build sees any that stays).
TEST(RectGroupTest, ChildrenReadFreshIntoAGroupThatDoesNotOwnThemGoWithIt)
{
    Bytes bytes;
    {
        // The holder, the view and the original shapes end with this block, so only the bytes
        // reach the load below.
        auto holder = adopt(new RectGroup);
        holder->InsertAfter(ShapeAt(1, 2, 3, 1), nullptr);
        holder->InsertAfter(ShapeAt(4, 5, 6, 4), nullptr);
        auto view = adopt(new RectGroup);
        view->AssignFrom(*holder, FALSE, FALSE);
        bytes = StoreBytes([&](CArchive& ar) { ar.WriteObject(view); });
    }

    RectGroup* loaded = nullptr;
    EXPECT_EQ(
        LoadBytes(bytes,
            [&](CArchive& ar) { loaded = static_cast<RectGroup*>(ar.ReadObject(RUNTIME_CLASS(RectGroup))); }),
        0u);
    ASSERT_NE(loaded, nullptr);
    Ref<RectGroup> held(loaded);
    EXPECT_FALSE(loaded->OwnsChildren());
    std::vector<const RectShape*> children = ChildrenOf(*loaded);
    ASSERT_EQ(children.size(), 2u);
    Ref<RectShape> kept(const_cast<RectShape*>(children[1]));
    // The child kept by the test counts 2, its group's reference and the test's own; the other has
    // only the group's. This shows that a group holds its children even when it does not own them.
    for (const RectShape* child : children)
        EXPECT_EQ(child->GetRefCount(), child == kept.Get() ? 2 : 1);
    held = nullptr;
    EXPECT_EQ(kept->GetRefCount(), 1);
}
