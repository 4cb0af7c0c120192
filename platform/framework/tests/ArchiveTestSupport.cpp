/*
 * Turns memory files into byte vectors and back, builds expected images, and implements the
 * serializable test classes. Tracked keeps a set of live objects through its constructor and
 * destructor, which lets DeleteAll free objects that no test still points to. The Serialize
 * methods use one field order for both directions, and loading depends on it.
 */
#include "ArchiveTestSupport.h"

namespace archive_test {

Bytes ContentsOf(CMemFile& file)
{
    // The position is saved and restored, so looking at the image does not disturb later reads or
    // writes.
    DWORD position = file.GetPosition();
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    bytes.resize(file.Read(bytes.data(), UINT(bytes.size())));
    file.Seek(LONG(position), CFile::begin);
    return bytes;
}

void Fill(CMemFile& file, const Bytes& bytes)
{
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
}

void Append(Bytes& bytes, std::initializer_list<int> values)
{
    for (int value : values)
        bytes.push_back(BYTE(value));
}

void AppendWord(Bytes& bytes, WORD value)
{
    Append(bytes, { value & 0xFF, value >> 8 });
}

void AppendDword(Bytes& bytes, DWORD value)
{
    AppendWord(bytes, WORD(value));
    AppendWord(bytes, WORD(value >> 16));
}

void AppendText(Bytes& bytes, const char* text)
{
    while (*text)
        bytes.push_back(BYTE(*text++));
}

IMPLEMENT_DYNAMIC(Tracked, CObject)

Tracked::Tracked()
{
    Live().insert(this);
}

Tracked::~Tracked()
{
    Live().erase(this);
}

std::set<Tracked*>& Tracked::Live()
{
    static std::set<Tracked*> live;
    return live;
}

void Tracked::DeleteAll()
{
    // Deleting an object erases it from the set, which would invalidate a running iterator, so the
    // first element is fetched anew each round.
    while (!Live().empty())
        delete *Live().begin();
}

IMPLEMENT_SERIAL(Node, Tracked, 1)

void Node::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_value << m_pNext;
    else
        ar >> m_value >> m_pNext;
}

IMPLEMENT_SERIAL(Leaf, Tracked, 3)

void Leaf::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_word;
    else
        ar >> m_word;
}

IMPLEMENT_SERIAL(Versioned, Tracked, VERSIONABLE_SCHEMA | 2)

void Versioned::Serialize(CArchive& ar)
{
    if (!ar.IsStoring())
        m_loadedSchema = ar.GetObjectSchema();
}

IMPLEMENT_DYNCREATE(Creatable, Tracked)

} // namespace archive_test
