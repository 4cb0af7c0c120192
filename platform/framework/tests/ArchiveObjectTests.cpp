/*
 * Checks how CArchive stores and loads objects, down to the bytes. Store runs a body against a
 * storing archive and returns what it wrote; LoadOne and LoadCause feed bytes, often made by hand,
 * to a loading one. Classes and objects share one series of indexes, counted from 1 in order of
 * first appearance, and later tags refer to them by that number. Test bodies leave loaded objects
 * alone, and TearDown deletes them through Tracked.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArchiveTestSupport.h"

using namespace archive_test;

namespace {

class ArchiveObjects : public ::testing::Test {
protected:
    void TearDown() override { Tracked::DeleteAll(); }

    // Closing writes out what the archive still buffers, and the inner scope ends the archive
    // before the file's contents are taken.
    template <typename Body> Bytes Store(Body body)
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            body(ar);
            ar.Close();
        }
        return ContentsOf(file);
    }

    // Reads one object; answers the cause of the archive exception, or -1 when none was thrown.
    int LoadCause(const Bytes& bytes, const CRuntimeClass* requested)
    {
        CMemFile file;
        Fill(file, bytes);
        CArchive ar(&file, CArchive::load);
        try {
            ar.ReadObject(requested);
        } catch (CArchiveException* e) {
            int cause = e->m_cause;
            // The exception is thrown as a pointer, so whoever catches it has to release it.
            e->Delete();
            return cause;
        }
        return -1;
    }

    // The returned object outlives the archive and the file, which end here. Exceptions pass
    // through to the test.
    CObject* LoadOne(const Bytes& bytes, const CRuntimeClass* requested)
    {
        CMemFile file;
        Fill(file, bytes);
        CArchive ar(&file, CArchive::load);
        return ar.ReadObject(requested);
    }
};

// The form in which a class first appears: the tag 0xFFFF, the schema, the name's length and the
// name without a terminator. Node with schema 1 is FF FF 01 00 04 00 and the four letters, ten
// bytes in all.
Bytes ClassRecord(WORD schema, const std::string& name)
{
    Bytes bytes;
    AppendWord(bytes, 0xFFFF);
    AppendWord(bytes, schema);
    AppendWord(bytes, WORD(name.size()));
    AppendText(bytes, name.c_str());
    return bytes;
}

Bytes NewNodeClassRecord()
{
    return ClassRecord(1, "Node");
}

// Null takes two zero bytes and no index, and it loads as null even when a class is asked for.
TEST_F(ArchiveObjects, NullIsTagZero)
{
    EXPECT_EQ(Store([](CArchive& ar) { ar << static_cast<CObject*>(nullptr); }), (Bytes { 0, 0 }));
    EXPECT_EQ(LoadOne({ 0, 0 }, RUNTIME_CLASS(Node)), nullptr);
}

TEST_F(ArchiveObjects, NewClassThenKnownClassThenBackReference)
{
    Node first;
    first.m_value = 0x11223344;
    Node second;
    second.m_value = 5;
    Bytes bytes = Store([&](CArchive& ar) { ar << &first << &second << &first; });

    Bytes expected = NewNodeClassRecord(); // class index 1
    AppendDword(expected, 0x11223344); // first is object 2
    AppendWord(expected, 0); // its null next
    // The high bit marks a class index, and a new object of that class follows, so no second class
    // record is needed.
    AppendWord(expected, 0x8001); // known class 1
    AppendDword(expected, 5); // second is object 3
    AppendWord(expected, 0);
    AppendWord(expected, 2); // first again
    EXPECT_EQ(bytes, expected);

    CMemFile file;
    Fill(file, bytes);
    CArchive ar(&file, CArchive::load);
    // Loading numbers classes and objects in the same order as storing did, which is what lets tag
    // 2 find the first node again.
    CObject* a = ar.ReadObject(RUNTIME_CLASS(Node));
    CObject* b = ar.ReadObject(RUNTIME_CLASS(Node));
    CObject* c = ar.ReadObject(RUNTIME_CLASS(Node));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(static_cast<Node*>(a)->m_value, 0x11223344);
    EXPECT_EQ(static_cast<Node*>(b)->m_value, 5);
    // The same pointer has to come back, not an equal copy.
    EXPECT_EQ(c, a);
}

// Storing a writes b in the middle of a's data, and b refers back to a as object 2 before a is
// finished. Loading therefore has to enter an object in the table before it reads the object's
// data.
TEST_F(ArchiveObjects, CyclesResolveBecauseObjectsAreEnteredBeforeTheirData)
{
    Node a;
    Node b;
    a.m_value = 1;
    b.m_value = 2;
    a.m_pNext = &b;
    b.m_pNext = &a;
    Bytes bytes = Store([&](CArchive& ar) { ar << &a; });

    Bytes expected = NewNodeClassRecord();
    AppendDword(expected, 1);
    AppendWord(expected, 0x8001); // b: known class, object 3
    AppendDword(expected, 2);
    AppendWord(expected, 2); // back to a
    EXPECT_EQ(bytes, expected);

    Node* loaded = static_cast<Node*>(LoadOne(bytes, RUNTIME_CLASS(Node)));
    Node* next = static_cast<Node*>(loaded->m_pNext);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->m_value, 2);
    EXPECT_EQ(next->m_pNext, loaded);
}

TEST_F(ArchiveObjects, SelfReference)
{
    Node a;
    a.m_pNext = &a;
    // A null class accepts whatever the stream holds.
    Node* loaded = static_cast<Node*>(LoadOne(Store([&](CArchive& ar) { ar << &a; }), nullptr));
    EXPECT_EQ(loaded->m_pNext, loaded);
}

// Fills the index space with `before` leaves (one class entry, then objects), then writes a
// node and refers back to the first leaf, the node's class and the node.
struct BigIndexCase {
    // At least 1, since the size of the leaf part is worked out from leavesBefore - 1 repeated
    // tags.
    int leavesBefore;
    bool bigClassTag; // the Node class index is past the small range
    bool bigObjectTag; // the node's object index is past the small range
};

class ArchiveBigIndexes : public ArchiveObjects, public ::testing::WithParamInterface<BigIndexCase> { };

// An index below 0x7FFF fits in a 16-bit tag. From 0x7FFF on, the word 0x7FFF is written as an
// escape and a 32-bit tag follows. The leaves only push the indexes up to that limit; what comes
// after them is compared byte by byte.
TEST_P(ArchiveBigIndexes, TagsSwitchToThirtyTwoBitsAt0x7FFF)
{
    BigIndexCase param = GetParam();
    std::vector<Leaf> leaves(size_t(param.leavesBefore));
    Node node;
    Node second;
    Bytes bytes = Store([&](CArchive& ar) {
        for (Leaf& leaf : leaves)
            ar << &leaf;
        // The second node makes the Node class index appear as a tag, and the repeated first node
        // does the same for an object index.
        ar << &node << &second << &node;
    });

    // Leaf class is index 1, leaves 2 .. leavesBefore + 1; then Node class, then the node.
    DWORD nodeClassIndex = DWORD(param.leavesBefore) + 2;
    DWORD nodeIndex = nodeClassIndex + 1;
    // The first leaf has a class record of 2 + 2 + 2 + 4 bytes, each later one a 2-byte class tag,
    // and every leaf has 2 bytes of data. One leaf takes 12 bytes, two take 16.
    size_t leafBytes = 2 + 2 + 2 + 4 + 2 * size_t(param.leavesBefore) + 2 * size_t(param.leavesBefore - 1);
    Bytes tail(bytes.begin() + std::ptrdiff_t(leafBytes), bytes.end());

    Bytes expected = NewNodeClassRecord();
    AppendDword(expected, 0);
    AppendWord(expected, 0);
    if (param.bigClassTag) {
        AppendWord(expected, 0x7FFF);
        // In the long form the class mark moves to the top bit of the 32-bit value: index 0x7FFF
        // becomes 0x80007FFF.
        AppendDword(expected, 0x80000000 | nodeClassIndex);
    } else {
        AppendWord(expected, WORD(0x8000 | nodeClassIndex));
    }
    AppendDword(expected, 0);
    AppendWord(expected, 0);
    if (param.bigObjectTag) {
        AppendWord(expected, 0x7FFF);
        // An object index has no mark, so 0x8000 is written as it is and cannot be mistaken for a
        // class.
        AppendDword(expected, nodeIndex);
    } else {
        AppendWord(expected, WORD(nodeIndex));
    }
    EXPECT_EQ(tail, expected);

    CMemFile file;
    Fill(file, bytes);
    CArchive ar(&file, CArchive::load);
    // Reading the leaves brings the loader's index count to the same point before the long tags
    // arrive.
    for (int i = 0; i < param.leavesBefore; ++i)
        ar.ReadObject(RUNTIME_CLASS(Leaf));
    CObject* loadedNode = ar.ReadObject(RUNTIME_CLASS(Node));
    CObject* loadedSecond = ar.ReadObject(RUNTIME_CLASS(Node));
    EXPECT_TRUE(loadedSecond->IsKindOf(RUNTIME_CLASS(Node)));
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(Node)), loadedNode);
}

// The class index is leavesBefore + 2 and the node's is one more. 0x7FFB leaves give 0x7FFD and
// 0x7FFE, both short; 0x7FFC give 0x7FFE and 0x7FFF, so only the object tag is long; 0x7FFD give
// 0x7FFF and 0x8000, both long.
INSTANTIATE_TEST_SUITE_P(Thresholds, ArchiveBigIndexes,
    ::testing::Values(BigIndexCase { 1, false, false }, BigIndexCase { 0x7FFB, false, false },
        BigIndexCase { 0x7FFC, false, true }, BigIndexCase { 0x7FFD, true, true }));

TEST_F(ArchiveObjects, TypedReadOfAnotherClassIsBadClass)
{
    Leaf leaf;
    Bytes bytes = Store([&](CArchive& ar) { ar << &leaf; });
    EXPECT_EQ(LoadCause(bytes, RUNTIME_CLASS(Node)), CArchiveException::badClass);
    // No exception, because a request for a base class accepts a derived object.
    EXPECT_EQ(LoadCause(bytes, RUNTIME_CLASS(Tracked)), -1);
}

TEST_F(ArchiveObjects, TypedBackReferenceOfAnotherClassIsBadClass)
{
    Leaf leaf;
    Bytes bytes = Store([&](CArchive& ar) { ar << &leaf << &leaf; });
    CMemFile file;
    Fill(file, bytes);
    CArchive ar(&file, CArchive::load);
    // Loads the leaf unchecked, so the failure below can come only from the back reference, which
    // has to be checked against the requested class as well.
    ar.ReadObject(nullptr);
    try {
        ar.ReadObject(RUNTIME_CLASS(Node));
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badClass);
        e->Delete();
    }
}

// Each case is a damaged or mismatched stream with the one cause it must report. They are loaded
// without a requested class, so the cause comes from the stream and not from a type check.
TEST_F(ArchiveObjects, LoadFailures)
{
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    };
    // Node is stored with schema 1 elsewhere in these tests, so 2 does not match.
    Bytes wrongSchema = ClassRecord(2, "Node");
    Bytes unknownClass = ClassRecord(1, "Unknown");
    Bytes notSerializable = ClassRecord(0xFFFF, "Creatable");
    Bytes longName = ClassRecord(1, std::string(1000, 'A'));
    // Announces a name of four characters and ends after two. The expected cause is badClass, not
    // endOfFile.
    Bytes cutName = { 0xFF, 0xFF, 1, 0, 4, 0, 'N', 'o' };
    Bytes cutData = NewNodeClassRecord();
    // Node's value takes four bytes and only two are there.
    Append(cutData, { 1, 2 });
    Bytes classIndexOfObject = NewNodeClassRecord();
    AppendDword(classIndexOfObject, 0);
    AppendWord(classIndexOfObject, 0x8002); // index 2 is an object, not a class
    Bytes objectIndexOfClass = NewNodeClassRecord();
    AppendDword(objectIndexOfClass, 0);
    AppendWord(objectIndexOfClass, 1); // index 1 is a class, not an object
    // The outer node is complete up to its link, and the data ends inside the node that the link
    // leads to, so two objects have to be cleaned up.
    Bytes cutInnerData = NewNodeClassRecord();
    AppendDword(cutInnerData, 7);
    AppendWord(cutInnerData, 0x8001); // the next node, of the known class
    Append(cutInnerData, { 1, 2 });
    Bytes danglingInner = NewNodeClassRecord();
    AppendDword(danglingInner, 7);
    // Only indexes 1 and 2 exist at this point.
    AppendWord(danglingInner, 9);

    // Tags are stored low byte first: { 0x05, 0x80 } is 0x8005, class index 5. In the big case
    // 0x7FFF announces a 32-bit tag, here object index 0x40000000.
    const Case cases[] = {
        { "empty archive", {}, CArchiveException::endOfFile },
        { "half a tag", { 0xFF }, CArchiveException::endOfFile },
        { "schema mismatch", wrongSchema, CArchiveException::badSchema },
        { "unknown class name", unknownClass, CArchiveException::badClass },
        { "class without schema", notSerializable, CArchiveException::badClass },
        { "class name past 63 characters", longName, CArchiveException::badClass },
        { "class name cut short", cutName, CArchiveException::badClass },
        { "object data cut short", cutData, CArchiveException::endOfFile },
        { "dangling object index", { 5, 0 }, CArchiveException::badIndex },
        { "dangling class index", { 0x05, 0x80 }, CArchiveException::badIndex },
        { "class index zero", { 0x00, 0x80 }, CArchiveException::badIndex },
        { "big dangling object index", { 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x40 }, CArchiveException::badIndex },
        { "class tag naming an object", classIndexOfObject, CArchiveException::badIndex },
        { "object tag naming a class", objectIndexOfClass, CArchiveException::badIndex },
        { "inner object's data cut short", cutInnerData, CArchiveException::endOfFile },
        { "dangling index inside an object", danglingInner, CArchiveException::badIndex },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadCause(c.bytes, nullptr), c.cause) << c.what;
        // Every object the failed load made was deleted with it.
        EXPECT_TRUE(Tracked::Live().empty()) << c.what;
        // Keeps objects left by one failed case from failing the next as well.
        Tracked::DeleteAll();
    }
}

// A versionable class accepts any of these stored schemas and learns which one it was. The second
// object has only a class tag, so the archive must remember the schema along with the class index.
TEST_F(ArchiveObjects, VersionableSchemaReportsTheStoredSchema)
{
    for (WORD stored : { WORD(1), WORD(2), WORD(7) }) {
        Bytes bytes = ClassRecord(stored, "Versioned");
        AppendWord(bytes, 0x8001); // a second object of the same class
        CMemFile file;
        Fill(file, bytes);
        CArchive ar(&file, CArchive::load);
        auto* first = static_cast<Versioned*>(ar.ReadObject(RUNTIME_CLASS(Versioned)));
        auto* second = static_cast<Versioned*>(ar.ReadObject(RUNTIME_CLASS(Versioned)));
        EXPECT_EQ(first->m_loadedSchema, stored);
        EXPECT_EQ(second->m_loadedSchema, stored);
    }
}

TEST_F(ArchiveObjects, StoringAClassWithoutSchemaIsNotSupported)
{
    Creatable creatable;
    // Declared before the archive so that it is still there when the archive is destroyed after
    // the exception.
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    try {
        ar << &creatable;
        FAIL() << "no exception";
    } catch (CNotSupportedException* e) {
        e->Delete();
    }
}

// SerializeClass writes a class without an object. The first call gives the full record and the
// second only the tag for index 1, just as with objects.
TEST_F(ArchiveObjects, SerializeClassWritesAndChecksTheClass)
{
    Bytes bytes = Store([](CArchive& ar) {
        ar.SerializeClass(RUNTIME_CLASS(Node));
        ar.SerializeClass(RUNTIME_CLASS(Node));
    });
    Bytes expected = NewNodeClassRecord();
    AppendWord(expected, 0x8001);
    EXPECT_EQ(bytes, expected);

    CMemFile file;
    Fill(file, bytes);
    CArchive ar(&file, CArchive::load);
    ar.SerializeClass(RUNTIME_CLASS(Node));
    EXPECT_EQ(ar.GetObjectSchema(), 1u);
    // The schema is handed out once per read; asking again gives UINT(-1).
    EXPECT_EQ(ar.GetObjectSchema(), UINT(-1));
    try {
        // The second stored tag names Node, so asking for Leaf must fail.
        ar.SerializeClass(RUNTIME_CLASS(Leaf));
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badClass);
        e->Delete();
    }
}

TEST_F(ArchiveObjects, SerialClassesReadThroughTheirOwnOperator)
{
    Node node;
    node.m_value = 9;
    Bytes bytes = Store([&](CArchive& ar) { ar << &node; });
    CMemFile file;
    Fill(file, bytes);
    CArchive ar(&file, CArchive::load);
    Node* loaded = nullptr;
    // The class's own operator fills a Node pointer directly, with no requested class or cast in
    // the calling code.
    ar >> loaded;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_value, 9);
}

} // namespace
