/*
 * Follows a media item from its path to playback. A list shared by the process records referenced
 * files; storing an item with a document on the archive may copy its file beside the show, and
 * loading resolves the stored name against the show's folder while the item keeps that name as it
 * was. Copies of an item share one counted player, whose device is opened by the start event and
 * closed by the stop event or by the step past the end time. The playback tests run on a clock
 * they advance themselves and read frame numbers off the screen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "docmodel/MediaFileItem.h"
#include "docmodel/PlaySettings.h"
#include "docmodel/ReferencedFileList.h"
#include "docmodel/TimelineDocument.h"
#include "docmodel/tests/StoredIds.h"
#include "modelcore/AffineTransform.h"
#include "modelcore/PlayCommand.h"
#include "modelcore/TimeValue.h"
#include "modelcore/tests/ArchiveBytes.h"
#include "platform/testing/Testing.h"
#include "render/DrawRequest.h"
#include "render/RenderContext.h"

namespace {

namespace fs = std::filesystem;
using model_test::Bytes;
using model_test::LoadBytes;
using model_test::StoreBytes;

CString Clip(const char* name)
{
    return CString(platform::WindowsPath(std::string(TEST_CLIPS) + "/" + name).c_str());
}

CString Windows(const fs::path& path)
{
    return CString(platform::WindowsPath(path.string()).c_str());
}

// An item on a clip, loaded from its stored form as a show gives it: laid out at its first draw.
std::unique_ptr<MediaFileItem> LoadedItem(const CString& path)
{
    // The source is stored with no document on the archive, so the path is written and read back
    // as given, without regard to a show's folder.
    MediaFileItem source;
    source.SetPath(path);
    Bytes stored = StoreBytes([&](CArchive& ar) { source.Serialize(ar); });
    auto item = std::make_unique<MediaFileItem>();
    EXPECT_EQ(LoadBytes(stored, [&](CArchive& ar) { item->Serialize(ar); }), 0u);
    return item;
}

TEST(ReferencedFileListTest, NamesMatchWholeOrByFileName)
{
    struct Step {
        const char* name;
        BOOL added;
    } steps[] = {
        { "CLIP.AVI", TRUE },
        { "c:\\shows\\clip.avi", FALSE }, // its file name is stored already, in another case
        { "C:\\SHOWS\\OTHER.AVI", TRUE },
        { "other.avi", TRUE }, // a bare name when only a full path ends in it
        { "c:\\shows\\Other.avi", FALSE },
    };
    // The list is static and outlives a test, so it is emptied before and after. A full path
    // matches an entry equal to it or to its file name, ignoring case, but a bare name does not
    // match a stored full path. That is why "other.avi" is added beside "C:\\SHOWS\\OTHER.AVI",
    // and three of the five names end up in the list.
    ReferencedFileList::RemoveAll();
    for (const Step& step : steps)
        EXPECT_EQ(ReferencedFileList::Add(step.name), step.added) << step.name;
    EXPECT_EQ(ReferencedFileList::GetCount(), 3);
    EXPECT_EQ(ReferencedFileList::GetAt(1), "C:\\SHOWS\\OTHER.AVI");
    // The folder differs, yet the file name matches the bare "CLIP.AVI", which is removed. Nothing
    // is left for the second call to find, so it fails and two entries remain.
    EXPECT_TRUE(ReferencedFileList::Remove("D:\\ELSEWHERE\\clip.avi"));
    EXPECT_FALSE(ReferencedFileList::Remove("clip.avi"));
    EXPECT_EQ(ReferencedFileList::GetCount(), 2);
    ReferencedFileList::RemoveAll();
}

TEST(MediaFileItemTest, RegisteringKeepsTheItemsOwnPath)
{
    ReferencedFileList::RemoveAll();
    {
        // The inner block ends the item's life before the count is read again, so that its
        // destructor can be seen to take the entry out.
        MediaFileItem item;
        item.SetPath(Clip("Silent.avi"));
        EXPECT_TRUE(item.RegisterFile());
        EXPECT_EQ(item.GetPath(), Clip("Silent.avi"));
        EXPECT_EQ(ReferencedFileList::GetCount(), 1);
    }
    EXPECT_EQ(ReferencedFileList::GetCount(), 0); // the destructor took it out
}

TEST(MediaFileItemTest, BoundsOnlyMove)
{
    MediaFileItem item;
    const RECT start { 0, 100, 200, 0 };
    // The base class method is called by name because the item's own SetBounds accepts no change
    // of size. It also leaves the display flag clean, so the checks below can tell which later
    // call sets it.
    ASSERT_TRUE(item.TimelineItem::SetBounds(start, nullptr));
    const RECT bigger { 0, 100, 300, 0 };
    EXPECT_FALSE(item.SetBounds(bigger, nullptr));
    EXPECT_EQ(item.GetOwnBounds(), CRect(start));
    EXPECT_FALSE(item.IsDisplayDirty());
    // Still 200 wide and 100 high, so this counts as a move and is accepted.
    const RECT moved { 50, 150, 250, 50 };
    EXPECT_TRUE(item.SetBounds(moved, nullptr));
    EXPECT_EQ(item.GetOwnBounds(), CRect(moved));
    EXPECT_TRUE(item.IsDisplayDirty());

    MediaFileItem other;
    other.TimelineItem::SetBounds(start, nullptr);
    AffineTransform transform;
    transform.Translate(1000, -500);
    EXPECT_TRUE(other.TransformBy(transform, nullptr));
    // Left and right go from 0 and 200 to 1000 and 1200, top and bottom from 100 and 0 to -400 and
    // -500. The size is unchanged, so the item accepts the transform.
    EXPECT_EQ(other.GetOwnBounds(), CRect(1000, -400, 1200, -500));
    EXPECT_TRUE(other.IsDisplayDirty());
}

TEST(MediaFileItemTest, APathReadsTheClipsSourceAndLength)
{
    MediaFileItem item;
    item.SetPath(Clip("Pattern.avi"));
    ASSERT_TRUE(item.GetPlayer());
    EXPECT_EQ(item.GetPlayer()->GetLength(), 50);
    EXPECT_EQ(CRect(item.GetPlayer()->GetDisplayRect()), CRect(0, 0, 160, 120));
    // Length and size are known although the device id is 0: the clip's data can be read without a
    // device staying open.
    EXPECT_EQ(item.GetPlayer()->GetDeviceId(), 0u);
}

// A copy shares the player; the last holder stops and closes it.
TEST(MediaFileItemTest, CopiesShareThePlayer)
{
    MediaFileItem item;
    item.SetPath(Clip("Silent.avi"));
    MciWindowPlayer* player = item.GetPlayer();
    ASSERT_TRUE(player->Open(Clip("Silent.avi"), ::GetDesktopWindow()));
    {
        // The unique_ptr deletes the copy at the end of the block, which must give back one
        // reference and leave the device open for the remaining holder.
        std::unique_ptr<TimelineItem> copy(item.Clone());
        auto* media = dynamic_cast<MediaFileItem*>(copy.get());
        ASSERT_TRUE(media);
        EXPECT_EQ(media->GetPlayer(), player);
        EXPECT_EQ(player->GetRefCount(), 2);
    }
    EXPECT_EQ(player->GetRefCount(), 1);
    EXPECT_NE(player->GetDeviceId(), 0u); // still open for the item
}

TEST(MediaFileItemStoreTest, TheStoredFormRoundTrips)
{
    MediaFileItem item;
    item.SetPath(Clip("Pattern.avi"));
    TimeValue start(0, 0, 1), end(0, 0, 3);
    item.SetStartTime(&start);
    item.SetEndTime(&end);
    const RECT bounds { -50000, 40000, 50000, -35000 };
    item.TimelineItem::SetBounds(bounds, nullptr);
    Bytes stored = StoreBytes([&](CArchive& ar) { item.Serialize(ar); });
    // The path comes first, as a length-prefixed string.
    const std::string path = static_cast<const char*>(item.GetPath());
    ASSERT_GT(stored.size(), path.size() + 1);
    // An archive writes a short string's length in a single byte, so this check holds for paths of
    // fewer than 255 characters; the text starts at index 1.
    EXPECT_EQ(stored[0], BYTE(path.size()));
    EXPECT_EQ(std::string(stored.begin() + 1, stored.begin() + 1 + path.size()), path);

    MediaFileItem loaded;
    ASSERT_EQ(LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), 0u);
    EXPECT_EQ(loaded.GetPath(), item.GetPath());
    EXPECT_TRUE(loaded.GetStartTime()->IsSameAs(start));
    EXPECT_TRUE(loaded.GetEndTime()->IsSameAs(end));
    EXPECT_EQ(loaded.GetOwnBounds(), CRect(bounds));
    // Loading leaves no layout pending but marks the display dirty, so the player is placed at the
    // first draw that falls within the item's time.
    EXPECT_FALSE(loaded.IsLayoutPending());
    EXPECT_TRUE(loaded.IsDisplayDirty());
    ASSERT_TRUE(loaded.GetPlayer());
    EXPECT_EQ(loaded.GetPlayer()->GetLength(), 50);
    EXPECT_EQ(loaded.GetPlayer()->GetDeviceId(), 0u); // read, then closed again
    Bytes again = StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(model_test::WithStoredIds(again, stored, &loaded), stored);
}

// A show folder and a folder elsewhere, in a fresh temporary directory.
class MediaFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs that overlap from sharing a folder, and remove_all clears
        // what an interrupted run with the same id may have left.
        m_root = fs::temp_directory_path() / ("tovik-media-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "show");
        fs::create_directories(m_root / "elsewhere" / "deeper");
        fs::copy_file(std::string(TEST_CLIPS) + "/Pattern.avi", m_root / "elsewhere" / "Pattern.avi");
        fs::copy_file(
            std::string(TEST_CLIPS) + "/Silent.avi", m_root / "elsewhere" / "deeper" / "Silent.avi");
    }
    void TearDown() override { fs::remove_all(m_root); }
    static std::string Contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path m_root;
};

// The name an item stores in a show at showFile, or "throws" when the store fails.
std::string StoredName(MediaFileItem& item, const CString& showFile, LONG embed, BOOL kindFlag = TRUE)
{
    // The item learns the show's folder and the embed setting from the document that travels on
    // the archive. Both the setting and the kind flag are needed before a file is copied; with
    // either one off, the path is written unchanged.
    TimelineDocument document;
    document.SetPlaySettings(new PlaySettings);
    document.GetPlaySettings()->m_nEmbedMedia = embed;
    document.SetKindFlag(kindFlag);
    document.SetPathName(showFile, FALSE);
    Bytes stored;
    try {
        stored = StoreBytes([&](CArchive& ar) {
            ar.m_pDocument = &document;
            item.Serialize(ar);
        });
    } catch (CException* e) {
        // An MFC exception caught by pointer has to be freed through its own Delete. The word
        // returned lets the table list a failure like a stored name.
        e->Delete();
        return "throws";
    }
    return stored.empty() ? "" : std::string(stored.begin() + 1, stored.begin() + 1 + stored[0]);
}

TEST_F(MediaFolders, EmbeddedMediaAreCopiedIntoTheShowsFolderOnly)
{
    const fs::path show = m_root / "show" / "SHOW.SHW";
    std::ofstream(show) << "the show";
    // Beside.avi carries the contents of Silent.avi under a name found only in the show's folder.
    // The copy named SHOW.SHW is a media file whose name collides with the show itself.
    fs::copy_file(m_root / "elsewhere" / "deeper" / "Silent.avi", m_root / "show" / "Beside.avi");
    fs::copy_file(m_root / "elsewhere" / "Pattern.avi", m_root / "elsewhere" / "SHOW.SHW");
    struct Case {
        const char* what;
        const char* source; // under the temporary directory
        LONG embed;
        BOOL kindFlag;
        const char* stored; // null: the path as it is
        const char* copiedFrom; // the file whose contents are then beside the show under the stored name
    } cases[] = {
        { "without EmbedMedia the path is written as it is", "elsewhere/Pattern.avi", 0, TRUE, nullptr,
            nullptr },
        { "without the kind flag the path is written as it is", "elsewhere/Pattern.avi", 1, FALSE, nullptr,
            nullptr },
        { "a file elsewhere is copied beside the show", "elsewhere/Pattern.avi", 1, TRUE, "Pattern.avi",
            "elsewhere/Pattern.avi" },
        { "a name that climbs out is copied under its file name", "show/../elsewhere/deeper/Silent.avi", 1,
            TRUE, "Silent.avi", "elsewhere/deeper/Silent.avi" },
        { "a file beside the show stays", "show/Beside.avi", 1, TRUE, "Beside.avi", "show/Beside.avi" },
        { "a missing file whose name is beside the show takes that one", "elsewhere/Beside.avi", 1, TRUE,
            "Beside.avi", "show/Beside.avi" },
        { "a missing file with none of its name beside the show fails", "elsewhere/Missing.avi", 1, TRUE,
            "throws", nullptr },
        { "a media file named as the show never replaces it", "elsewhere/SHOW.SHW", 1, TRUE, "throws",
            nullptr },
    };
    // The cases share one folder and run in table order, so a file copied by an earlier case is
    // still beside the show for the later ones. Missing.avi is a name that none of them leaves
    // there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path is joined without resolving "..", so "show/../elsewhere/deeper/Silent.avi"
        // begins with the show's folder although it leads out of it. Comparing beginnings alone
        // would take it for a file already beside the show.
        const CString path = Windows(m_root / c.source);
        MediaFileItem item;
        item.SetPath(path);
        EXPECT_EQ(
            StoredName(item, Windows(show), c.embed, c.kindFlag), c.stored ? c.stored : std::string(path));
        if (c.copiedFrom) {
            EXPECT_EQ(Contents(m_root / "show" / c.stored), Contents(m_root / c.copiedFrom));
        }
        // Checked after each case, since a copy made under the show's own name would replace the
        // file being saved.
        EXPECT_EQ(Contents(show), "the show");
        EXPECT_EQ(item.GetPath(), path); // the item keeps its own path
    }
    // Nothing was written outside the show's folder.
    EXPECT_FALSE(fs::exists(m_root / "Silent.avi"));
    EXPECT_FALSE(fs::exists(m_root / "elsewhere" / "Silent.avi"));
}

TEST_F(MediaFolders, LoadedNamesArePlayedFromTheShowsFolderOnly)
{
    const CString folder = Windows(m_root / "show") + "\\";
    const CString elsewhere = Windows(m_root / "elsewhere" / "Pattern.avi");
    struct Case {
        const char* what;
        CString stored;
        CString played;
    } cases[] = {
        { "a bare name lies beside the show", "Pattern.avi", folder + "Pattern.avi" },
        { "a name in a folder of the show's", "clips\\Pattern.avi", folder + "clips\\Pattern.avi" },
        { "a name that climbs keeps only its file name", "..\\elsewhere\\Pattern.avi",
            folder + "Pattern.avi" },
        { "one that climbs further", "clips/../../../Pattern.avi", folder + "Pattern.avi" },
        { "a full path stands", elsewhere, elsewhere },
    };
    TimelineDocument document;
    document.SetPathName(folder + "SHOW.SHW", FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MediaFileItem source;
        source.SetPath(c.stored);
        // Stored without a document, so the name goes into the bytes exactly as the table has it;
        // the document is set for the load alone. Only names are compared, so the files need not
        // exist in the show's folder.
        Bytes stored = StoreBytes([&](CArchive& ar) { source.Serialize(ar); });
        MediaFileItem loaded;
        ASSERT_EQ(LoadBytes(stored,
                      [&](CArchive& ar) {
                          ar.m_pDocument = &document;
                          loaded.Serialize(ar);
                      }),
            0u);
        EXPECT_EQ(loaded.GetPath(), c.stored); // stored again as it was
        // The player's name is the resolved one, while the item's path keeps the stored text:
        // "..\\elsewhere\\Pattern.avi" stays the path and Pattern.avi in the show's folder is what
        // would be played.
        EXPECT_EQ(loaded.GetPlayer()->GetName(), c.played);
    }
}

// A playback window over the whole screen and a render context whose window units are a thousand
// to the pixel, with an item on the test pattern loaded as a show gives it, 320 by 240 pixels at
// the stage's centre, from 0:00:01 to 0:00:04.
class MediaFileItemPlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS wc {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "MediaItemPlaybackWindow";
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        RegisterClass(&wc);
        m_window = CreateWindow("MediaItemPlaybackWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
            nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_window);
        m_dc.CreateCompatibleDC(nullptr);
        m_context.Begin(&m_dc);
        // Window and viewport extents can be set freely only in a mapping mode such as this one.
        // With 1000 units to a pixel and a negative height, y runs upward, and bounds 320000 by
        // 240000 units cover 320 by 240 pixels.
        DrawSurfaceSetMapMode(m_context.m_pSurface, MM_ANISOTROPIC);
        m_context.SetWindowExt(1000, -1000);
        m_context.SetViewportExt(1, 1);
        m_request.m_hWindow = m_window;
        m_item = LoadedItem(Clip("Pattern.avi"));
        m_item->SetStartTime(&m_start);
        m_item->SetEndTime(&m_end);
        m_item->TimelineItem::SetBounds(RECT { -160000, 120000, 160000, -120000 }, nullptr);
        platform::headless::PumpUntilIdle();
    }
    void TearDown() override
    {
        // The item goes first, while the context and the window that its player was opened on
        // still exist.
        m_item.reset();
        m_context.End();
        DestroyWindow(m_window);
        platform::headless::PumpUntilIdle();
    }
    void Step(const TimeValue& t0, const TimeValue& t1)
    {
        m_request.m_pT0 = &t0;
        m_request.m_pT1 = &t1;
        EXPECT_TRUE(m_item->Update(&m_request));
        // The times belong to the caller, often as temporaries, so the request must not keep
        // pointing at them after the step.
        m_request.m_pT0 = m_request.m_pT1 = nullptr;
    }
    CRect ChildPlace() const
    {
        CWnd* child = m_item->GetPlayer()->GetChildWindow();
        CRect place(0, 0, 0, 0);
        if (child)
            ::GetWindowRect(child->GetSafeHwnd(), &place);
        return place;
    }
    // The frame number the test pattern carries in its bottom row of blocks, as the screen shows it
    // inside the rectangle.
    static int FrameShownIn(const CRect& area)
    {
        HDC dc = GetDC(nullptr);
        platform::snapshot::Image screen = platform::snapshot::CaptureDC(dc);
        ReleaseDC(nullptr, dc);
        int number = 0;
        // Eight blocks hold the number with the lowest bit at the left. In an area 320 pixels wide
        // each block is 40 wide, and the samples fall on the middles at 20, 60, 100 and so on, 15
        // pixels above the bottom for a height of 240. A low byte above 128 counts as 1, so frame
        // 25 has blocks 0, 3 and 4 bright.
        for (int bit = 0; bit < 8; ++bit) {
            uint32_t pixel = screen.At(
                area.left + (2 * bit + 1) * area.Width() / 16, area.top + area.Height() - area.Height() / 16);
            number |= (pixel & 0xFF) > 128 ? 1 << bit : 0;
        }
        return number;
    }

    HWND m_window = nullptr;
    CDC m_dc;
    RenderContext m_context;
    DrawRequest m_request { &m_context };
    TimeValue m_start { 0, 0, 1 }, m_end { 0, 0, 4 };
    std::unique_ptr<MediaFileItem> m_item;
};

TEST_F(MediaFileItemPlayTest, PlayPauseMoveResumeAndStopThroughThePlayer)
{
    MciWindowPlayer* player = m_item->GetPlayer();
    ASSERT_TRUE(player);
    // Drawing before the start or after the end draws nothing and lays nothing out.
    const TimeValue before(0, 0, 0, 5), after(0, 0, 5);
    for (const TimeValue* t : { &before, &after }) {
        m_request.m_pT1 = t;
        EXPECT_TRUE(m_item->Draw(&m_request));
        EXPECT_TRUE(m_item->IsDisplayDirty());
    }
    // With no time on the request, the draw further down is not held back by the item's start and
    // end and does lay the player out.
    m_request.m_pT1 = nullptr;

    EXPECT_TRUE(m_item->HandleEvent(PlayStart, &m_request));
    EXPECT_FALSE(m_item->AreNoticesEnabled());
    ASSERT_NE(player->GetDeviceId(), 0u);
    ASSERT_TRUE(player->GetChildWindow());
    EXPECT_GE(ChildPlace().left, 1024); // waiting off screen
    EXPECT_TRUE(m_item->Draw(&m_request));
    EXPECT_FALSE(m_item->IsDisplayDirty());
    // The screen's centre is at 512, 384. Half of 320 by 240 to each side gives 352 to 672 and 264
    // to 504.
    const CRect centred(352, 264, 672, 504);
    EXPECT_EQ(CRect(player->GetDisplayRect()), centred);

    // A resume before the start (as after a scene's in-effect) waits for the start time.
    EXPECT_TRUE(m_item->HandleEvent(PlayResume, &m_request));
    EXPECT_FALSE(player->IsPlaying());
    Step(TimeValue(0, 0, 0, 17), m_start); // a step that does not leave the start does nothing
    EXPECT_FALSE(player->IsPlaying());
    // Playback begins with the step whose first time is the start and whose second is past it.
    // That step also brings the child window from off screen to its place.
    Step(m_start, TimeValue(0, 0, 1, 1));
    ASSERT_TRUE(player->IsPlaying());
    EXPECT_EQ(ChildPlace(), centred);
    // Each advance adds to the ones before, so the frames are read at 0, 400 and 1000
    // milliseconds. At 40 milliseconds a frame, these are frames 0, 10 and 25.
    struct Shot {
        DWORD advanceMs;
        int frame;
    } shots[] = { { 0, 0 }, { 400, 10 }, { 600, 25 } };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.frame);
        platform::headless::AdvanceClock(shot.advanceMs);
        EXPECT_EQ(FrameShownIn(centred), shot.frame);
    }

    EXPECT_TRUE(m_item->HandleEvent(PlayPause, &m_request));
    EXPECT_TRUE(m_item->AreNoticesEnabled());
    // Half a second passes while paused, and both the position and the frame on screen stay where
    // the pause left them.
    platform::headless::AdvanceClock(500);
    EXPECT_NEAR(player->GetPosition(), 1000, 1);
    EXPECT_EQ(FrameShownIn(centred), 25);

    // Moved while paused: resuming lays the player out at the new place and goes on from where it was.
    EXPECT_TRUE(m_item->SetBounds(RECT { -60000, 120000, 260000, -120000 }, nullptr));
    EXPECT_TRUE(m_item->HandleEvent(PlayResume, &m_request));
    ASSERT_TRUE(player->IsPlaying());
    // The bounds moved right by 100000 units, which is 100 pixels, so left and right go from 352
    // and 672 to 452 and 772.
    const CRect moved(452, 264, 772, 504);
    EXPECT_EQ(ChildPlace(), moved);
    platform::headless::AdvanceClock(400);
    EXPECT_NEAR(player->GetPosition(), 1400, 1);
    // The position goes on from 1000 to 1400 milliseconds, and 1400 / 40 is frame 35.
    EXPECT_EQ(FrameShownIn(moved), 35);

    // A seek of the player shows the frame at once.
    ASSERT_TRUE(player->Seek(200));
    ASSERT_TRUE(player->Play());
    // Position 200 is frame 5, seen without advancing the clock.
    EXPECT_EQ(FrameShownIn(moved), 5);

    // The step that leaves the end stops and closes the device.
    Step(m_end, TimeValue(0, 0, 4, 1));
    EXPECT_TRUE(player->IsStopped());
    EXPECT_EQ(player->GetDeviceId(), 0u);
    EXPECT_EQ(player->GetChildWindow(), nullptr);

    // Opened again, the stop command closes it too.
    EXPECT_TRUE(m_item->HandleEvent(PlayStart, &m_request));
    // The same player object is opened a second time, so closing its device does not use it up.
    EXPECT_NE(player->GetDeviceId(), 0u);
    EXPECT_TRUE(m_item->HandleEvent(PlayStop, &m_request));
    EXPECT_EQ(player->GetDeviceId(), 0u);
    EXPECT_TRUE(m_item->AreNoticesEnabled());
}

} // namespace
