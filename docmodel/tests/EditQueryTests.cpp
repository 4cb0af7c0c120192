/*
 * Checks the answers that groups, pages, shapes and path motions give to a family of editing
 * queries. Helper templates wrap the creation of an object and one query into a function, so that
 * unlike types fit into one table of cases. Most kinds answer a constant whatever the arguments,
 * while a shape group passes on the answer of its first child.
 */
#include <gtest/gtest.h>

#include <functional>

#include "docmodel/CelGroup.h"
#include "docmodel/CelSourceGroup.h"
#include "docmodel/FramePathMotion.h"
#include "docmodel/GroupKind7.h"
#include "docmodel/LinkedVisual.h"
#include "docmodel/LinkedVisualKind14.h"
#include "docmodel/RectGroup.h"
#include "docmodel/VisualKind13.h"
#include "docmodel/VisualKind9.h"
#include "modelcore/Ref.h"

namespace {

// A shape whose two editing queries answer values of its own.
class AnsweringShape : public RectShape {
public:
    // The two answers differ from each other and from the 0 of a plain shape, so a result shows
    // both which shape answered and which query was asked.
    LONG ShapeQuery() override { return 7; }
    LONG SecondShapeQuery() override { return 9; }
};

// Returns a function and not an answer, so that the group is created only when its case runs. The
// choice of query is captured by value because the returned function outlives this call.
template <typename Group> std::function<LONG()> GroupQueries(int which)
{
    return [which] {
        // The Ref releases the group when the function returns, after the answer has been
        // converted to a LONG.
        auto group = adopt(new Group);
        switch (which) {
        case 0:
            return LONG(group->EditQuery(5));
        case 1:
            return LONG(group->EditPairQuery(5, 6));
        default:
            return LONG(group->SecondEditPairQuery(5, 6));
        }
    };
}

template <typename Page> std::function<LONG()> PageQuery()
{
    // The temporary Ref lives until the end of the full expression, so the page still exists while
    // it answers.
    return [] { return LONG(adopt(new Page)->PageEditQuery(3)); };
}

template <typename Source> std::function<LONG()> SourceQuery()
{
    // As with the pages, the object lives just long enough to answer. The arguments 3 and 4 are
    // arbitrary.
    return [] { return LONG(adopt(new Source)->SourceEditQuery(3, 4)); };
}

// A group holding the shapes, first to last; the group releases them.
Ref<RectGroup> GroupOf(std::initializer_list<RectShape*> shapes)
{
    auto group = adopt(new RectGroup);
    // Null for the first shape, which puts it at the front of the empty group.
    RectShape* last = nullptr;
    for (RectShape* shape : shapes) {
        // Inserting after the previous shape keeps the order of the list, and the cases depend on
        // which child comes first.
        group->InsertAfter(shape, last);
        last = shape;
    }
    return group;
}

} // namespace

// A new kind can be covered by adding a row. The rows pair each kind with its expected constant,
// so that an override lost from a derived class shows up as the answer of its base.
TEST(EditQueryTest, EachKindAnswersItsEditingQueriesWithItsConstant)
{
    const struct {
        const char* what;
        std::function<LONG()> answer;
        LONG expected;
    } cases[] = {
        { "a plain group, one argument", GroupQueries<ItemGroup>(0), 0 },
        { "a plain group, two arguments", GroupQueries<ItemGroup>(1), 0 },
        { "a plain group, the second of two arguments", GroupQueries<ItemGroup>(2), 0 },
        { "a cel group, one argument", GroupQueries<CelGroup>(0), 1 },
        { "a cel group, two arguments", GroupQueries<CelGroup>(1), 0 },
        { "a tied group, one argument", GroupQueries<GroupKind7>(0), 1 },
        { "a tied group, two arguments", GroupQueries<GroupKind7A>(1), 1 },
        { "a tied group, the second of two arguments", GroupQueries<GroupKind7B>(2), 1 },
        { "a cel source group, one argument", GroupQueries<CelSourceGroupA>(0), 0 },
        { "a page", PageQuery<VisualItem>(), 1 },
        { "a scene", PageQuery<VisualKind9>(), 1 },
        { "a page that handles its play commands", PageQuery<VisualKind13>(), 1 },
        { "a layout page", PageQuery<LinkedVisualKind14>(), 1 },
        { "a linked page", PageQuery<LinkedVisual>(), 0 },
        { "a scene-taking linked page", PageQuery<LinkedVisualKind11>(), 0 },
        { "a plain cel source group's own query", SourceQuery<CelSourceGroup>(), 0 },
        { "variant A's own query", SourceQuery<CelSourceGroupA>(), 1 },
        { "variant B's own query", SourceQuery<CelSourceGroupB>(), 1 },
        { "a path motion, two arguments", [] { return LONG(adopt(new PathMotion)->EditPairQuery(1, 2)); },
            1 },
        { "a path motion, no argument", [] { return LONG(adopt(new PathMotion)->EditQuery()); }, 0 },
        { "a frame path motion, two arguments",
            [] { return LONG(adopt(new FramePathMotion)->EditPairQuery(1, 2)); }, 1 },
        { "a plain shape", [] { return adopt(new RectShape)->ShapeQuery(); }, 0 },
        { "a plain shape, the second query", [] { return adopt(new RectShape)->SecondShapeQuery(); }, 0 },
        { "a shape group without children", [] { return GroupOf({})->ShapeQuery(); }, 0 },
        { "a shape group, its first child's answer",
            [] {
                // The answering shape comes first, so its 7 is passed on and the plain shape
                // behind it has no say.
                return GroupOf({ new AnsweringShape, new RectShape })->ShapeQuery();
            },
            7 },
        { "a shape group, its first child's second answer",
            [] { return GroupOf({ new AnsweringShape })->SecondShapeQuery(); }, 9 },
        { "a shape group whose first child is plain",
            [] {
                // The order is reversed here. The plain first child answers 0, and the group does
                // not go on to the second child, which would have answered 7.
                return GroupOf({ new RectShape, new AnsweringShape })->ShapeQuery();
            },
            0 },
    };
    // The description is added to a failure message because the cases share this one check.
    for (const auto& c : cases)
        EXPECT_EQ(c.answer(), c.expected) << c.what;
}
