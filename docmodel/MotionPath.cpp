/*
 * Turns sparse animation keys into one value per frame for a position channel and a scale channel.
 * A channel keeps its keys sorted by time with the values in a parallel vector, and an edit to
 * them sets the dirty flag instead of touching the frame table. The next lookup by frame or time
 * goes through Rebuild, which expands the keys by linear interpolation, and ValueAtFrame then
 * reads the table. FindKey and KeysInForce read the keys directly, so they need no rebuild.
 * Archives carry the keys but not the table, which is derived again after loading.
 */
#include "docmodel/MotionPath.h"

#include <algorithm>

#include "modelcore/ModelArithmetic.h"
#include "modelcore/ModelUnits.h"

IMPLEMENT_SERIAL(MotionPath, SimpleBehaviour, 1)

namespace {

constexpr POINT DefaultPosition = { 0, 0 };
constexpr POINT DefaultScale = { ModelUnitScale, ModelUnitScale };

BOOL IsZeroTime(const TimeValue& time)
{
    return time.GetHours() == 0 && time.GetMinutes() == 0 && time.GetSeconds() == 0
        && time.GetFraction() == 0.0;
}

// The key there, else the one before the first later key, else the last.
int IndexInForce(const std::vector<std::unique_ptr<TimeValue>>& keys, const TimeValue& time)
{
    // An exact match is sought first, so the second pass only has to place a time that lies
    // between keys or outside them. With keys at 0, 2 and 5 seconds, a time of 3 seconds stops at
    // index 2 and answers 1, and 7 seconds answers 2. An empty list gives -1, which callers must
    // rule out.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i]->IsSameAs(time))
            return int(i);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        if (*keys[i] > time)
            return i == 0 ? 0 : int(i) - 1;
    }
    return int(keys.size()) - 1;
}

LONG Interpolate(LONG from, LONG to, double share)
{
    // The difference is taken in 64 bits because two LONG values can lie further apart than a LONG
    // can hold. From 100 to 200 at share 0.25 the result is 125.
    return WrapAdd(from, TruncToLong(double(static_cast<long long>(to) - from) * share));
}

} // namespace

MotionPath::MotionPath() = default;

MotionPath::~MotionPath() = default;

MotionPath::KeyChannel& MotionPath::ChannelOf(int channel)
{
    return channel == PositionChannel ? m_position : m_scale;
}

const MotionPath::KeyChannel& MotionPath::ChannelOf(int channel) const
{
    return channel == PositionChannel ? m_position : m_scale;
}

int MotionPath::SetPositionKey(const TimeValue& time, POINT value)
{
    return SetKey(m_position, time, value, DefaultPosition);
}

int MotionPath::SetScaleKey(const TimeValue& time, POINT value)
{
    return SetKey(m_scale, time, value, DefaultScale);
}

// Keeps the keys in ascending time order, which IndexInForce and BuildTable rely on, and gives
// each key its value at the same index of the other vector.
int MotionPath::SetKey(KeyChannel& channel, const TimeValue& time, POINT value, POINT defaultValue)
{
    if (channel.inUse == 0)
        channel.inUse = 1;
    // Without this key the motion would have no defined beginning. Setting (50, 0) at 2 seconds in
    // an empty position channel leaves (0, 0) at zero and (50, 0) at 2 seconds, and the answer is
    // index 1.
    if (!IsZeroTime(time) && channel.keys.empty()) {
        channel.keys.push_back(std::make_unique<TimeValue>());
        channel.values.push_back(defaultValue);
    }
    size_t index = 0;
    for (; index < channel.keys.size(); ++index) {
        if (channel.keys[index]->IsSameAs(time)) {
            channel.values[index] = value;
            channel.lastSet = LONG(index);
            channel.dirty = 1;
            return int(index);
        }
        // The first later key marks the insertion point; when there is none, index ends at the
        // size and the key is appended.
        if (*channel.keys[index] > time)
            break;
    }
    channel.keys.insert(channel.keys.begin() + long(index), std::make_unique<TimeValue>(time));
    channel.values.insert(channel.values.begin() + long(index), value);
    channel.lastSet = LONG(index);
    channel.dirty = 1;
    return int(index);
}

void MotionPath::SetPositionValue(int index, POINT value)
{
    // An index that names no key is ignored, so the caller gets no sign that nothing changed.
    if (index < 0 || size_t(index) >= m_position.values.size())
        return;
    m_position.values[size_t(index)] = value;
    m_position.dirty = 1;
}

void MotionPath::SetScaleValue(int index, POINT value)
{
    if (index < 0 || size_t(index) >= m_scale.values.size())
        return;
    m_scale.values[size_t(index)] = value;
    m_scale.dirty = 1;
}

int MotionPath::FindKey(const TimeValue& time, int channel) const
{
    const KeyChannel& keys = ChannelOf(channel);
    for (size_t i = 0; i < keys.keys.size(); ++i) {
        if (keys.keys[i]->IsSameAs(time))
            return int(i);
    }
    return -1;
}

BOOL MotionPath::DeleteKey(int index, int channel)
{
    KeyChannel& keys = ChannelOf(channel);
    // The -1 that FindKey answers for a missing key is caught here, so its result can be passed in
    // unchecked.
    if (index < 0 || size_t(index) >= keys.keys.size())
        return FALSE;
    keys.keys.erase(keys.keys.begin() + index);
    keys.values.erase(keys.values.begin() + index);
    keys.dirty = 1;
    return TRUE;
}

void MotionPath::ClearKeys()
{
    ClearKeys(PositionChannel);
    ClearKeys(ScaleChannel);
}

void MotionPath::ClearKeys(int channel)
{
    // The old table survives until the next Rebuild, so FrameCount still answers the former length
    // right after clearing.
    KeyChannel& keys = ChannelOf(channel);
    keys.keys.clear();
    keys.values.clear();
    keys.dirty = 1;
}

int MotionPath::KeyCount(int channel) const
{
    return int(ChannelOf(channel).keys.size());
}

// The index is not checked: it must lie between 0 and KeyCount - 1. The reference is good only
// until that key is deleted or the channel is cleared.
const TimeValue& MotionPath::KeyTime(int index, int channel) const
{
    return *ChannelOf(channel).keys[size_t(index)];
}

POINT MotionPath::KeyValue(int index, int channel) const
{
    return ChannelOf(channel).values[size_t(index)];
}

int MotionPath::FrameCount(int channel) const
{
    return int(ChannelOf(channel).table.size());
}

void MotionPath::KeysInForce(const TimeValue& time, TimeValue* keyTime, POINT* position, POINT* scale) const
{
    *position = DefaultPosition;
    *scale = DefaultScale;
    // Scale is visited last so that its key time overwrites the one from the position channel.
    // When both channels are empty, keyTime is left as the caller had it.
    for (const KeyChannel* channel : { &m_position, &m_scale }) {
        if (channel->keys.empty())
            continue;
        int index = IndexInForce(channel->keys, time);
        *(channel == &m_position ? position : scale) = channel->values[size_t(index)];
        if (keyTime)
            *keyTime = *channel->keys[size_t(index)];
    }
}

POINT MotionPath::PositionAtFrame(LONG frame)
{
    Rebuild(PositionChannel);
    return ValueAtFrame(m_position, frame, DefaultPosition);
}

POINT MotionPath::ScaleAtFrame(LONG frame)
{
    Rebuild(ScaleChannel);
    return ValueAtFrame(m_scale, frame, DefaultScale);
}

// Expects an up-to-date table, so callers run Rebuild first. With 11 entries, frame 15 reads entry
// 10 and frame -3 reads entry 0.
POINT MotionPath::ValueAtFrame(KeyChannel& channel, LONG frame, POINT defaultValue)
{
    if (channel.table.empty())
        return defaultValue;
    LONG last = LONG(channel.table.size()) - 1;
    channel.lookupIndex = std::clamp<LONG>(frame, 0, last);
    return channel.table[size_t(channel.lookupIndex)];
}

POINT MotionPath::PositionAt(const TimeValue* time)
{
    return PositionAtFrame(time ? time->GetFrames() : 0);
}

POINT MotionPath::ScaleAt(const TimeValue* time)
{
    return ScaleAtFrame(time ? time->GetFrames() : 0);
}

void MotionPath::ApplyToRect(const TimeValue* time, RECT* rect)
{
    POINT position = PositionAt(time);
    POINT scale = ScaleAt(time);
    double width = double(static_cast<long long>(rect->right) - rect->left);
    double height = double(static_cast<long long>(rect->bottom) - rect->top);
    // Right and bottom are worked out from the old left and top, so those two must be moved last.
    // For left 100, right 300, position 50 and scale 5000000, right becomes 100 + 50 + 100 = 250
    // and left becomes 150.
    rect->right = WrapAdd(WrapAdd(rect->left, position.x), TruncToLong(width * scale.x / ModelUnitScale));
    rect->bottom = WrapAdd(WrapAdd(rect->top, position.y), TruncToLong(height * scale.y / ModelUnitScale));
    rect->left = WrapAdd(rect->left, position.x);
    rect->top = WrapAdd(rect->top, position.y);
}

void MotionPath::Rebuild(int channel)
{
    KeyChannel& keys = ChannelOf(channel);
    if (!keys.dirty)
        return;
    // Only the position channel can get a leading fill, and only when the path has a start time to
    // measure from.
    BuildTable(keys, channel == PositionChannel && GetStart());
    keys.dirty = 0;
}

void MotionPath::BuildTable(KeyChannel& channel, BOOL leadingFill)
{
    std::vector<POINT>& table = channel.table;
    table.clear();
    // Answers false once the table is full, which bounds the memory that keys lying far apart can
    // claim.
    auto append = [&table](POINT value) {
        if (table.size() >= size_t(MaxFrameTableLength))
            return false;
        table.push_back(value);
        return true;
    };
    const auto& keys = channel.keys;
    const auto& values = channel.values;
    if (keys.empty())
        return;
    // One entry is enough for a single key, because ValueAtFrame clamps every frame onto it.
    if (keys.size() == 1) {
        append(values[0]);
        return;
    }
    if (leadingFill) {
        LONG fill = TimeValue::Subtract(*keys[0], *GetStart()).GetFrames();
        for (LONG j = 0; j < fill && append(values[0]); ++j) { }
    }
    // Each segment writes its first key's frame but stops short of the next key, so no key is
    // entered twice and the last one is appended after the loop. Two keys 4 frames apart with x
    // going from 0 to 100 give 0, 25, 50, 75 and then 100. A distance of 0 skips the loop, and
    // with it the division.
    for (size_t i = 1; i < keys.size(); ++i) {
        LONG distance = TimeValue::FrameDistance(*keys[i - 1], *keys[i]);
        POINT from = values[i - 1];
        POINT to = values[i];
        for (LONG j = 0; j < distance; ++j) {
            double share = double(j) / double(distance);
            if (!append({ Interpolate(from.x, to.x, share), Interpolate(from.y, to.y, share) }))
                return;
        }
    }
    append(values.back());
}

void MotionPath::Assign(const MotionPath& other)
{
    if (&other == this)
        return;
    ClearKeys();
    for (int channel : { PositionChannel, ScaleChannel }) {
        KeyChannel& to = ChannelOf(channel);
        const KeyChannel& from = other.ChannelOf(channel);
        to.inUse = from.inUse;
        to.table = from.table;
        to.lookupIndex = from.lookupIndex;
        for (const auto& key : from.keys)
            to.keys.push_back(std::make_unique<TimeValue>(*key));
        to.values = from.values;
        to.lastSet = from.lastSet;
        // The copied table still has to be rebuilt, since its leading fill depends on this path's
        // own start time.
        to.dirty = 1;
    }
    std::copy(std::begin(other.m_reserved), std::end(other.m_reserved), std::begin(m_reserved));
}

// The field order is the stored format: the scale fields come before the position fields, and the
// position channel's lastSet follows the reserved words. Both branches must change together.
void MotionPath::Serialize(CArchive& ar)
{
    TimedBehaviour::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_scale.inUse << m_scale.dirty << m_scale.lookupIndex << m_scale.lastSet;
        ar << m_position.inUse << m_position.dirty << m_position.lookupIndex;
        ar << m_reserved[0] << m_reserved[1] << m_reserved[2] << m_position.lastSet;
        SerializeKeys(ar, m_scale);
        SerializeKeys(ar, m_position);
    } else {
        ar >> m_scale.inUse >> m_scale.dirty >> m_scale.lookupIndex >> m_scale.lastSet;
        ar >> m_position.inUse >> m_position.dirty >> m_position.lookupIndex;
        ar >> m_reserved[0] >> m_reserved[1] >> m_reserved[2] >> m_position.lastSet;
        // Besides emptying the lists that LoadKeys appends to, this marks both channels dirty
        // whatever flags were read, because no table is stored.
        ClearKeys();
        LoadKeys(ar, m_scale);
        m_position.dirty = 1;
        LoadKeys(ar, m_position);
        m_scale.dirty = 1;
    }
    Rebuild(PositionChannel);
}

void MotionPath::SerializeKeys(CArchive& ar, KeyChannel& channel)
{
    // The key count uses the archive's own count form while the value count is a plain LONG, and
    // LoadKeys has to read each in the same form.
    ar.WriteCount(channel.keys.size());
    for (const auto& key : channel.keys)
        ar.WriteObject(key.get());
    ar << LONG(channel.values.size());
    for (const POINT& value : channel.values)
        ar << value.x << value.y;
}

void MotionPath::LoadKeys(CArchive& ar, KeyChannel& channel)
{
    for (DWORD_PTR count = ar.ReadCount(); count > 0; --count) {
        TimeValue* key = TimeValue::ReadOwned(ar);
        if (!key)
            AfxThrowArchiveException(CArchiveException::badIndex);
        channel.keys.emplace_back(key);
    }
    LONG valueCount = 0;
    ar >> valueCount;
    // The values run parallel to the keys.
    if (valueCount < 0 || size_t(valueCount) != channel.keys.size())
        AfxThrowArchiveException(CArchiveException::generic);
    for (LONG i = 0; i < valueCount; ++i) {
        POINT value = {};
        ar >> value.x >> value.y;
        channel.values.push_back(value);
    }
}
