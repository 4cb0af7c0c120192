// Shared helpers of the archive tests: byte images of memory files and a few serializable classes.
#pragma once

#include <set>
#include <vector>

#include "platform/framework.h"

namespace archive_test {

using Bytes = std::vector<BYTE>;

// Everything written to the file so far.
Bytes ContentsOf(CMemFile& file);
// A memory file holding the bytes, positioned at the start.
void Fill(CMemFile& file, const Bytes& bytes);

// Little-endian pieces for writing expected images by hand.
void Append(Bytes& bytes, std::initializer_list<int> values);
void AppendWord(Bytes& bytes, WORD value);
void AppendDword(Bytes& bytes, DWORD value);
void AppendText(Bytes& bytes, const char* text);

// Objects that count themselves, so tests can free whatever a failed load left behind.
class Tracked : public CObject {
    DECLARE_DYNAMIC(Tracked)
public:
    Tracked();
    ~Tracked() override;
    static std::set<Tracked*>& Live();
    static void DeleteAll();
};

// A node with a value and one reference to another object (which may close a cycle).
class Node : public Tracked {
    DECLARE_SERIAL(Node)
public:
    LONG m_value = 0;
    CObject* m_pNext = nullptr;
    void Serialize(CArchive& ar) override;
};

// A serializable class unrelated to Node.
class Leaf : public Tracked {
    DECLARE_SERIAL(Leaf)
public:
    WORD m_word = 0;
    void Serialize(CArchive& ar) override;
};

// Reads schema 1 and 2, writes 2; remembers the schema it was read with.
class Versioned : public Tracked {
    DECLARE_SERIAL(Versioned)
public:
    UINT m_loadedSchema = 0;
    void Serialize(CArchive& ar) override;
};

// Dynamically creatable but not serializable.
class Creatable : public Tracked {
    DECLARE_DYNCREATE(Creatable)
};

} // namespace archive_test
