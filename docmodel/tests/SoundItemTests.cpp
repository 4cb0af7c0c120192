/*
 * Feeds play commands and time steps to a SoundItem and compares the calls its sound receives. Run
 * sets up a document, an item and a draw request, passes each action to HandleEvent or Update, and
 * returns what RecordingSound wrote into the log. The log string fixes both the order of the calls
 * and their millisecond offsets.
 */
#include <gtest/gtest.h>

#include <string>

#include "docmodel/SoundItem.h"
#include "docmodel/TimelineDocument.h"
#include "media/tests/SoundFixture.h"
#include "render/DrawRequest.h"

namespace {

// A sound that writes down the calls it gets.
class RecordingSound : public SoundObject {
public:
    // The log is borrowed and must outlive the sound; Run declares it before the item for that
    // reason.
    explicit RecordingSound(std::string* log)
        : m_log(log)
    {
    }
    LONG Play(DWORD ms) override
    {
        *m_log += "play " + std::to_string(ms) + ";";
        return 0;
    }
    LONG Pause() override
    {
        *m_log += "pause;";
        return 0;
    }
    LONG Stop() override
    {
        *m_log += "stop;";
        return 0;
    }

private:
    std::string* m_log;
};

TimeValue At(LONG seconds, LONG frames = 0)
{
    return TimeValue(0, 0, seconds, frames);
}

// One action on the item: a play command, or a step from t0 to t1.
struct Action {
    int command; // 0: a time step
    TimeValue t0;
    TimeValue t1;
};

class SoundItemTest : public soundfixture::SoundTest {
protected:
    // Runs the actions on an item from 0:00:05 to 0:00:10; answers the sound's calls.
    std::string Run(const std::vector<Action>& actions, DWORD flags = DrawFlagSound, BOOL playing = TRUE,
        LONG startSeconds = 5)
    {
        std::string log;
        TimelineDocument document;
        document.SetPlaying(playing);
        SoundItem item;
        item.SetDocument(&document);
        TimeValue start = At(startSeconds), end = At(10);
        item.SetStartTime(&start);
        item.SetEndTime(&end);
        item.SetSound(std::make_unique<RecordingSound>(&log));
        DrawRequest request(nullptr);
        request.m_dwFlags = flags;
        for (const Action& action : actions) {
            if (action.command) {
                item.HandleEvent(action.command, &request);
                continue;
            }
            request.m_pT0 = &action.t0;
            request.m_pT1 = &action.t1;
            // Update answers TRUE for every step, also for those that make no call on the sound.
            EXPECT_TRUE(item.Update(&request));
        }
        item.SetSound(nullptr);
        return log;
    }
};

} // namespace

TEST_F(SoundItemTest, TimeStepsAndPlayCommandsPlayPauseAndStopTheSound)
{
    const TimeValue none;
    struct Case {
        const char* what;
        std::vector<Action> actions;
        std::string calls;
    };
    // The offset is the step's new time less the item's start, at 18 frames a second with the
    // fraction dropped. For 7 s and 1 frame that is 37 frames past 5 s, and 37 * 1000 / 18 gives
    // 2055. A play or resume command makes no call itself; the sound starts at the next step. The
    // step from 10 s to the frame after it stops the sound, so 10 s is the last time inside the
    // window.
    const Case cases[] = {
        { "start inside the window plays from the offset of the new time",
            { { 1, none, none }, { 0, At(7), At(7, 1) } }, "play 2055;" },
        { "entering the window plays from the start", { { 0, At(4, 17), At(5) } }, "play 0;" },
        { "leaving the window stops", { { 0, At(10), At(10, 1) } }, "stop;" },
        { "a step over the whole window does nothing", { { 0, At(4), At(11) } }, "" },
        { "a backward step does nothing", { { 0, At(11), At(7) }, { 0, At(7), At(4) } }, "" },
        { "a step to the same time does nothing", { { 1, none, none }, { 0, At(7), At(7) } }, "" },
        { "stop inside the window stays stopped at the next step",
            { { 1, none, none }, { 0, At(6), At(6, 1) }, { 2, none, none }, { 0, At(6, 1), At(6, 2) } },
            "play 1055;stop;" },
        { "pause, then resume restarts at the next step",
            { { 3, none, none }, { 4, none, none }, { 0, At(8), At(8, 9) } }, "pause;play 3500;" },
        { "commands 5 and 7 do nothing", { { 5, none, none }, { 7, none, none } }, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.actions), c.calls) << c.what;
}

TEST_F(SoundItemTest, TimeIsIgnoredWithoutTheSoundFlagOrWhileTheShowDoesNotPlay)
{
    const TimeValue none;
    const std::vector<Action> enter = { { 1, none, none }, { 0, At(6), At(7) } };
    EXPECT_EQ(Run(enter, 0), "");
    EXPECT_EQ(Run(enter, DrawFlagSound, FALSE), "");
    // The same actions with the flag set and the show playing do reach the sound, which shows that
    // the two empty results come from the missing condition.
    EXPECT_EQ(Run(enter), "play 2000;");
}

TEST_F(SoundItemTest, AtTheShowsStartAnItemStartingAtZeroPlaysFromItsBeginning)
{
    const TimeValue none;
    // The usual offset for one frame would be 1000 / 18 = 55 ms; a step that begins at the item's
    // start plays from 0 instead.
    EXPECT_EQ(Run({ { 1, none, none }, { 0, At(0), At(0, 1) } }, DrawFlagSound, TRUE, 0), "play 0;");
}

TEST_F(SoundItemTest, TheItemDrawsNothingAndTakesTheDefaultDisplayName)
{
    SoundItem item;
    EXPECT_EQ(item.GetKind(), 16);
    // IsKind accepts more than the exact number GetKind answers.
    EXPECT_TRUE(item.IsKind(2));
    EXPECT_FALSE(item.HasSound());
    item.SetSound(std::make_unique<WaveSound>());
    CString name;
    item.GetDisplayName(name, "Sound item", 3);
    EXPECT_STREQ(name, "Sound item 3");
    // Once a name is set from the last part of the path, the default text and the number are no
    // longer used.
    item.SetNameFromPath("C:\\SHOWS\\BELL.WAV");
    item.GetDisplayName(name, "Sound item", 3);
    EXPECT_STREQ(name, "BELL.WAV");
    EXPECT_FALSE(item.HitTestPoint(POINT { 0, 0 }, 10, nullptr));
}
