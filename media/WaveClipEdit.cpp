// The edits of a WaveClip: each makes a new clip whose data live in a new store item, so that a
// stored file is never changed in place.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "media/TempStore.h"
#include "media/WaveClip.h"
#include "platform/win32.h"

namespace {

// The most output bytes made in one pass of the conversion: 3528 frames of 16-bit stereo.
constexpr DWORD ConvertBlock = 14112;

// The bytes a sample of so many bits takes (WAVE keeps samples in whole bytes).
int ContainerBytes(LONG bits)
{
    // 12 bits take 2 bytes; the result stays within 1 to 4, whatever the bit count.
    return int(std::clamp<LONG>((bits + 7) / 8, 1, 4));
}

// A sample as a signed 32-bit value, left-justified; 8-bit samples have 128 as zero.
int32_t ReadSample(const BYTE* p, int bytes)
{
    // Flipping the top bit moves the zero: 0x80 becomes 0 and 0xFF becomes 0x7F000000.
    if (bytes == 1)
        return int32_t(uint32_t(p[0] ^ 0x80) << 24);
    uint32_t v = 0;
    // The last byte lands on top, so the 16-bit bytes 34 12 (hex) give 0x12340000 and widths can
    // be exchanged without scaling.
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * (4 - bytes + i));
    return int32_t(v);
}

// Reverses `ReadSample` by keeping the top bytes; the lower bits are cut without rounding, so
// 0x12345678 is stored in 16 bits as 0x1234.
void WriteSample(BYTE* p, int bytes, int32_t value)
{
    auto v = uint32_t(value);
    if (bytes == 1) {
        p[0] = BYTE((v >> 24) ^ 0x80);
        return;
    }
    for (int i = 0; i < bytes; ++i)
        p[i] = BYTE(v >> (8 * (4 - bytes + i)));
}

LONG NearestRate(LONG rate)
{
    if (rate == 11025 || rate == 22050 || rate == 44100)
        return rate;
    // Goes up to the next supported rate and not to the closest: 8000 gives 11025 and 12000 gives
    // 22050. Only rates above 44100 come down.
    return rate < 11025 ? 11025 : rate < 22050 ? 22050 : 44100;
}

} // namespace

// Writes at the target's current position, so calls in a row append. A length of 0 succeeds
// without touching either file.
int WaveClip::CopyBytesTo(HMMIO target, DWORD offset, DWORD n)
{
    if (n == 0)
        return 1;
    if (!Seek(LONG(offset)))
        return 0;
    std::vector<char> block(std::min<DWORD>(n, 0x10000));
    for (DWORD left = n; left > 0;) {
        LONG step = LONG(std::min<DWORD>(left, DWORD(block.size())));
        if (mmioRead(m_file, block.data(), step) != step) {
            m_lastError = ClipShortRead;
            return 0;
        }
        if (mmioWrite(target, block.data(), step) != step) {
            m_lastError = ClipShortWrite;
            return 0;
        }
        left -= DWORD(step);
    }
    return 1;
}

// Needed because a copied header still has the old sizes. For a 1044-byte file with samples at 44,
// it writes 1036 at 4 and 1000 at 40. The RIFF header must be at the file's start.
void WaveClip::FixSizes(HMMIO file, DWORD dataOffset, DWORD dataBytes, DWORD fileBytes)
{
    BYTE size[4];
    auto put = [&](LONG at, DWORD value) {
        for (int i = 0; i < 4; ++i)
            size[i] = BYTE(value >> (8 * i));
        if (mmioSeek(file, at, SEEK_SET) == at)
            mmioWrite(file, reinterpret_cast<const char*>(size), 4);
    };
    if (fileBytes >= 8)
        put(4, fileBytes - 8);
    if (dataOffset >= 4)
        put(LONG(dataOffset - 4), dataBytes);
}

// Builds a new file from the bytes before the play range, the given data and the bytes after the
// range; size 0 just cuts the range out. This clip's file is only read, and the caller owns the
// returned clip.
SoundClip* WaveClip::ReplaceRange(const void* data, DWORD size)
{
    m_lastError = ClipNoError;
    // A file that was open already is left open at the end.
    const bool wasOpen = HasFile();
    if (!wasOpen && !Open())
        return nullptr;
    auto clip = std::make_unique<WaveClip>();
    DWORD item = 0;
    HMMIO target = TempStoreCreateItem(&item, m_dataEnd - m_dataStart + size);
    bool written = target != nullptr;
    if (written) {
        // The order of these three steps is the layout of the new file, and the first failure
        // stops the rest.
        written = CopyBytesTo(target, m_dataStart, m_rangeStart - m_dataStart)
            && (size == 0 || mmioWrite(target, static_cast<const char*>(data), LONG(size)) == LONG(size))
            && CopyBytesTo(target, m_rangeEnd, m_dataEnd - m_rangeEnd);
        // CopyBytesTo records its own error, while a short write of the given data does not.
        if (!written && m_lastError == ClipNoError)
            m_lastError = ClipShortWrite;
    } else {
        m_lastError = ClipCannotOpen;
    }
    // Data from 0 to 1044 with range 244 to 444 and 100 new bytes give 244 + 100 + 600 = 944, of
    // which 900 are samples.
    const DWORD total = (m_rangeStart - m_dataStart) + size + (m_dataEnd - m_rangeEnd);
    if (written)
        FixSizes(target, m_headerSize, total - m_headerSize, total);
    // Closed on both paths: the new clip opens the file by name, and a failed item is deleted
    // below.
    if (target)
        TempStoreCloseItem(target);
    if (!wasOpen && !m_keepOpen)
        Close(0);
    if (!written) {
        if (item)
            TempStoreDeleteItem(item);
        return nullptr;
    }
    char name[MAX_PATH];
    TempStoreGetItemName(item, name, MAX_PATH);
    clip->m_fileName = name;
    clip->m_storeItem = item;
    clip->m_dataStart = 0;
    clip->m_dataEnd = total;
    clip->m_headerSize = m_headerSize;
    clip->m_format = m_format;
    clip->m_format.byteLength = total - m_headerSize;
    clip->m_format.UpdateFromLength();
    clip->m_hasHeader = TRUE;
    clip->m_rangeStart = m_rangeStart - m_dataStart;
    clip->m_rangeEnd = clip->m_rangeStart + size;
    // After a plain cut the new range would be empty, so it becomes all the samples.
    if (size == 0) {
        clip->m_rangeStart = m_headerSize;
        clip->m_rangeEnd = total;
    }
    clip->m_looping = m_looping;
    clip->m_loopCount = m_loopCount;
    clip->m_keepOpen = m_keepOpen;
    clip->m_readCursor.position = clip->m_rangeStart;
    clip->m_readCursor.looping = m_looping;
    clip->m_readCursor.loopsLeft = m_loopCount;
    // The store may have moved this clip's file to another directory while an item was written, so
    // its name is asked for again.
    if (m_storeItem) {
        char own[MAX_PATH];
        if (TempStoreGetItemName(m_storeItem, own, MAX_PATH))
            m_fileName = own;
    }
    if (clip->m_keepOpen)
        clip->Open();
    return clip.release();
}

SoundClip* WaveClip::Duplicate()
{
    const DWORD start = m_rangeStart, end = m_rangeEnd;
    // An empty range at the first sample makes `ReplaceRange` remove and insert nothing, which
    // leaves a full copy. The real range is put back before the result is tested, so a failure
    // restores it too.
    m_rangeStart = m_rangeEnd = m_dataStart + m_headerSize;
    auto* copy = static_cast<WaveClip*>(ReplaceRange(nullptr, 0));
    m_rangeStart = start;
    m_rangeEnd = end;
    if (copy) {
        // The copy's data start at 0, so the range moves down by this clip's data start.
        copy->m_rangeStart = start - m_dataStart;
        copy->m_rangeEnd = end - m_dataStart;
        copy->m_readCursor.position = copy->m_rangeStart;
    }
    return copy;
}

WaveClip* WaveClip::ConvertToSupported()
{
    // Only the play range is converted, block by block: read, widen to 32 bits, match the
    // channels, change the rate, then narrow and write.
    PcmFormat target = m_format;
    if (target.bitsPerSample != 8 && target.bitsPerSample != 16)
        target.bitsPerSample = target.bitsPerSample < 8 ? 8 : 16;
    if (target.channels != 1 && target.channels != 2)
        target.channels = 2;
    target.rate = NearestRate(target.rate);
    // Sizes count whole-byte samples.
    const int inBytes = ContainerBytes(m_format.bitsPerSample),
              outBytes = ContainerBytes(target.bitsPerSample);
    // The floor of 1 keeps the divisions below from meeting a zero.
    const LONG inChannels = std::max<LONG>(m_format.channels, 1), outChannels = target.channels;
    const LONG inRate = std::max<LONG>(m_format.rate, 1), outRate = target.rate;
    const DWORD inFrame = DWORD(inBytes * inChannels), outFrame = DWORD(outBytes * outChannels);
    const DWORD dataBytes = m_rangeEnd > m_rangeStart ? m_rangeEnd - m_rangeStart : 0;
    const double ratio = double(outFrame) * outRate / (double(inFrame) * inRate);
    DWORD outputSize = DWORD(ratio * dataBytes);
    // Only whole frames count: halving the rate of 1004 bytes of 16-bit stereo gives 502, cut to
    // 500.
    outputSize -= outputSize % outFrame;

    auto clip = std::make_unique<WaveClip>();
    clip->m_looping = m_looping;
    clip->m_loopCount = m_loopCount;
    if (clip->WriteHeader(target, outputSize) != 0) {
        m_lastError = clip->LastError();
        return nullptr;
    }
    // The loop reads through ReadData, which moves the read position; the old one is put back
    // after the loop.
    const DWORD savedPosition = m_readCursor.position;
    m_readCursor.position = m_rangeStart;
    std::vector<BYTE> source, frames, output;
    for (DWORD left = outputSize; left > 0;) {
        const DWORD block = std::min(ConvertBlock, left);
        DWORD outFrames = block / outFrame;
        if (outFrames == 0)
            break;
        // The input needed for this much output: 3528 frames at 44100 from a clip at 88200 take
        // 7056. At least one frame is read, since a small remainder may round down to 0.
        DWORD inFrames = std::max<DWORD>(DWORD(uint64_t(outFrames) * DWORD(inRate) / DWORD(outRate)), 1);
        source.resize(size_t(inFrames) * inFrame);
        LONG read = ReadData(source.data(), DWORD(source.size()));
        inFrames = DWORD(std::max<LONG>(read, 0)) / inFrame;
        if (inFrames == 0)
            break;
        // Width and channels, frame by frame, into 32-bit values.
        std::vector<int32_t> wide(size_t(inFrames) * outChannels);
        for (DWORD f = 0; f < inFrames; ++f) {
            const BYTE* frame = source.data() + size_t(f) * inFrame;
            int32_t first = ReadSample(frame, inBytes);
            // Mono is doubled for a second channel. With more than two channels, those after the
            // second are ignored.
            int32_t second = inChannels > 1 ? ReadSample(frame + inBytes, inBytes) : first;
            // The sum of two 32-bit samples may not fit 32 bits, so it is made in 64.
            if (outChannels == 1)
                wide[f] = inChannels > 1 ? int32_t((int64_t(first) + second) / 2) : first;
            else {
                wide[2 * size_t(f)] = first;
                wide[2 * size_t(f) + 1] = second;
            }
        }
        // Rate: drop frames by the fractional step, or interpolate between neighbours.
        std::vector<int32_t> timed;
        if (outRate <= inRate) {
            // A step of 2 keeps frames 0, 2, 4 and so on; equal rates give a step of 1 and keep
            // each frame.
            const double step = double(inRate) / outRate;
            for (double at = 0; DWORD(at) < inFrames; at += step)
                for (LONG c = 0; c < outChannels; ++c)
                    timed.push_back(wide[size_t(DWORD(at)) * outChannels + c]);
        } else {
            // From 22050 to 44100 the step is 0.5, so each second output frame lies halfway
            // between two inputs.
            const double step = double(inRate) / outRate;
            for (double at = 0; at < inFrames; at += step) {
                DWORD i = DWORD(at);
                double t = at - i;
                for (LONG c = 0; c < outChannels; ++c) {
                    int64_t a = wide[size_t(i) * outChannels + c];
                    // The block's last frame has no right neighbour here and stands in for it.
                    int64_t b = i + 1 < inFrames ? wide[size_t(i + 1) * outChannels + c] : a;
                    timed.push_back(int32_t(a + int64_t(double(b - a) * t)));
                }
            }
        }
        // Fractional steps can yield more frames than the output has left, and the surplus is
        // dropped.
        DWORD frameCount = std::min<DWORD>(DWORD(timed.size() / outChannels), left / outFrame);
        output.assign(size_t(frameCount) * outFrame, 0);
        for (size_t i = 0; i < size_t(frameCount) * outChannels; ++i)
            WriteSample(output.data() + i * outBytes, outBytes, timed[i]);
        if (frameCount == 0 || clip->WriteAt(output.data(), LONG(output.size())) != LONG(output.size()))
            break;
        // Counts the bytes really written, so a pass that made fewer than planned is followed by
        // another.
        left -= DWORD(output.size());
    }
    m_readCursor.position = savedPosition;
    // The item number is kept across the close and put back, so the clip still refers to its item
    // when it opens the file again.
    const DWORD item = clip->m_storeItem;
    clip->Close(0);
    clip->m_storeItem = item;
    clip->m_readCursor.position = clip->m_rangeStart;
    clip->Open();
    return clip.release();
}
