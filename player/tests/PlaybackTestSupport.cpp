/*
 * Builds small shows in memory and plays them in a real playback window on the virtual clock.
 * TestShow writes a text description, lets mkshow fill the document from it and then inserts
 * ColourItems, which record the draws, steps and commands that reach them during play. Tests start
 * the window through ShowFixture, move time with Tick and then read those records or the screen.
 * The command log and the step counter are shared by all items; the log is cleared for each test,
 * the counter is not. The window plays the fixture's document, so it has to end before the show is
 * released.
 */
#include "PlaybackTestSupport.h"

#include <filesystem>
#include <sstream>

#include "docmodel/RootGroup.h"
#include "modelcore/Ref.h"
#include "platform/testing/Testing.h"
#include "render/DrawRequest.h"
#include "render/RenderContext.h"
#include "tools/mkshow/ShowDescription.h"

namespace playback_test {

// Registers the class with the archive, so that a saved show holding these items can be loaded
// again; loading creates them through the default constructor.
IMPLEMENT_SERIAL(ColourItem, TimelineItem, 1)

namespace {

    // Never reset, so a serial only has meaning when compared with another: the smaller one was
    // stepped earlier, even if the two belong to different items.
    int g_nextStepSerial = 0;

    // A missing time becomes -1, which keeps it apart from a real frame 0 in the records.
    LONG FramesOrNone(const TimeValue* time)
    {
        return time ? time->GetFrames() : -1;
    }

    // The count goes entirely into the frames argument, even when it is as large as the show
    // item's 10000.
    void SetSpan(TimelineItem* item, LONG startFrame, LONG endFrame)
    {
        TimeValue start(0, 0, 0, startFrame), end(0, 0, 0, endFrame);
        item->SetEndTime(&end);
        item->SetStartTime(&start);
    }

} // namespace

std::vector<std::string>& CommandLog()
{
    static std::vector<std::string> log;
    return log;
}

ColourItem::ColourItem(const char* tag, COLORREF colour, const RECT& bounds, LONG startFrame, LONG endFrame)
    : m_tag(tag)
    , m_colour(colour)
{
    SetBounds(bounds, nullptr);
    SetSpan(this, startFrame, endFrame);
}

// The time is recorded before the checks, so a draw outside the item's span or without a device
// context is still counted.
BOOL ColourItem::Draw(DrawRequest* request)
{
    m_drawTimes.push_back(FramesOrNone(request->m_pT1));
    if (!IsActiveAt(request->m_pT1) || !request->m_pContext || !request->m_pContext->m_pDC)
        return TRUE;
    // The bounds have their top above zero in logical units. After mapping to pixels the edges are
    // put in order, as FillRect needs.
    CRect area = GetOwnBounds();
    request->m_pContext->LogicalToDeviceRect(&area);
    area.NormalizeRect();
    HBRUSH brush = ::CreateSolidBrush(m_colour);
    ::FillRect(request->m_pContext->m_pDC->GetSafeHdc(), &area, brush);
    ::DeleteObject(brush);
    return TRUE;
}

BOOL ColourItem::Update(DrawRequest* request)
{
    m_steps.push_back({ FramesOrNone(request->m_pT0), FramesOrNone(request->m_pT1), g_nextStepSerial++ });
    // Only a change of activity invalidates. An item that starts at frame 5 does so on the step
    // from 4 to 5, but not on the step from 5 to 6.
    if (request->m_hWindow && request->m_pContext
        && IsActiveAt(request->m_pT0) != IsActiveAt(request->m_pT1)) {
        CRect area = GetOwnBounds();
        request->m_pContext->LogicalToDeviceRect(&area);
        area.NormalizeRect();
        ::InvalidateRect(request->m_hWindow, &area, FALSE);
    }
    return TRUE;
}

// The entry is logged before the base class handles the command, and the request may be null.
// Command 1 sent to the first scene's item with the flag set is logged as "scene0:1+".
BOOL ColourItem::HandleEvent(int command, DrawRequest* request)
{
    const bool groupContent = request && (request->m_dwFlags & DrawFlagGroupContent);
    CommandLog().push_back(m_tag + ":" + std::to_string(command) + (groupContent ? "+" : ""));
    return TimelineItem::HandleEvent(command, request);
}

// Only the colour is added to the base data. The tag and the records are not stored, so a loaded
// item logs with an empty tag.
void ColourItem::Serialize(CArchive& ar)
{
    TimelineItem::Serialize(ar);
    if (ar.IsStoring())
        ar << DWORD(m_colour);
    else {
        DWORD colour = 0;
        ar >> colour;
        m_colour = colour;
    }
}

// A scene given as { 3, FALSE } becomes the lines "times 0 3" and "disabled". Items and effects
// are added after the build because the description does not carry them.
TestShow::TestShow(
    const std::vector<SceneSpec>& scenes, LONG autoAdvance, LONG loop, LONG stageWidth, LONG stageHeight)
{
    std::ostringstream description;
    description << "stage " << stageWidth << " " << stageHeight << "\n"
                << "settings autoadvance " << autoAdvance << " loop " << loop << " cursor 1\n";
    for (const SceneSpec& spec : scenes)
        description << "scene Scene\n  times 0 " << spec.endFrame << "\n"
                    << (spec.enabled ? "" : "  disabled\n");
    std::istringstream in(description.str());
    mkshow::BuildShow(in, ".", m_document);

    // The stage has its origin in the centre and y pointing up, so a quarter of each size on
    // either side covers the middle half and includes the centre pixel.
    const CRect middle(-stageWidth / 4, stageHeight / 4, stageWidth / 4, -stageHeight / 4);
    for (size_t i = 0; i < scenes.size(); ++i) {
        const SceneSpec& spec = scenes[i];
        TimelineItem* scene = Scene(int(i));
        scene->SetEffects(spec.inEffect, spec.outEffect);
        const std::string tag = "scene" + std::to_string(i);
        auto item = adopt(new ColourItem(tag.c_str(), spec.colour, middle, spec.itemStart,
            spec.itemEnd < 0 ? spec.endFrame : spec.itemEnd));
        static_cast<ItemGroup*>(scene)->InsertChild(item, nullptr, TRUE);
    }
    const CRect corner(-stageWidth / 2, stageHeight / 2, -stageWidth / 4, stageHeight / 4);
    auto showItem = adopt(new ColourItem("show", RGB(0, 0, 200), corner, 0, 10000));
    m_document.GetShowGroup()->InsertChild(showItem, nullptr, TRUE);
    // A plain pointer: the show group keeps the item alive, so it must not be used once the
    // document has been emptied.
    m_pShowItem = showItem;
}

TimelineItem* TestShow::Scene(int index) const
{
    return m_document.GetSceneGroup()->ChildAt(index);
}

// The casts are unchecked and rely on the scene's first child being the ColourItem the constructor
// inserted.
ColourItem* TestShow::SceneItem(int index) const
{
    return static_cast<ColourItem*>(static_cast<ItemGroup*>(Scene(index))->ChildAt(0));
}

PlaybackWindow* StartWindow(TimelineDocument& document)
{
    auto* window = new PlaybackWindow;
    window->StartShow(&document);
    platform::headless::PumpUntilIdle();
    return window;
}

void Tick(int n)
{
    for (int i = 0; i < n; ++i)
        platform::headless::AdvanceClock(PlaybackInterval);
    platform::headless::PumpUntilIdle();
}

Image CaptureScreen()
{
    HDC screen = ::GetDC(nullptr);
    Image image = platform::snapshot::CaptureDC(screen);
    ::ReleaseDC(nullptr, screen);
    return image;
}

uint32_t CentrePixel()
{
    Image screen = CaptureScreen();
    return screen.At(screen.width / 2, screen.height / 2);
}

// COLORREF keeps red in its lowest byte, so red and blue trade places: RGB(200, 0, 0) is 0x0000C8
// and becomes 0xC80000.
uint32_t AsPixel(COLORREF colour)
{
    return (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
}

std::string GoldenPath(const std::string& name)
{
    // The pictures are found through the source path recorded at compile time, so that path must
    // still lead to the golden folder when the tests run.
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

LONG Frames(const TimeValue& time)
{
    return time.GetFrames();
}

void ShowFixture::SetUp()
{
    CommandLog().clear();
}

// Many tests end the window themselves, hence the check of the handle. The pump runs before the
// reset, so that messages left over from the window are handled while the document still exists.
void ShowFixture::TearDown()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    platform::headless::PumpUntilIdle();
    m_pShow.reset();
}

TestShow& ShowFixture::Show(
    const std::vector<SceneSpec>& scenes, LONG autoAdvance, LONG loop, LONG stageWidth, LONG stageHeight)
{
    // A width of 0 selects both defaults; a height passed along with it is ignored.
    m_pShow = stageWidth ? std::make_unique<TestShow>(scenes, autoAdvance, loop, stageWidth, stageHeight)
                         : std::make_unique<TestShow>(scenes, autoAdvance, loop);
    return *m_pShow;
}

PlaybackWindow* ShowFixture::Start(TestShow& show)
{
    PlaybackWindow* window = StartWindow(show.m_document);
    // The handle is kept because it can still be tested with IsWindow after the show has stopped.
    m_hWnd = window->GetSafeHwnd();
    return window;
}

} // namespace playback_test
