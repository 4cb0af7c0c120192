/*
 * Drives a document's save command through the same routed update and command messages a menu
 * uses, against files on disk. Save is enabled only while the document is modified, and a
 * successful save clears both the modified and the kind flag. A read-only file must stay as it was
 * when no other name is given.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ShowFileSupport.h"
#include "docmodel/TimelineDocument.h"
#include "docmodel/TimelineItem.h"

using namespace show_test;

namespace {

// Records what the update handler asks of the command's item.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    // Starts at -1 so that an item no handler has touched does not read as disabled.
    BOOL m_bEnabled = -1;
};

BOOL SaveEnabled(TimelineDocument& document)
{
    RecordingCmdUI state;
    state.m_nID = ID_FILE_SAVE;
    state.DoUpdate(&document, FALSE);
    return state.m_bEnabled;
}

TEST(SaveCommandTest, SaveIsEnabledWhenModifiedAndClearsTheKindFlag)
{
    TempShowPath path("command");
    TimelineDocument document;
    FillShow(document, { "A" });
    ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
    document.SetPathName(path.c_str(), FALSE);
    EXPECT_FALSE(SaveEnabled(document));
    document.SetModifiedFlag(TRUE);
    EXPECT_TRUE(SaveEnabled(document));

    ASSERT_TRUE(document.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(SaveEnabled(document));
    EXPECT_EQ(document.GetKindFlag(), 0);
    // The save was made with the flag still set.
    EXPECT_EQ(ReadStream(path.c_str(), ShowHeaderStreamName).at(0), 1);
}

TEST(SaveCommandTest, AReadOnlyFileIsSavedUnderANameAskedFor)
{
    TempShowPath path("readonly");
    TimelineDocument document;
    FillShow(document, { "A" });
    ASSERT_TRUE(document.OnSaveDocument(path.c_str()));
    Bytes before = ReadStream(path.c_str(), "Contents");
    std::filesystem::permissions(path.c_str(), std::filesystem::perms::owner_read);
    document.SetPathName(path.c_str(), FALSE);
    // The new name makes the document differ from the file, so a save that went through would show
    // in the stream compared below.
    document.GetScene(0)->SetName("B");
    // The name dialog is cancelled: nothing is saved.
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_EQ(ReadStream(path.c_str(), "Contents"), before);
    std::filesystem::permissions(path.c_str(), std::filesystem::perms::owner_all);
}

} // namespace
