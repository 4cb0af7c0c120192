/*
 * Checks run-time class records and the exceptions built on them. The first tests read the records
 * of the support classes, walk their base chain and create objects from a record or a name. The
 * others throw exceptions by pointer, look at the cause, status or message they carry, and release
 * them with Delete. A handler that catches such a pointer owns it.
 */
#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"

using namespace archive_test;

namespace {

TEST(RuntimeClass, RecordsNameSchemaAndBase)
{
    const CRuntimeClass* node = RUNTIME_CLASS(Node);
    EXPECT_STREQ(node->m_lpszClassName, "Node");
    EXPECT_EQ(node->m_wSchema, 1u);
    EXPECT_EQ(node->m_nObjectSize, int(sizeof(Node)));
    EXPECT_EQ(node->m_pBaseClass, RUNTIME_CLASS(Tracked));
    // 0xFFFF is the schema of a class without serialization. Node has a real schema number, 1, and
    // the next test sees the same difference through IsSerializable.
    EXPECT_EQ(RUNTIME_CLASS(Tracked)->m_wSchema, 0xFFFFu);
    EXPECT_EQ(RUNTIME_CLASS(Creatable)->m_wSchema, 0xFFFFu);
}

TEST(RuntimeClass, IsKindOfFollowsTheBaseChain)
{
    Node node;
    EXPECT_TRUE(node.IsKindOf(RUNTIME_CLASS(Node)));
    EXPECT_TRUE(node.IsKindOf(RUNTIME_CLASS(Tracked)));
    EXPECT_TRUE(node.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(node.IsKindOf(RUNTIME_CLASS(Leaf)));
    EXPECT_FALSE(node.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_TRUE(node.IsSerializable());
    EXPECT_FALSE(Creatable().IsSerializable());
    CFileException fileException;
    EXPECT_TRUE(fileException.IsKindOf(RUNTIME_CLASS(CException)));
}

TEST(RuntimeClass, CreatesObjectsByRecordAndByName)
{
    // The object comes from the heap and belongs to the caller, hence the delete below.
    CObject* byRecord = RUNTIME_CLASS(Creatable)->CreateObject();
    ASSERT_NE(byRecord, nullptr);
    EXPECT_EQ(byRecord->GetRuntimeClass(), RUNTIME_CLASS(Creatable));
    delete byRecord;

    EXPECT_EQ(CRuntimeClass::FromName("Node"), RUNTIME_CLASS(Node));
    // Names are matched with their case, so "node" does not find Node.
    EXPECT_EQ(CRuntimeClass::FromName("node"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    CObject* byName = CRuntimeClass::CreateObject("Leaf");
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(byName->IsKindOf(RUNTIME_CLASS(Leaf)));
    delete byName;

    // Classes without dynamic creation make nothing.
    EXPECT_EQ(RUNTIME_CLASS(Tracked)->CreateObject(), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CObject"), nullptr);
}

TEST(Exceptions, ThrownByPointerAndDeleted)
{
    try {
        AfxThrowArchiveException(CArchiveException::badClass, "C:\\SHOWS\\A.SHW");
    } catch (CException* e) {
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
        // The static cast is valid only because IsKindOf has just confirmed the class; the handler
        // catches the base type.
        auto* archiveException = static_cast<CArchiveException*>(e);
        EXPECT_EQ(archiveException->m_cause, CArchiveException::badClass);
        char message[128];
        EXPECT_TRUE(e->GetErrorMessage(message, sizeof message));
        EXPECT_STREQ(message, "C:\\SHOWS\\A.SHW contained an unexpected object.");
        e->Delete();
    }
    CMemoryException staticException;
    // With the flag left on, Delete would try to free an object that lives on the stack.
    staticException.m_bAutoDelete = FALSE;
    staticException.Delete(); // a static exception survives Delete
    EXPECT_TRUE(staticException.IsKindOf(RUNTIME_CLASS(CMemoryException)));
}

TEST(Exceptions, MessagesAreCutToTheBuffer)
{
    CFileException e(CFileException::fileNotFound, 2, "A.SHW");
    // Eight bytes leave room for seven characters and the terminator, so the message ends after
    // "A.SHW w".
    char message[8];
    EXPECT_TRUE(e.GetErrorMessage(message, sizeof message));
    EXPECT_STREQ(message, "A.SHW w");
    CUserException user;
    EXPECT_FALSE(user.GetErrorMessage(message, sizeof message));
    // The buffer still held the previous message; an exception without a text reports FALSE and
    // empties it.
    EXPECT_STREQ(message, "");
}

TEST(Exceptions, FileExceptionsCarryCauseAndSystemError)
{
    struct Case {
        LONG osError;
        int cause;
    };
    // Each row pairs a system error with the cause it must map to. The last row has no cause of
    // its own and falls to generic.
    const Case cases[] = {
        { NO_ERROR, CFileException::none },
        { ERROR_FILE_NOT_FOUND, CFileException::fileNotFound },
        { ERROR_PATH_NOT_FOUND, CFileException::badPath },
        { ERROR_ACCESS_DENIED, CFileException::accessDenied },
        { ERROR_INVALID_HANDLE, CFileException::invalidFile },
        { ERROR_SHARING_VIOLATION, CFileException::sharingViolation },
        { ERROR_LOCK_VIOLATION, CFileException::lockViolation },
        { ERROR_DISK_FULL, CFileException::diskFull },
        { ERROR_HANDLE_EOF, CFileException::endOfFile },
        { ERROR_NEGATIVE_SEEK, CFileException::badSeek },
        { ERROR_NOT_SUPPORTED, CFileException::generic },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFileException::OsErrorToException(c.osError), c.cause) << c.osError;
        try {
            CFileException::ThrowOsError(c.osError, "X.DAT");
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_cause, c.cause);
            // The original system error is kept next to the mapped cause, so a generic cause can
            // still be told apart.
            EXPECT_EQ(e->m_lOsError, c.osError);
            EXPECT_STREQ(LPCSTR(e->m_strFileName), "X.DAT");
            e->Delete();
        }
    }
}

TEST(Exceptions, OleExceptionCarriesItsStatus)
{
    try {
        AfxThrowOleException(E_FAIL);
    } catch (CException* e) {
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(COleException)));
        // The cast relies on the IsKindOf check before it, and the status must be read before
        // Delete frees the exception.
        EXPECT_EQ(static_cast<COleException*>(e)->m_sc, E_FAIL);
        e->Delete();
    }
}

} // namespace
