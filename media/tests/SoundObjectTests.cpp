/*
 * These tests check how sounds share groups, clips and archives, without playing anything. Sounds
 * come from the fixture, which puts each one into the registry's group for its key, and the tests
 * then read order, counts and clip settings back from the group or the registry. The format
 * adaptation is shared by all sounds, so the archive test changes it on purpose between storing
 * and loading.
 */
#include "media/SoundGroup.h"
#include "media/tests/SoundFixture.h"
#include "platform/framework.h"

using namespace soundfixture;

namespace {

class SoundObjectTest : public SoundTest {
protected:
    // The 100 bytes are about 9 ms at 11025 Hz mono, enough to give each sound a real clip.
    WaveSound* Sound(const char* name, LONG key = 0, LONG priority = 0)
    {
        return MakeSound(name, 1, 11025, 8, std::string(100, char(140)), key, priority);
    }
};

// Each name is followed by a space, so an expected list ends in one too.
std::string Names(const std::vector<SoundObject*>& sounds)
{
    std::string names;
    for (SoundObject* sound : sounds) {
        CString name;
        sound->GetName(name);
        names += std::string(name) + " ";
    }
    return names;
}

} // namespace

TEST_F(SoundObjectTest, ActiveSoundsAreOrderedByPriorityAndThenByArrival)
{
    WaveSound* a = Sound("a.wav");
    WaveSound* b = Sound("b.wav");
    WaveSound* c = Sound("c.wav", 0, 5);
    WaveSound* d = Sound("d.wav");
    a->SetNameFromPath("a");
    b->SetNameFromPath("b");
    c->SetNameFromPath("c");
    // The name is what follows the last backslash, here "d".
    d->SetNameFromPath("C:\\X\\d");
    SoundGroup* group = SoundRegistry::Instance().Find(0);
    ASSERT_TRUE(group);
    // The result is the index the sound took in the active list.
    EXPECT_EQ(group->Activate(a), 0);
    EXPECT_EQ(group->Activate(b), 1);
    EXPECT_EQ(group->Activate(c), 0) << "priority 5 goes first";
    EXPECT_EQ(group->Activate(d), 3) << "a third priority 0 goes after the earlier ones";
    EXPECT_EQ(Names(group->Active()), "c a b d ");
    EXPECT_EQ(group->SoundCount(), 4);
    // Dropping the fixture's first entry takes a out of both the count and the active list.
    m_sounds.erase(m_sounds.begin());
    EXPECT_EQ(group->SoundCount(), 3) << "the count stays the number of sounds left";
    EXPECT_EQ(Names(group->Active()), "c b d ");
}

TEST_F(SoundObjectTest, ASecondGroupSwitchesEveryClipToOpenOnDemand)
{
    WaveSound* first = Sound("first.wav", 1);
    EXPECT_EQ(first->GetClip()->KeepOpen(), 1);
    WaveSound* second = Sound("second.wav", 2);
    EXPECT_EQ(first->GetClip()->KeepOpen(), 0);
    EXPECT_EQ(second->GetClip()->KeepOpen(), 0);
    WaveSound* third = Sound("third.wav", 1);
    EXPECT_EQ(third->GetClip()->KeepOpen(), 0) << "groups are never removed";
    EXPECT_EQ(SoundRegistry::Instance().Count(), 2);
    // Touching the second group's key moves it first only by priority; equal priorities stay.
    EXPECT_EQ(SoundRegistry::Instance().Touch(2), 0);
    EXPECT_EQ(SoundRegistry::Instance().First()->Key(), 1);
}

TEST_F(SoundObjectTest, TimesFormatWithTheirDigits)
{
    struct Case {
        DWORD ms;
        int digits;
        const char* text;
    };
    // 3725500 ms is 1 h, 2 min, 5 s and 500 ms. The fraction is cut to the digits asked for and
    // ends at three, so 7 digits still give "500". 999 ms without digits stays at zero seconds,
    // because nothing is rounded up.
    const Case cases[] = {
        { 3725500, 0, "01:02:05" },
        { 3725500, 2, "01:02:05.50" },
        { 3725500, 1, "01:02:05.5" },
        { 3725500, 7, "01:02:05.500" },
        { 999, 0, "00:00:00" },
    };
    for (const Case& c : cases) {
        CString text;
        SoundObject::FormatTime(c.ms, text, c.digits);
        EXPECT_STREQ(text, c.text) << c.ms << " " << c.digits;
    }
    SoundObject sound;
    sound.SetNameFromPath("NOBACKSLASH.WAV");
    CString name;
    sound.GetName(name);
    EXPECT_STREQ(name, "NOBACKSLASH.WAV");
}

TEST_F(SoundObjectTest, StoredSoundsLoadBackAndAClipStoredOnceBecomesTwoClips)
{
    WaveSound* sound = Sound("stored.wav", 7, 3);
    sound->SetLevels(80, 1, 60, 0);
    sound->SetTag(42);
    SoundObject::SetFormatAdaptation(1);
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ar << static_cast<const CObject*>(sound);
        // A second sound stored with the same clip: the archive writes the clip once.
        WaveSound twin;
        // The clip moves over to the twin after the first store, so the archive meets the same
        // object again.
        twin.SetClip(sound->TakeClip());
        ar << static_cast<const CObject*>(&twin);
        // The clip goes back before the twin is destroyed.
        sound->SetClip(twin.TakeClip());
        ar.Close();
    }
    memory.SeekToBegin();
    // Cleared so that the 1 expected below can only come from the archive.
    SoundObject::SetFormatAdaptation(0);
    CArchive ar(&memory, CArchive::load);
    std::unique_ptr<SoundObject> one(ReadSoundObject(ar));
    std::unique_ptr<SoundObject> two(ReadSoundObject(ar));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->GetTag(), 42);
    EXPECT_EQ(one->GetGroupKey(), 7);
    EXPECT_EQ(one->PriorityValue(), 3);
    EXPECT_EQ(one->LeftLevel(), 80);
    EXPECT_EQ(one->RightChannel(), 0);
    EXPECT_EQ(SoundObject::FormatAdaptation(), 1);
    EXPECT_EQ(one->GetState(), SoundStopped) << "loading opens the sound";
    ASSERT_TRUE(one->GetClip() && two->GetClip());
    EXPECT_NE(one->GetClip(), two->GetClip()) << "each sound deletes only its own clip";
    EXPECT_EQ(one->GetClip()->DataLength(), two->GetClip()->DataLength());
}
