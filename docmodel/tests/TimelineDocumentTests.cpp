/*
 * Saves shows into temporary compound files, opens them again and checks the model, the raw
 * streams and what a failure leaves behind. FillShow makes the document, OnSaveDocument writes the
 * Contents, ShowHeader and SceneList streams, and OnOpenDocument reads them into another document.
 * For damaged input a test takes the Contents bytes of a good file, changes or cuts them and
 * writes them to a new file with WriteCompoundFile. Saving documents often sit in an inner block,
 * so that they are gone before the file is opened again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "ShowFileSupport.h"
#include "docmodel/AttributeRecord.h"
#include "docmodel/OwnedObjectList.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/RootGroup.h"
#include "docmodel/TimedBehaviour.h"
#include "docmodel/TimelineDocument.h"
#include "modelcore/Ref.h"
#include "modelcore/tests/ArchiveBytes.h"
#include "platform/testing/Testing.h"
#include "platform/user/MessageBox.h"
#include "render/DibImage.h"

using namespace show_test;

// An item whose store fails, to break a save half-way.
class FailingItem : public TimelineItem {
    // The archive writes the class along with the object, so the item needs a serial class of its
    // own to get as far as Serialize.
    DECLARE_SERIAL(FailingItem)
public:
    void Serialize(CArchive& ar) override
    {
        // Throws only when storing, and only once the archive reaches this item, so whatever comes
        // before it in the save has already been written.
        if (ar.IsStoring())
            AfxThrowArchiveException(CArchiveException::generic);
        TimelineItem::Serialize(ar);
    }
};
IMPLEMENT_SERIAL(FailingItem, TimelineItem, 1)

namespace {

// Answers a text for a missing scene, so that a comparison fails with a readable message where a
// null pointer would crash the test.
CString SceneName(TimelineDocument& document, int n)
{
    TimelineItem* scene = document.GetScene(n);
    return scene ? scene->GetNameText() : CString("(none)");
}

bool Contains(const Bytes& bytes, const Bytes& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

TEST(TimelineDocumentTest, AStoredShowOpensWithItsScenesSettingsAndStage)
{
    TempShowPath path("roundtrip");
    {
        TimelineDocument document;
        FillShow(document, { "One", "Two", "Three" }, 8000, 6000);
        ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
    }
    TimelineDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
    ASSERT_EQ(document.GetSceneCount(), 3);
    EXPECT_EQ(SceneName(document, 0), "One");
    EXPECT_EQ(SceneName(document, 1), "Two");
    EXPECT_EQ(SceneName(document, 2), "Three");
    // Scene numbers outside the range are brought to the nearest end: with three scenes, -3 gives
    // the first and 5 the last.
    EXPECT_EQ(SceneName(document, -3), "One");
    EXPECT_EQ(SceneName(document, 5), "Three");
    ASSERT_NE(document.GetShowGroup(), nullptr);
    EXPECT_EQ(document.GetShowGroup()->GetNameText(), "Show");
    EXPECT_EQ(document.GetSceneGroup()->GetContainer(), document.GetRootGroup());
    ASSERT_NE(document.GetPlaySettings(), nullptr);
    EXPECT_EQ(document.GetPlaySettings()->m_nLoop, 1);
    EXPECT_EQ(document.GetPlaySettings()->m_nPenWidth, 3);
    ASSERT_NE(document.GetStageHolder(), nullptr);
    EXPECT_EQ(document.GetStageHolder()->GetSize(), CSize(8000, 6000));
    EXPECT_EQ(document.GetRootGroup()->GetDocument(), &document);
    EXPECT_EQ(document.GetScene(1)->GetDocument(), &document);
    // An opened document keeps its storage open, and a later save to the same path goes into it.
    EXPECT_NE(document.GetRootStorage(), nullptr);
    EXPECT_FALSE(document.IsModified());
}

TEST(TimelineDocumentTest, TheHeaderAndListStreamsCarryTheKindFlagSettingsAndThumbnailNumbers)
{
    TempShowPath path("streams");
    TimelineDocument document;
    FillShow(document, { "A", "B" });
    ASSERT_TRUE(document.OnSaveDocument(path.c_str()));

    Bytes header = model_test::StoreBytes([&](CArchive& ar) {
        // The header is the kind flag as a LONG followed by the play settings. The whole stream is
        // compared, so an added or moved field shows up here.
        ar << LONG(1);
        document.GetPlaySettings()->Serialize(ar);
    });
    EXPECT_EQ(ReadStream(path.c_str(), ShowHeaderStreamName), header);
    // A word with the count 2, then the LONG -1 for each of the two scenes: 2 + 2 * 4 = 10 bytes.
    Bytes list = { 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
    EXPECT_EQ(ReadStream(path.c_str(), ShowListStreamName), list);
    Bytes main = ReadStream(path.c_str(), "Contents");
    ASSERT_GE(main.size(), 4u);
    // The main stream starts with the same kind flag, 1 as a little-endian LONG.
    EXPECT_EQ(Bytes(main.begin(), main.begin() + 4), Bytes({ 1, 0, 0, 0 }));

    std::vector<std::string> names = StreamNames(path.c_str());
    // The order in which a storage lists its elements is not the order of writing, so the names
    // are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "Contents", "SceneList", "ShowHeader" }));
}

TEST(TimelineDocumentTest, AShowWithoutScenesHasAnEmptyListAndNoScene)
{
    TempShowPath path("empty");
    {
        TimelineDocument document;
        FillShow(document, {});
        ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
    }
    // Only the count word remains when there are no scenes.
    EXPECT_EQ(ReadStream(path.c_str(), ShowListStreamName), Bytes({ 0, 0 }));
    TimelineDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
    EXPECT_EQ(document.GetSceneCount(), 0);
    // With no scene to fall back on, numbers below, at and above zero all give null.
    for (int n : { -1, 0, 1 })
        EXPECT_EQ(document.GetScene(n), nullptr);
}

TEST(TimelineDocumentTest, ImageStreamNumbersAreReusedLastFreedFirst)
{
    TimelineDocument document;
    document.FreeImageStream(4);
    document.FreeImageStream(7);
    // The freed numbers come back as 7 and then 4. After that the stack is empty and new numbers
    // are counted up from 0.
    EXPECT_EQ(document.AllocImageStream(), 7);
    EXPECT_EQ(document.AllocImageStream(), 4);
    EXPECT_EQ(document.AllocImageStream(), 0);
    EXPECT_EQ(document.AllocImageStream(), 1);
    // A new document's stack has ten entries, so twelve numbers make it grow to 12, and the last
    // one freed, 11, comes back first.
    for (LONG n = 0; n < 12; ++n)
        document.FreeImageStream(n);
    EXPECT_EQ(document.GetFreeStack().GetSize(), 12);
    EXPECT_EQ(document.AllocImageStream(), 11);
}

TEST(TimelineDocumentTest, ANewDocumentStoresAnEmptyNumberingWithTenFreeEntries)
{
    TempShowPath path("numbering");
    TimelineDocument document;
    // Without scenes, whose pages would store the stage's holder first.
    FillShow(document, {});
    ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
    Bytes numbering;
    // The next new number is 0 and the stack top -1, which stands for an empty stack. The word 10
    // is the number of entries, and the 40 zero bytes after it are ten LONGs.
    model_test::AppendLongs(numbering, { 0, -1 });
    model_test::AppendWord(numbering, 10);
    numbering.insert(numbering.end(), 40, 0);
    // The class tag that follows fixes where the numbering ends. It is written in full only where
    // the class first appears in the stream, so no AttributeHolder may come earlier.
    model_test::AppendNewClass(numbering, "AttributeHolder");
    EXPECT_TRUE(Contains(ReadStream(path.c_str(), "Contents"), numbering));
}

// A time in the document's own list becomes the document's when only a behaviour shares it; one that
// an item owns would be freed twice, so the open fails. Either way each time is freed once (the
// sanitizer build checks).
TEST(TimelineDocumentTest, TimesInTheDocumentsOwnListAreFreedOnce)
{
    struct Case {
        const char* name;
        bool heldByTheItem;
        bool opens;
    };
    for (const Case& c :
        { Case { "shared by a behaviour", false, true }, Case { "owned by an item", true, false } }) {
        SCOPED_TRACE(c.name);
        TempShowPath path("ownedtimes");
        {
            TimelineDocument document;
            FillShow(document, {});
            auto item = adopt(new TimelineItem);
            TimeValue start(0, 0, 3);
            item->SetStartTime(&start);
            // The list gets the start time together with either the item that owns it or a
            // behaviour that merely points at it. Only this differs between the two cases.
            Ref<DocumentObject> holder = c.heldByTheItem ? Ref<DocumentObject>(item)
                                                         : adopt<DocumentObject>(new TimedBehaviour(item));
            OwnedObjectList* owned = document.GetOwnedObjects();
            owned->Add(holder);
            owned->Add(item->GetStartTime());
            ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
            // The local item still owns the time, so the list is emptied before the document is
            // destroyed and frees what it holds.
            owned->RemoveAll();
        }
        TimelineDocument document;
        EXPECT_EQ(document.OnOpenDocument(path.c_str()), c.opens);
        if (c.opens) {
            OwnedObjectList* owned = document.GetOwnedObjects();
            ASSERT_EQ(owned->GetCount(), 2);
            auto* behaviour = static_cast<TimedBehaviour*>(owned->GetAt(0));
            // The behaviour points at the very object in the list's second entry, not at an equal
            // copy.
            EXPECT_EQ(behaviour->GetStart(), owned->GetAt(1));
            EXPECT_TRUE(behaviour->GetStart()->IsSameAs(TimeValue(0, 0, 3)));
        }
    }
}

// A show's object list cut short after it named an item twice: the failed open claims the entries
// it read, so emptying the document releases the item once for each (the sanitizer build checks).
TEST(TimelineDocumentTest, AnObjectListCutShortIsReleasedOncePerEntry)
{
    TempShowPath good("cutlist");
    auto item = adopt(new TimelineItem);
    // The item is stored alone just to learn its length, which is needed below to find where it
    // ends in the main stream.
    const size_t itemSize = model_test::StoreBytes([&](CArchive& ar) { ar.WriteObject(item); }).size();
    {
        TimelineDocument document;
        FillShow(document, {});
        // The same item goes in three times; the archive writes it in full once and then as
        // two-byte references back to it.
        for (int i = 0; i < 3; ++i)
            document.GetObjectArray(0).Add(item);
        ASSERT_TRUE(document.OnSaveDocument(good.c_str()));
        document.GetObjectArray(0).RemoveAll();
    }
    const Bytes main = ReadStream(good.c_str(), "Contents");
    Bytes listed;
    // The count 3 followed by the first appearance of the item's class marks the place of the
    // array in the main stream.
    model_test::AppendWord(listed, 3);
    model_test::AppendNewClass(listed, "TimelineItem");
    const auto at = std::search(main.begin(), main.end(), listed.begin(), listed.end());
    ASSERT_NE(at, main.end());
    // The count, the item, and the first reference back to it.
    Bytes cut(main.begin(), at + long(2 + itemSize + 2));
    TempShowPath path("cutlist");
    WriteCompoundFile(path.c_str(), { { "Contents", cut } });
    TimelineDocument document;
    EXPECT_FALSE(document.OnOpenDocument(path.c_str()));
    item = nullptr;
}

// A stored stack top outside the stack fails the open, and numbers freed afterwards go on the stack
// as in a new document.
TEST(TimelineDocumentTest, AStackTopOutsideTheStackFailsTheOpenAndLeavesTheNumberingUsable)
{
    TempShowPath good("stacktop");
    {
        TimelineDocument document;
        FillShow(document, {});
        ASSERT_TRUE(document.OnSaveDocument(good.c_str()));
    }
    const Bytes main = ReadStream(good.c_str(), "Contents");
    Bytes numbering;
    model_test::AppendLongs(numbering, { 0, -1 });
    model_test::AppendWord(numbering, 10);
    const auto at = std::search(main.begin(), main.end(), numbering.begin(), numbering.end());
    ASSERT_NE(at, main.end());
    // The stack top comes after the next new number, a LONG, hence four bytes further on.
    const size_t topAt = size_t(at - main.begin()) + 4;
    // The valid tops run from -1 for an empty stack to 9 for a full one of ten. The values -2 and
    // 10 lie just outside, the other two far away.
    for (LONG top : { -2, -70000, 10, 0x7FFFFFFF }) {
        SCOPED_TRACE(top);
        Bytes damaged = main;
        // Writes the LONG byte by byte, lowest first; -2 becomes FE FF FF FF.
        for (int i = 0; i < 4; ++i)
            damaged[topAt + size_t(i)] = BYTE(DWORD(top) >> (8 * i));
        TempShowPath path("badtop");
        WriteCompoundFile(path.c_str(), { { "Contents", damaged } });
        TimelineDocument document;
        EXPECT_FALSE(document.OnOpenDocument(path.c_str()));
        document.FreeImageStream(3);
        document.FreeImageStream(5);
        EXPECT_EQ(document.AllocImageStream(), 5);
        EXPECT_EQ(document.AllocImageStream(), 3);
    }
}

TEST(TimelineDocumentTest, AShowStoredWithTheOtherKindFlagIsRefusedAndTheDocumentEmptied)
{
    TempShowPath path("kind0");
    {
        TimelineDocument document;
        // The flag is set before the show is built and saved, and it ends up as the first byte of
        // both the header and the main stream, as checked below.
        document.SetKindFlag(0);
        FillShow(document, { "A" });
        // Groups store their cached pictures only with the kind flag.
        auto* picture = new DibImage;
        ASSERT_TRUE(picture->CreateBitmap(4, 4, 1, 24));
        document.GetScene(0)->SetCache(picture);
        ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
        EXPECT_EQ(ReadStream(path.c_str(), ShowHeaderStreamName).at(0), 0);
        EXPECT_EQ(ReadStream(path.c_str(), "Contents").at(0), 0);
    }
    TempShowPath other("kind1");
    TimelineDocument document;
    FillShow(document, { "Previous" });
    ASSERT_TRUE(document.OnSaveDocument(other.c_str()));
    // The document opens a good show first, so the refusal has a model and an open storage to
    // clear away.
    ASSERT_TRUE(document.OnOpenDocument(other.c_str()));
    // Earlier boxes are forgotten here, so the count below covers the refused open alone.
    platform::ClearMessageBoxLog();
    EXPECT_FALSE(document.OnOpenDocument(path.c_str()));
    // The refusal's own box only: the framework reports nothing more for it.
    EXPECT_EQ(platform::MessageBoxesShown().size(), 1u);
    EXPECT_EQ(document.GetRootGroup(), nullptr);
    EXPECT_EQ(document.GetSceneCount(), 0);
    EXPECT_EQ(document.GetPlaySettings(), nullptr);
    EXPECT_EQ(document.GetStageHolder(), nullptr);
    EXPECT_FALSE(document.IsStreamingImages());

    // A kind-0 document reads it.
    TimelineDocument kindless;
    kindless.SetKindFlag(0);
    ASSERT_TRUE(kindless.OnOpenDocument(path.c_str()));
    EXPECT_EQ(SceneName(kindless, 0), "A");
    // The scene had a cached picture when it was saved. A kind-0 file leaves it out, so none comes
    // back and no image stream number is used up.
    EXPECT_EQ(kindless.GetScene(0)->GetCachedPicture(), nullptr);
    EXPECT_EQ(kindless.GetNextImageStream(), 0);
}

TEST(TimelineDocumentTest, DamagedOrMissingFilesFailTheOpenAndLeaveTheDocumentEmpty)
{
    TempShowPath good("good");
    {
        TimelineDocument document;
        FillShow(document, { "A", "B" });
        ASSERT_TRUE(document.OnSaveDocument(good.c_str()));
    }
    Bytes main = ReadStream(good.c_str(), "Contents");
    ASSERT_GT(main.size(), 40u);

    TempShowPath noMain("nomain");
    // A proper compound file, but without the main stream.
    WriteCompoundFile(noMain.c_str(), { { "Other", Bytes { 1, 2, 3 } } });
    TempShowPath truncated("truncated");
    // Loses its last nine bytes; the size check above makes sure that a sizeable part remains to
    // be read.
    WriteCompoundFile(truncated.c_str(), { { "Contents", Bytes(main.begin(), main.end() - 9) } });
    TempShowPath plain("plain");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // open.
    std::ofstream(plain.c_str()) << "not a compound file";
    // TempShowPath only makes up a name, so no file exists here.
    TempShowPath missing("missing");

    for (const char* path : { noMain.c_str(), truncated.c_str(), plain.c_str(), missing.c_str() }) {
        SCOPED_TRACE(path);
        TimelineDocument document;
        EXPECT_FALSE(document.OnOpenDocument(path));
        EXPECT_EQ(document.GetRootGroup(), nullptr);
        EXPECT_EQ(document.GetPlaySettings(), nullptr);
        EXPECT_EQ(document.GetRootStorage(), nullptr);
        EXPECT_FALSE(document.IsStreamingImages());
    }
}

TEST(TimelineDocumentTest, AFailedSaveKeepsThePreviousFile)
{
    TempShowPath path("keep");
    {
        TimelineDocument document;
        FillShow(document, { "Kept" });
        ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
    }
    Bytes before = ReadStream(path.c_str(), "Contents");
    {
        TimelineDocument document;
        FillShow(document, { "Lost" });
        auto failing = adopt(new FailingItem);
        // The failing item goes behind the scene "Lost", so the save breaks after it has begun to
        // store scenes.
        document.GetSceneGroup()->InsertChild(failing, nullptr, TRUE);
        failing = nullptr;
        EXPECT_FALSE(document.OnSaveDocument(path.c_str()));
        // The live model is whole again: the work groups are back in place.
        for (int i = 0; i < RootGroup::WorkGroupCount; ++i)
            EXPECT_EQ(document.GetRootGroup()->GetWorkGroup(i)->GetNameText(), "Work");
    }
    // The main stream must be the same byte for byte, and the reopened show must still have its
    // old scene.
    EXPECT_EQ(ReadStream(path.c_str(), "Contents"), before);
    TimelineDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
    EXPECT_EQ(SceneName(document, 0), "Kept");
}

TEST(TimelineDocumentTest, SavingAnOpenedShowAgainReplacesItsContents)
{
    TempShowPath path("resave");
    {
        TimelineDocument document;
        FillShow(document, { "A" });
        ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
    }
    {
        TimelineDocument document;
        ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
        // As the template's open does; the save then goes into the open storage.
        document.SetPathName(path.c_str(), FALSE);
        auto added = adopt(new ItemGroup);
        added->SetName("B");
        // A null second argument puts the new group behind the existing children, so B becomes
        // scene 1.
        document.GetSceneGroup()->InsertChild(added, nullptr, TRUE);
        added = nullptr;
        ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
    }
    TimelineDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
    // Two scenes and not three: the second save replaced the old contents and did not add to them.
    ASSERT_EQ(document.GetSceneCount(), 2);
    EXPECT_EQ(SceneName(document, 1), "B");
}

TEST(TimelineDocumentTest, OtherReadersSeeTheShowStreams)
{
    // Checks first that the independent reader can be imported; without it the test is skipped,
    // not failed.
    if (std::system("/usr/bin/python3 -c 'import olefile' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-olefile is not installed";
    TempShowPath path("olefile");
    TimelineDocument document;
    FillShow(document, { "A" });
    ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
    // The script exits with 0 only if the sorted stream names match and the header starts with the
    // kind flag 1. The backslashes are halved by C++ and again by the shell's double quotes, so
    // four here reach Python as one.
    std::string command
        = std::string("/usr/bin/python3 -c \"import olefile,sys; f=olefile.OleFileIO(sys.argv[1]); ")
        + "names=sorted('/'.join(e) for e in f.listdir()); "
        + "sys.exit(0 if names==['Contents','SceneList','ShowHeader'] and "
        + "f.openstream('ShowHeader').read(4)==b'\\\\x01\\\\x00\\\\x00\\\\x00' else 1)\" " + path.c_str();
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace
