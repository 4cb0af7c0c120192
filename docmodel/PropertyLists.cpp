/*
 * Copies and exchanges lists of object pointers; the objects themselves are neither copied nor
 * released.
 */
#include "docmodel/PropertyLists.h"

CObList* CopyObjectList(const CObList& list)
{
    auto* copy = new CObList(10);
    copy->AddTail(&list);
    return copy;
}

void SwapObjectLists(
    ChangeNotifier& subject, CObList& first, CObList& second, LONG code, ChangeNotifier* source)
{
    if (subject.AreNoticesEnabled())
        subject.Notify(NotifyBeforeChange, code, source);
    // The count is taken before appending: A B with C becomes A B C, then the leading two move
    // over, leaving C and A B.
    int firstCount = first.GetCount();
    while (!second.IsEmpty())
        first.AddTail(second.RemoveHead());
    for (int i = 0; i < firstCount; ++i)
        second.AddTail(first.RemoveHead());
    if (subject.AreNoticesEnabled())
        subject.Notify(NotifyAfterChange, code, source);
}
