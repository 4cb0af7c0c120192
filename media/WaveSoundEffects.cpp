// Sample effects of a WaveSound: the play range rendered into the raw block, changed there and
// put back as an edit (a new clip). They work on mono sounds of 8 or 16 bits.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "media/SoundGroup.h"
#include "media/WaveClip.h"
#include "media/WaveSound.h"
#include "platform/win32.h"

namespace {

constexpr char BitsFormat[] = "%d bit";
constexpr char MonoText[] = " mono";
constexpr char StereoText[] = " stereo";
constexpr char RateFormat[] = ", %d kHz";

// One observer serves all sounds and is not owned here, so it has to be cleared before it is
// destroyed.
WaveSound::EditObserver* g_editObserver = nullptr;

// The cast to 16 bits restores the sign: bytes 00 80 make 0x8000, which reads as -32768.
int16_t Sample16(const BYTE* raw, DWORD i)
{
    return int16_t(raw[2 * i] | raw[2 * i + 1] << 8);
}

void SetSample16(BYTE* raw, DWORD i, int value)
{
    // Clamping comes before narrowing, so 40000 is stored as 32767 and does not wrap to a negative
    // value.
    auto v = uint16_t(int16_t(std::clamp(value, -32768, 32767)));
    raw[2 * i] = BYTE(v);
    raw[2 * i + 1] = BYTE(v >> 8);
}

// s scaled by level percent, clamped, for either width.
void ScaleSample(BYTE* raw, DWORD i, bool wide, LONG level)
{
    // An 8-bit sample is scaled about its midpoint: 228 at 50 percent gives 100 * 50 / 100 + 128 =
    // 178. The 64-bit product keeps a large level from overflowing.
    if (wide)
        SetSample16(raw, i, int(LONGLONG(level) * Sample16(raw, i) / 100));
    else
        raw[i] = BYTE(std::clamp<LONGLONG>(LONGLONG(level) * (int(raw[i]) - 128) / 100, -128, 127) + 128);
}

} // namespace

void WaveSound::SetEditObserver(EditObserver* observer)
{
    g_editObserver = observer;
}

DWORD WaveSound::RenderRaw()
{
    SoundClip* clip = m_pClip.get();
    if (!clip)
        return 0;
    // The position is saved because the read below moves it. SetPosition is given offsets from the
    // range start, so restoring subtracts start: a range from 1000 and a position of 1500 give
    // 500.
    const DWORD start = clip->RangeStart(), end = clip->RangeEnd(), position = clip->ReadPosition();
    const PcmFormat format = ClipFormat();
    clip->SetPosition(0);
    DWORD length = end - start;
    if (!AllocateRaw(length))
        return 0;
    // The identity routing of the sound's own channels, so that a stereo range keeps both.
    const LevelPair left { 100, 1 }, right { 100, format.channels == 2 ? 2 : 1 };
    ReadConverted(m_pRaw, length, &format, &left, &right);
    clip->SetPosition(position > start ? position - start : 0);
    // The read may produce fewer bytes than the range holds; this size bounds what the effects
    // change and put back.
    m_nRawSize = length;
    return m_nRawSize;
}

BOOL WaveSound::UndoNotify()
{
    // The observer is told after the undo has run, whatever Undo answers.
    BOOL done = Undo();
    if (g_editObserver)
        g_editObserver->OnSoundEdit(this, EditNotice);
    return done;
}

BOOL WaveSound::ReplaceRangeNotify(const void* data, DWORD size)
{
    BOOL done = ReplaceRange(data, size);
    if (g_editObserver)
        g_editObserver->OnSoundEdit(this, EditNotice);
    return done;
}

// First step of each effect. A nonzero answer is the offending value itself, such as 24 for 24-bit
// or 2 for stereo, and comes before anything is rendered. Otherwise samples is the rendered size
// over the sample width: 1000 bytes at 16 bits give 500.
LONG WaveSound::PrepareEffect(DWORD& samples)
{
    const PcmFormat format = ClipFormat();
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        return format.bitsPerSample;
    if (format.channels != 1)
        return format.channels;
    samples = RenderRaw() / DWORD(format.bitsPerSample / 8);
    return 0;
}

LONG WaveSound::FinishEffect()
{
    ReplaceRangeNotify(m_pRaw, m_nRawSize);
    return 0;
}

LONG WaveSound::Silence()
{
    DWORD n = 0;
    if (LONG unsupported = PrepareEffect(n))
        return unsupported;
    if (n == 0)
        return 0;
    std::fill(m_pRaw, m_pRaw + m_nRawSize, ClipFormat().bitsPerSample == 8 ? BYTE(128) : BYTE(0));
    return FinishEffect();
}

LONG WaveSound::ScaleVolume(LONG percent)
{
    DWORD n = 0;
    if (LONG unsupported = PrepareEffect(n))
        return unsupported;
    if (n == 0)
        return 0;
    const bool wide = ClipFormat().bitsPerSample == 16;
    for (DWORD i = 0; i < n; ++i)
        ScaleSample(m_pRaw, i, wide, percent);
    return FinishEffect();
}

LONG WaveSound::Reverse()
{
    DWORD n = 0;
    if (LONG unsupported = PrepareEffect(n))
        return unsupported;
    if (n == 0)
        return 0;
    if (ClipFormat().bitsPerSample == 8) {
        std::reverse(m_pRaw, m_pRaw + n);
    } else {
        // Both bytes of a sample move together, so its byte order survives. Of 5 samples, 0 swaps
        // with 4 and 1 with 3, while 2 stays.
        for (DWORD i = 0; i < n / 2; ++i) {
            std::swap(m_pRaw[2 * i], m_pRaw[2 * (n - 1 - i)]);
            std::swap(m_pRaw[2 * i + 1], m_pRaw[2 * (n - 1 - i) + 1]);
        }
    }
    return FinishEffect();
}

LONG WaveSound::Echo(DWORD delayMs)
{
    DWORD n = 0;
    if (LONG unsupported = PrepareEffect(n))
        return unsupported;
    // The delay counts samples of the sound's own rate.
    const DWORD d = DWORD(uint64_t(delayMs) * DWORD(ClipFormat().rate) / 1000);
    // At 22050 Hz a delay of 500 ms gives d = 11025. A range no longer than d has no sample to
    // echo onto and gets no edit.
    if (n == 0 || n <= d)
        return 0;
    if (ClipFormat().bitsPerSample == 8) {
        // Working forward in place, each step reads samples that already carry an echo, so echoes
        // repeat at half strength: 192 followed by silence gives 160 after d samples and 144 after
        // 2 * d. The length stays the same, so echoes past the end are dropped.
        for (DWORD i = d; i < n; ++i)
            m_pRaw[i] = BYTE(std::clamp((int(m_pRaw[i - d]) - 128) / 2 + int(m_pRaw[i]), 0, 255));
    } else {
        for (DWORD i = d; i < n; ++i)
            SetSample16(m_pRaw, i, Sample16(m_pRaw, i - d) / 2 + Sample16(m_pRaw, i));
    }
    return FinishEffect();
}

LONG WaveSound::Fade(LONG startPercent, LONG endPercent)
{
    DWORD n = 0;
    if (LONG unsupported = PrepareEffect(n))
        return unsupported;
    if (n == 0)
        return 0;
    const bool rising = endPercent > startPercent;
    // The extra 1 gives the end level its own share of samples: from 0 to 100 over 202 samples the
    // step is 0.5, and the last level is floor(100.5) = 100. Equal ends give a step of -1 / n,
    // which ceil rounds back to the start level throughout.
    const double step = (rising ? endPercent - startPercent + 1.0 : endPercent - startPercent - 1.0) / n;
    const bool wide = ClipFormat().bitsPerSample == 16;
    for (DWORD k = 0; k < n; ++k) {
        const double sum = startPercent + k * step;
        ScaleSample(m_pRaw, k, wide, LONG(rising ? std::floor(sum) : std::ceil(sum)));
    }
    return FinishEffect();
}

void WaveSound::FormatText(CString& text)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, BitsFormat, int(GetBits()));
    text = buffer;
    text += GetChannels() == 1 ? MonoText : StereoText;
    // The division drops the fraction, so 22050 Hz reads as 22 kHz.
    std::snprintf(buffer, sizeof buffer, RateFormat, int(GetRate() / 1000));
    text += buffer;
}

LONG WaveSound::GetBits()
{
    TouchGroup();
    return ClipFormat().bitsPerSample;
}

LONG WaveSound::GetChannels()
{
    TouchGroup();
    return ClipFormat().channels;
}

LONG WaveSound::GetRate()
{
    TouchGroup();
    return ClipFormat().rate;
}
