/*
 * Exercises saving, loading, closing and the question about unsaved changes with a document that
 * holds one string, then the templates that create, number, match and reuse such documents. Files
 * live in a host directory seen as drive D:, so the results can be checked from outside the
 * framework. The test application records message boxes and name prompts and answers them from
 * m_answer and m_promptAnswer, which must be set before the call that asks. NoteDocument's flags
 * make a chosen step fail, and its static count of destroyed objects shows whether a document was
 * deleted; tests that use the count reset it first.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"

using namespace app_test;

namespace {

// A document of one string, with ways to fail its serialization.
class NoteDocument : public CDocument {
    // Templates create documents through the runtime class, so NoteDocument must stay
    // constructible without arguments.
    DECLARE_DYNCREATE(NoteDocument)
public:
    ~NoteDocument() override { ++destroyed; }
    // Both directions move the text first and fail afterwards. A failed save has therefore already
    // written to the archive, and a failed load has already filled m_text, which makes the cleanup
    // that follows observable.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_text;
            if (m_failStore)
                AfxThrowFileException(CFileException::diskFull);
        } else {
            ar >> m_text;
            if (m_failLoadWith)
                m_failLoadWith();
        }
    }
    // Counts its calls, so a test can tell that opening a file empties the document exactly once.
    void DeleteContents() override
    {
        m_text.Empty();
        ++m_emptied;
    }
    // Refusing returns FALSE without running the base class's part, as a document does that cannot
    // start a new file.
    BOOL OnNewDocument() override { return m_refuseNew ? FALSE : CDocument::OnNewDocument(); }

    CString m_text;
    int m_emptied = 0;
    bool m_failStore = false;
    bool m_refuseNew = false;
    // A plain function pointer, so only lambdas without captures fit; null means that loading
    // succeeds.
    void (*m_failLoadWith)() = nullptr;
    // Shared by all instances and not reset by the fixture; a test that reads it sets it to 0
    // first.
    static int destroyed;
};
IMPLEMENT_DYNCREATE(NoteDocument, CDocument)
int NoteDocument::destroyed = 0;

constexpr LPCTSTR scriptDocString
    = "\nScript\nScript\nScript files (*.qvb)\n.qvb\nTovik.Script\nTovik Script";

// A fresh application for every test, so boxes, prompts and templates do not carry over.
class DocumentTest : public DriveTest {
protected:
    TestApp m_app;
};

TEST_F(DocumentTest, SavesAndOpensThroughSerialize)
{
    NoteDocument saved;
    // The document is on the stack, so the framework must not delete it when it closes.
    saved.m_bAutoDelete = FALSE;
    saved.m_text = "hello";
    saved.SetModifiedFlag();
    ASSERT_TRUE(saved.OnSaveDocument("D:\\NOTE.TXT"));
    EXPECT_FALSE(saved.IsModified());
    // An archive writes a short string as one length byte and then its characters: 5 and "hello",
    // six bytes in all.
    EXPECT_EQ(ReadHost("NOTE.TXT"), std::string("\x05hello", 6));
    EXPECT_EQ(HostFiles(), std::vector<std::string> { "NOTE.TXT" }) << "no work file is left beside it";

    NoteDocument opened;
    ASSERT_TRUE(opened.OnOpenDocument("D:\\NOTE.TXT"));
    EXPECT_EQ(opened.m_text, "hello");
    // One call, made before the stored text is read; a call after it would have wiped "hello".
    EXPECT_EQ(opened.m_emptied, 1);
    EXPECT_FALSE(opened.IsModified());
    EXPECT_TRUE(m_app.m_boxes.empty());
}

TEST_F(DocumentTest, AFailedSaveKeepsThePreviousFile)
{
    WriteHost("NOTE.TXT", "\x03old");
    NoteDocument document;
    document.m_text = "new text";
    // The exception comes after the new text went into the archive, yet the old file must survive,
    // so the new contents cannot have been written over it directly.
    document.m_failStore = true;
    document.SetModifiedFlag();
    EXPECT_FALSE(document.OnSaveDocument("D:\\NOTE.TXT"));
    // The document stays modified, so the user's changes still count as unsaved.
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(ReadHost("NOTE.TXT"), "\x03old");
    EXPECT_EQ(HostFiles(), std::vector<std::string> { "NOTE.TXT" });
    ASSERT_EQ(m_app.m_boxes.size(), 1u);
    EXPECT_EQ(m_app.m_boxes[0].prompt, "Destination disk drive is full.");
    EXPECT_EQ(m_app.m_boxes[0].id, UINT(AFX_IDP_FAILED_DISK_FULL));
}

TEST_F(DocumentTest, LoadErrorsAreReportedByKindAndEmptyTheDocument)
{
    // The length byte promises nine characters and three follow, so loading runs out of data. The
    // literal is split because a hex escape takes in every hex digit after it, and a, b and c are
    // hex digits.
    WriteHost("SHORT.TXT",
        "\x09"
        "abc");
    WriteHost("GOOD.TXT", "\x02ok");
    const struct {
        LPCTSTR path;
        void (*fail)();
        const char* prompt; // null: no message
    } cases[] = {
        { "D:\\MISSING.TXT", nullptr,
            "D:\\MISSING.TXT\nCannot find this file.\nPlease verify that the correct path and file name are "
            "given." },
        { "D:\\SHORT.TXT", nullptr, "Unexpected file format." },
        { "D:\\GOOD.TXT", [] { AfxThrowArchiveException(CArchiveException::badClass); },
            "Unexpected file format." },
        { "D:\\GOOD.TXT", [] { AfxThrowArchiveException(CArchiveException::generic); },
            "Failed to open document." },
        { "D:\\GOOD.TXT", [] { AfxThrowUserException(); }, nullptr },
    };
    // The table pairs a way of failing with the message it must give. A null fail leaves the
    // failure to the file itself, either missing or cut short.
    for (const auto& c : cases) {
        m_app.m_boxes.clear();
        NoteDocument document;
        // Text that is there beforehand makes it visible whether the failed open emptied the
        // document.
        document.m_text = "before";
        document.m_failLoadWith = c.fail;
        EXPECT_FALSE(document.OnOpenDocument(c.path)) << c.path;
        if (c.prompt) {
            ASSERT_EQ(m_app.m_boxes.size(), 1u) << c.path;
            EXPECT_EQ(m_app.m_boxes[0].prompt, c.prompt);
            EXPECT_EQ(m_app.m_boxes[0].type, 0x30u) << "an exclamation box";
        } else {
            EXPECT_TRUE(m_app.m_boxes.empty()) << "the user was told already";
        }
        // A missing file is left out because opening fails there before the document's contents
        // are touched.
        if (std::string(c.path) != "D:\\MISSING.TXT") {
            EXPECT_TRUE(document.m_text.IsEmpty()) << c.path;
        }
    }
}

TEST_F(DocumentTest, SaveModifiedAsksAndFollowsTheAnswer)
{
    const struct {
        // The values are the standard Windows button codes IDYES (6), IDNO (7) and IDCANCEL (2).
        int answer;
        BOOL result;
        bool saved;
    } cases[] = {
        { 6, TRUE, true }, // yes
        { 7, TRUE, false }, // no
        { 2, FALSE, false }, // cancel
    };
    for (const auto& c : cases) {
        // Removes the file that the "yes" case saved; otherwise the later cases would find it and
        // seem to have saved. Removing a file that does not exist is no error here.
        std::filesystem::remove(m_root / "NOTE.TXT");
        m_app.m_boxes.clear();
        m_app.m_answer = c.answer;
        m_app.m_promptAnswer = "D:\\NOTE.TXT"; // a missing file is saved under a name asked for
        NoteDocument document;
        document.SetPathName("D:\\NOTE.TXT", FALSE);
        document.m_text = "x";
        document.SetModifiedFlag();
        // TRUE means that the caller may go on and close, which holds for "no" as well; cancel
        // alone stops it.
        EXPECT_EQ(document.SaveModified(), c.result) << c.answer;
        ASSERT_EQ(m_app.m_boxes.size(), 1u);
        EXPECT_EQ(m_app.m_boxes[0].prompt, "Save changes to NOTE.TXT?");
        EXPECT_EQ(m_app.m_boxes[0].type, 3u) << "yes, no and cancel";
        EXPECT_EQ(HostExists("NOTE.TXT"), c.saved) << c.answer;
    }
    NoteDocument unchanged;
    m_app.m_boxes.clear();
    // An unmodified document lets the caller continue without asking anything.
    EXPECT_TRUE(unchanged.SaveModified());
    EXPECT_TRUE(m_app.m_boxes.empty());
}

TEST_F(DocumentTest, FileSaveAsksForANameWhenThePathCannotBeWritten)
{
    NoteDocument document;
    document.SetTitle("Script1");
    m_app.m_promptAnswer = "";
    EXPECT_FALSE(document.DoFileSave()) << "a document without a file is saved under a name asked for";
    // The prompt proposes the document's title, as there is no path yet to take a name from.
    EXPECT_EQ(m_app.m_promptedNames, std::vector<std::string> { "Script1" });

    m_app.m_promptAnswer = "D:\\CHOSEN.QVB";
    EXPECT_TRUE(document.DoFileSave());
    EXPECT_TRUE(HostExists("CHOSEN.QVB"));
    EXPECT_EQ(document.GetTitle(), "CHOSEN.QVB");
    // Compares the last ten characters, the length of "CHOSEN.QVB", so the check does not depend
    // on the directory part.
    EXPECT_TRUE(document.GetPathName().Right(10) == "CHOSEN.QVB");

    // With write permission gone, the document's own path can no longer be saved to, and
    // DoFileSave has to ask for a name again.
    std::filesystem::permissions(m_root / "CHOSEN.QVB", std::filesystem::perms::owner_read);
    m_app.m_promptAnswer = "D:\\COPY.QVB";
    EXPECT_TRUE(document.DoFileSave()) << "a read-only file is saved elsewhere";
    EXPECT_TRUE(HostExists("COPY.QVB"));
    // One prompt for the save that was given up, one for CHOSEN.QVB and one for COPY.QVB.
    EXPECT_EQ(m_app.m_promptedNames.size(), 3u);
}

TEST_F(DocumentTest, SaveAsWithoutReplaceKeepsThePath)
{
    NoteDocument document;
    document.SetPathName("D:\\FIRST.TXT", FALSE);
    m_app.m_promptAnswer = "D:\\SECOND.TXT";
    // The null path makes DoSave ask for a name; FALSE makes it write a copy, so the title still
    // comes from FIRST.TXT.
    EXPECT_TRUE(document.DoSave(nullptr, FALSE));
    EXPECT_TRUE(HostExists("SECOND.TXT"));
    EXPECT_EQ(document.GetTitle(), "FIRST.TXT");
}

TEST_F(DocumentTest, ClosingDeletesOnlyAutoDeleteDocuments)
{
    NoteDocument::destroyed = 0;
    auto* kept = new NoteDocument;
    kept->m_bAutoDelete = FALSE;
    kept->m_text = "x";
    // Closing empties the document but leaves the object alive, so the test has to delete it
    // itself.
    kept->OnCloseDocument();
    EXPECT_EQ(NoteDocument::destroyed, 0);
    EXPECT_TRUE(kept->m_text.IsEmpty());
    delete kept;
    (new NoteDocument)->OnCloseDocument();
    // One from the explicit delete and one from closing the second document, which keeps the
    // default of deleting itself.
    EXPECT_EQ(NoteDocument::destroyed, 2);
}

TEST_F(DocumentTest, DocumentStringPieces)
{
    // No frame or view class is given, so the template can be tested without creating windows.
    CMultiDocTemplate templ(429, RUNTIME_CLASS(NoteDocument), nullptr, nullptr);
    templ.m_strDocStrings = scriptDocString;
    const struct {
        CDocTemplate::DocStringIndex index;
        BOOL found;
        const char* text;
    } cases[] = {
        { CDocTemplate::windowTitle, TRUE, "" },
        { CDocTemplate::docName, TRUE, "Script" },
        { CDocTemplate::filterName, TRUE, "Script files (*.qvb)" },
        { CDocTemplate::filterExt, TRUE, ".qvb" },
        { CDocTemplate::regFileTypeName, TRUE, "Tovik Script" },
        { CDocTemplate::DocStringIndex(7), FALSE, "" },
    };
    for (const auto& c : cases) {
        // The junk shows that the output is overwritten in every case: index 7 lies past the last
        // piece and must answer FALSE with an empty string.
        CString piece("junk");
        EXPECT_EQ(templ.GetDocString(piece, c.index), c.found) << int(c.index);
        EXPECT_EQ(piece, c.text) << int(c.index);
    }
}

TEST_F(DocumentTest, TemplatesLoadTheirStringWhenAdded)
{
    auto* templ = new CSingleDocTemplate(129, RUNTIME_CLASS(NoteDocument), nullptr, nullptr);
    // Nothing assigns m_strDocStrings here, so the extension found below must have been loaded
    // while the template was being added.
    m_app.AddDocTemplate(templ);
    CString name;
    EXPECT_TRUE(templ->GetDocString(name, CDocTemplate::filterExt));
    EXPECT_EQ(name, ".qvb");
    POSITION pos = m_app.GetFirstDocTemplatePosition();
    // GetNextDocTemplate advances pos as it answers, so after the one template pos is null.
    EXPECT_EQ(m_app.GetNextDocTemplate(pos), templ);
    EXPECT_EQ(pos, nullptr);
}

TEST_F(DocumentTest, MultiDocumentTemplatesNumberUntitledDocuments)
{
    CMultiDocTemplate templ(429, RUNTIME_CLASS(NoteDocument), nullptr, nullptr);
    templ.m_strDocStrings = scriptDocString;
    // A null path asks for a new document. Its title is the docName piece with the template's
    // running number, here 1 and then 2.
    CDocument* first = templ.OpenDocumentFile(nullptr);
    CDocument* second = templ.OpenDocumentFile(nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTitle(), "Script1");
    EXPECT_EQ(second->GetTitle(), "Script2");
    EXPECT_EQ(first->GetDocTemplate(), &templ);

    POSITION pos = templ.GetFirstDocPosition();
    EXPECT_EQ(templ.GetNextDoc(pos), first);
    EXPECT_EQ(templ.GetNextDoc(pos), second);
    EXPECT_EQ(pos, nullptr);

    // Deleted directly rather than closed, so the document's destruction itself has to take it off
    // the template's list.
    delete first;
    pos = templ.GetFirstDocPosition();
    EXPECT_EQ(templ.GetNextDoc(pos), second) << "a deleted document leaves its template";
    templ.CloseAllDocuments(FALSE);
    EXPECT_EQ(templ.GetFirstDocPosition(), nullptr);

    CMultiDocTemplate unnamed(430, RUNTIME_CLASS(NoteDocument), nullptr, nullptr);
    CDocument* untitled = unnamed.OpenDocumentFile(nullptr);
    ASSERT_NE(untitled, nullptr);
    // This template has no document strings to build a title from, so the fallback title appears,
    // without a number.
    EXPECT_EQ(untitled->GetTitle(), "Untitled");
    untitled->OnCloseDocument();
}

TEST_F(DocumentTest, MultiDocumentOpenFailuresDeleteTheNewDocument)
{
    NoteDocument::destroyed = 0;
    CMultiDocTemplate templ(429, RUNTIME_CLASS(NoteDocument), nullptr, nullptr);
    templ.m_strDocStrings = scriptDocString;
    EXPECT_EQ(templ.OpenDocumentFile("D:\\MISSING.QVB"), nullptr);
    // The document is created before the file is opened, so a failed open has one to delete;
    // neither the object nor its list entry may remain.
    EXPECT_EQ(NoteDocument::destroyed, 1);
    EXPECT_EQ(templ.GetFirstDocPosition(), nullptr);
    EXPECT_EQ(m_app.m_boxes.size(), 1u);

    WriteHost("A.QVB",
        "\x01"
        "a");
    CDocument* opened = templ.OpenDocumentFile("D:\\A.QVB");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetTitle(), "A.QVB");
    CDocument* untitled = templ.OpenDocumentFile(nullptr);
    EXPECT_EQ(untitled->GetTitle(), "Script1") << "opened files do not count as untitled";
    templ.CloseAllDocuments(FALSE);
}

TEST_F(DocumentTest, SingleDocumentTemplatesReuseTheirDocument)
{
    CSingleDocTemplate templ(129, RUNTIME_CLASS(NoteDocument), nullptr, nullptr);
    templ.m_strDocStrings = "Show\nShow\nShow\nShows (*.shw)\n.shw";
    auto* document = static_cast<NoteDocument*>(templ.OpenDocumentFile(nullptr));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTitle(), "Show");
    // A second request for a new document answers the same object, so pointers to it stay valid
    // across New and Open.
    EXPECT_EQ(templ.OpenDocumentFile(nullptr), document);

    WriteHost("A.SHW",
        "\x01"
        "a");
    // The flag forces the question about unsaved changes before the template may replace the
    // contents.
    document->SetModifiedFlag();
    m_app.m_answer = 2;
    EXPECT_EQ(templ.OpenDocumentFile("D:\\A.SHW"), nullptr) << "cancelled at the question to save";
    m_app.m_answer = 7;
    // With "no" the changes are dropped and A.SHW is loaded into the existing object.
    EXPECT_EQ(templ.OpenDocumentFile("D:\\A.SHW"), document);
    EXPECT_EQ(document->m_text, "a");
    EXPECT_EQ(document->GetTitle(), "A.SHW");

    // A failed open that did not touch the document leaves it as it was.
    document->SetModifiedFlag();
    m_app.m_answer = 7;
    EXPECT_EQ(templ.OpenDocumentFile("D:\\MISSING.SHW"), nullptr);
    EXPECT_EQ(document->m_text, "a");
    // The missing file failed before the contents were replaced, so the earlier changes still
    // count as unsaved.
    EXPECT_TRUE(document->IsModified());

    // One that emptied it makes it a new document.
    document->SetModifiedFlag(FALSE);
    // This failure comes after the old contents are gone, so there is nothing to keep: the
    // document gets the untitled name and loses its path.
    document->m_failLoadWith = [] { AfxThrowUserException(); };
    EXPECT_EQ(templ.OpenDocumentFile("D:\\A.SHW"), nullptr);
    EXPECT_EQ(document->GetTitle(), "Show");
    EXPECT_TRUE(document->GetPathName().IsEmpty());
    document->OnCloseDocument();
    EXPECT_EQ(templ.GetFirstDocPosition(), nullptr);
}

TEST_F(DocumentTest, ANewDocumentThatFailsIsDeleted)
{
    // The template calls OnNewDocument right after creating the object, which leaves a test no
    // chance to set the flag; the constructor therefore sets it.
    struct RefusingDocument : NoteDocument {
        RefusingDocument() { m_refuseNew = true; }
        static CObject* Create() { return new RefusingDocument; }
    };
    // Written out by hand because the runtime class macros define members outside the class, which
    // a class local to a function does not allow.
    static CRuntimeClass refusingClass = { "RefusingDocument", int(sizeof(RefusingDocument)), 0xFFFF,
        &RefusingDocument::Create, RUNTIME_CLASS(NoteDocument), nullptr };
    NoteDocument::destroyed = 0;
    CSingleDocTemplate single(129, &refusingClass, nullptr, nullptr);
    EXPECT_EQ(single.OpenDocumentFile(nullptr), nullptr);
    CMultiDocTemplate multi(429, &refusingClass, nullptr, nullptr);
    EXPECT_EQ(multi.OpenDocumentFile(nullptr), nullptr);
    // One from each template; the base class destructor does the counting for the derived
    // documents.
    EXPECT_EQ(NoteDocument::destroyed, 2);
    EXPECT_EQ(single.GetFirstDocPosition(), nullptr);
    EXPECT_EQ(multi.GetFirstDocPosition(), nullptr);
    // A refused document uses up no number, so the next untitled one would still get 1.
    EXPECT_EQ(multi.m_nUntitledCount, 0u);
}

TEST_F(DocumentTest, TheApplicationOpensThroughTheBestTemplate)
{
    auto* scripts = new CMultiDocTemplate(429, RUNTIME_CLASS(NoteDocument), nullptr, nullptr);
    scripts->m_strDocStrings = scriptDocString;
    m_app.AddDocTemplate(scripts);
    WriteHost("A B.QVB",
        "\x01"
        "a");
    CDocument* document = m_app.OpenDocumentFile("\"D:\\A B.QVB\"");
    ASSERT_NE(document, nullptr) << "surrounding quotes are dropped";
    EXPECT_EQ(document->GetTitle(), "A B.QVB");
    // The name differs from the opened one in case only and has to lead to the same document
    // instead of a second copy.
    EXPECT_EQ(m_app.OpenDocumentFile("D:\\a b.qvb"), document) << "an open file answers its document";

    CDocument* match = nullptr;
    EXPECT_EQ(scripts->MatchDocType(document->GetPathName(), match), CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(match, document);
    // Neither OTHER file is created here: the match goes by the name, native when the extension is
    // the template's .qvb and foreign otherwise.
    EXPECT_EQ(scripts->MatchDocType("D:\\OTHER.QVB", match), CDocTemplate::yesAttemptNative);
    EXPECT_EQ(scripts->MatchDocType("D:\\OTHER.TXT", match), CDocTemplate::yesAttemptForeign);
    m_app.CloseAllDocuments(FALSE);
}

TEST_F(DocumentTest, WithoutTemplatesNothingOpens)
{
    WriteHost("A.QVB",
        "\x01"
        "a");
    // The file does exist, so the failure comes from having no template to open it with.
    EXPECT_EQ(m_app.OpenDocumentFile("D:\\A.QVB"), nullptr);
    ASSERT_EQ(m_app.m_boxes.size(), 1u);
    EXPECT_EQ(m_app.m_boxes[0].prompt, "Failed to open document.");
}

} // namespace
