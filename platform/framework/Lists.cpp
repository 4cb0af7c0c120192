/*
 * Saves and loads object lists and string lists through one shared template, so both follow the
 * same count-then-elements layout.
 */
#include "platform/framework/Lists.h"

#include "platform/framework/CArchive.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)

namespace {

template <typename List, typename Element> void SerializeList(List& list, CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD_PTR(list.GetCount()));
        // GetNext sets position to null after the last element, which ends the loop.
        for (POSITION position = list.GetHeadPosition(); position;)
            ar << list.GetNext(position);
        return;
    }
    // Elements already in the list stay, ahead of the loaded ones.
    for (DWORD_PTR count = ar.ReadCount(); count > 0; --count) {
        Element element {};
        ar >> element;
        list.AddTail(element);
    }
}

} // namespace

void CObList::Serialize(CArchive& ar)
{
    SerializeList<CObList, CObject*>(*this, ar);
}

void CStringList::Serialize(CArchive& ar)
{
    SerializeList<CStringList, CString>(*this, ar);
}
