// Reads objects from arbitrary bytes through CArchive::ReadObject, with a few registered classes
// that hold references, strings, arrays and lists, twice: the second load reads the same objects.
// Every object a load made is freed after it.
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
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

namespace {

// The objects a load reads, described by their values and shapes.
std::vector<std::string> Load(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> read;
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 512);
        try {
            for (int i = 0; i < 64; ++i) {
                CObject* object = ar.ReadObject(i % 2 ? RUNTIME_CLASS(FuzzObject) : nullptr);
                std::ostringstream text;
                text << (object ? object->GetRuntimeClass()->m_lpszClassName : "null");
                if (auto* node = dynamic_cast<fuzz_archive::FuzzNode*>(object))
                    text << " " << node->m_value << (node->m_pNext ? " next" : "");
                if (auto* record = dynamic_cast<fuzz_archive::FuzzRecord*>(object))
                    text << " " << LPCSTR(record->m_name) << " " << record->m_words.GetSize() << " "
                         << record->m_objects.GetSize() << " " << record->m_list.GetCount();
                read.push_back(text.str());
            }
        } catch (CException* e) {
            e->Delete();
            read.push_back("failed");
        }
    }
    while (!FuzzObject::Live().empty())
        delete *FuzzObject::Live().begin();
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A load keeps nothing of an earlier one: the same bytes read as the same objects.
    std::vector<uint8_t> bytes = FuzzInputBytes(data, size);
    if (Load(bytes) != Load(bytes))
        __builtin_trap();
    return 0;
}
