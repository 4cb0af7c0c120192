// Reads objects from arbitrary bytes through CArchive::ReadObject, with a few registered classes
// that hold references, strings, arrays and lists. Every object a load made is freed after the input.
#include <cstdint>
#include <set>
#include <vector>

#include "fuzz/HexInput.h"
#include "platform/framework.h"

namespace fuzz_archive {

class FuzzObject : public CObject {
    DECLARE_DYNAMIC(FuzzObject)
public:
    FuzzObject() { Live().insert(this); }
    ~FuzzObject() override { Live().erase(this); }
    static std::set<FuzzObject*>& Live()
    {
        static std::set<FuzzObject*> live;
        return live;
    }
};
IMPLEMENT_DYNAMIC(FuzzObject, CObject)

class FuzzNode : public FuzzObject {
    DECLARE_SERIAL(FuzzNode)
public:
    void Serialize(CArchive& ar) override { ar >> m_value >> m_pNext; }
    LONG m_value = 0;
    CObject* m_pNext = nullptr;
};
IMPLEMENT_SERIAL(FuzzNode, FuzzObject, 1)

class FuzzRecord : public FuzzObject {
    DECLARE_SERIAL(FuzzRecord)
public:
    void Serialize(CArchive& ar) override
    {
        ar >> m_name;
        m_words.Serialize(ar);
        m_objects.Serialize(ar);
        m_list.Serialize(ar);
        FuzzNode* typed = nullptr;
        ar >> typed;
    }
    CString m_name;
    CDWordArray m_words;
    CObArray m_objects;
    CObList m_list;
};
IMPLEMENT_SERIAL(FuzzRecord, FuzzObject, VERSIONABLE_SCHEMA | 2)

} // namespace fuzz_archive

using fuzz_archive::FuzzObject;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes = FuzzInputBytes(data, size);
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 512);
        try {
            for (int i = 0; i < 64; ++i)
                ar.ReadObject(i % 2 ? RUNTIME_CLASS(FuzzObject) : nullptr);
        } catch (CException* e) {
            e->Delete();
        }
    }
    while (!FuzzObject::Live().empty())
        delete *FuzzObject::Live().begin();
    return 0;
}
