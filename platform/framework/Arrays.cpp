/*
 * Gives the serializable arrays their stored form, a count followed by the elements, through two
 * templates: one moves words as raw blocks, the other passes elements one at a time through the
 * archive's operators. Each Serialize only picks a template and an element type. Storing and
 * loading share one function split by the archive's direction, so a change to one half needs the
 * matching change in the other.
 */
#include "platform/framework/Arrays.h"

#include <algorithm>

#include "platform/framework/CArchive.h"
#include "platform/framework/Exceptions.h"

IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)

namespace {

// Elements read per step: a damaged count fails at the end of the data, never reserving more
// than the archive holds.
constexpr DWORD_PTR LoadStep = 16 * 1024;

// Words stored raw: the count, then the little-endian values.
template <typename Array, typename Word> void SerializeWords(Array& array, CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD_PTR(array.GetSize()));
        ar.Write(array.GetData(), UINT(array.GetSize() * int(sizeof(Word))));
        return;
    }
    DWORD_PTR count = ar.ReadCount();
    array.SetSize(0);
    // A CDWordArray of 40000 elements loads in steps of 16384, 16384 and 7232, the array growing
    // just ahead of each read.
    for (DWORD_PTR done = 0; done < count;) {
        int step = int(std::min(count - done, LoadStep));
        int start = array.GetSize();
        array.SetSize(start + step);
        UINT bytes = UINT(step * int(sizeof(Word)));
        // Read reports a short block by its return value and does not throw, so this comparison is
        // what catches truncated data.
        if (ar.Read(array.GetData() + start, bytes) != bytes)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        done += DWORD_PTR(step);
    }
}

// Elements read one by one through their own operator.
template <typename Array, typename Element> void SerializeElements(Array& array, CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD_PTR(array.GetSize()));
        for (int i = 0; i < array.GetSize(); ++i)
            ar << array[i];
        return;
    }
    // The count is read before the array is emptied, so a failure here leaves the old elements in
    // place.
    DWORD_PTR count = ar.ReadCount();
    array.SetSize(0);
    for (DWORD_PTR i = 0; i < count; ++i) {
        Element element {};
        ar >> element;
        array.Add(element);
    }
}

} // namespace

void CObArray::Serialize(CArchive& ar)
{
    SerializeElements<CObArray, CObject*>(*this, ar);
}

void CDWordArray::Serialize(CArchive& ar)
{
    SerializeWords<CDWordArray, DWORD>(*this, ar);
}

void CWordArray::Serialize(CArchive& ar)
{
    SerializeWords<CWordArray, WORD>(*this, ar);
}

void CByteArray::Serialize(CArchive& ar)
{
    SerializeWords<CByteArray, BYTE>(*this, ar);
}

void CStringArray::Serialize(CArchive& ar)
{
    SerializeElements<CStringArray, CString>(*this, ar);
}
