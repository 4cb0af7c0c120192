// Sound items in a running show: they start with the show, pause and resume with the player's
// pause key and stop with the show, heard through the mixer on the headless device.
#include <gtest/gtest.h>

#include "PlaybackTestSupport.h"
#include "docmodel/SoundItem.h"
#include "media/tests/SoundFixture.h"
#include "modelcore/Ref.h"
#include "platform/testing/Testing.h"

using namespace playback_test;
using namespace soundfixture;

namespace {

class PlaybackSoundTest : public ShowFixture {
protected:
    void SetUp() override
    {
        ShowFixture::SetUp();
        m_environment = std::make_unique<SoundEnvironment>(TestName());
        ASSERT_TRUE(m_environment->Running());
    }
    void TearDown() override
    {
        ShowFixture::TearDown();
        m_environment.reset();
    }
    // A sound item across the first scene playing three seconds of a 16-bit mono ramp.
    Ref<SoundItem> AddSound(TestShow& show)
    {
        std::vector<int> ramp(11025 * 3);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = int(i % 20000);
        Ref<SoundItem> item = adopt(new SoundItem);
        item->SetSound(m_environment->MakeSound("ramp.wav", 1, 11025, 16, Samples16(ramp)));
        TimeValue start, end;
        end.SetFrames(show.Scene(0)->GetEndTime()->GetFrames());
        item->SetStartTime(&start);
        item->SetEndTime(&end);
        static_cast<ItemGroup*>(show.Scene(0))->InsertChild(item, nullptr, TRUE);
        item->SetDocument(&show.m_document);
        return item;
    }
    void Key(UINT vk)
    {
        platform::headless::SendKey(vk, true);
        platform::headless::SendKey(vk, false);
        platform::headless::PumpUntilIdle();
    }

    std::unique_ptr<SoundEnvironment> m_environment;
};

} // namespace

TEST_F(PlaybackSoundTest, ASoundItemPlaysWithTheShowPausesWithThePauseKeyAndStopsWithTheShow)
{
    SoundObject::SetFormatAdaptation(1);
    TestShow& show = Show({ { 90 } }, 1, 0);
    // Held here: the sound is checked after Esc has ended the show and emptied the document.
    Ref<SoundItem> item = AddSound(show);
    SoundObject* sound = item->GetSound();
    Start(show);
    ASSERT_EQ(item->GetDocument(), &show.m_document);
    Tick(2);
    EXPECT_EQ(sound->GetState(), SoundPlaying) << "started at the show's first step";
    EXPECT_TRUE(SoundMixer::IsRunning());

    Key(VK_PAUSE);
    EXPECT_EQ(sound->GetState(), SoundPaused);
    EXPECT_FALSE(SoundMixer::IsRunning()) << "the only sound paused closes the output";
    const DWORD paused = sound->GetPosition();
    Tick(5);
    EXPECT_EQ(sound->GetPosition(), paused);

    Key(VK_PAUSE);
    Tick(1);
    EXPECT_EQ(sound->GetState(), SoundPlaying) << "resumed at the next step";
    EXPECT_GT(sound->GetPosition(), paused);

    Key(VK_ESCAPE);
    EXPECT_EQ(sound->GetState(), SoundStopped);
    EXPECT_FALSE(SoundMixer::IsRunning());
}
