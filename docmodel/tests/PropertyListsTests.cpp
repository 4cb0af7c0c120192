/*
 * Checks two list helpers on lists that hold stack-allocated time values. Copying must give a
 * separate list with the same pointers in the same order, and swapping must exchange two lists in
 * place while a notifier announces the change, which a scripted observer records.
 */
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/PropertyLists.h"
#include "modelcore/Ref.h"
#include "modelcore/TimeValue.h"
#include "modelcore/tests/ScriptedObserver.h"

using namespace model_test;

namespace {

std::vector<CObject*> Elements(const CObList& list)
{
    std::vector<CObject*> elements;
    for (POSITION position = list.GetHeadPosition(); position;)
        elements.push_back(list.GetNext(position));
    return elements;
}

TEST(PropertyListsTest, CopyHoldsTheSamePointers)
{
    TimeValue a, b;
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    std::unique_ptr<CObList> copy(CopyObjectList(list));
    EXPECT_EQ(Elements(*copy), Elements(list));
}

TEST(PropertyListsTest, SwapExchangesContentsBetweenNotices)
{
    NoticeLog log;
    auto subject = adopt(new ScriptedObserver(log));
    auto watcher = adopt(new ScriptedObserver(log));
    subject->AddObserver(watcher, 0);
    TimeValue a, b, c;
    CObList first;
    first.AddTail(&a);
    CObList second;
    second.AddTail(&b);
    second.AddTail(&c);
    std::vector<size_t> countsSeen;
    // The reaction runs inside each notice and samples the length of the first list at that
    // moment: 1 before the exchange, 2 after it. This proves that the two notices enclose the
    // swap.
    watcher->m_reaction = [&](ChangeNotifier*, int) { countsSeen.push_back(size_t(first.GetCount())); };
    log.clear();
    SwapObjectLists(*subject, first, second, 0, subject);
    EXPECT_EQ(Elements(first), (std::vector<CObject*> { &b, &c }));
    EXPECT_EQ(Elements(second), (std::vector<CObject*> { &a }));
    EXPECT_EQ(log,
        NoticeLog({ { watcher, subject, 1, 0, subject, true }, { watcher, subject, 2, 0, subject, true } }));
    EXPECT_EQ(countsSeen, (std::vector<size_t> { 1, 2 }));

    log.clear();
    // Disabled notices silence the announcement but not the exchange, so the first list gets its
    // single element back while the log stays empty.
    subject->EnableNotices(FALSE);
    SwapObjectLists(*subject, first, second, 0, nullptr);
    EXPECT_EQ(Elements(first), (std::vector<CObject*> { &a }));
    EXPECT_TRUE(log.empty());
    subject = nullptr;
    watcher = nullptr;
}

} // namespace
