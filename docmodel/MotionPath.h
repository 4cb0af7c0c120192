// The key-framed animation data of one animated item: a position channel (an offset added to the
// item's placement) and a scale channel (factors with 10000000 for 1.0), each a list of keys at
// times measured from the owning behaviour's start, expanded lazily into one entry per frame.
#pragma once

#include <memory>
#include <vector>

#include "docmodel/SimpleBehaviour.h"

class MotionPath : public SimpleBehaviour {
    DECLARE_SERIAL(MotionPath)
public:
    static constexpr int PositionChannel = 0;
    static constexpr int ScaleChannel = 1;

    MotionPath();
    ~MotionPath() override;
    MotionPath(const MotionPath&) = delete;
    MotionPath& operator=(const MotionPath&) = delete;

    // Sets the key at that time or inserts one; a first key after 0:00:00 also gets a key with the
    // channel default at 0:00:00. Answers the key's index.
    int SetPositionKey(const TimeValue& time, POINT value);
    int SetScaleKey(const TimeValue& time, POINT value);
    // Replace the value of an existing key.
    void SetPositionValue(int index, POINT value);
    void SetScaleValue(int index, POINT value);
    // The key whose time equals the given time exactly, or -1.
    int FindKey(const TimeValue& time, int channel) const;
    // Answers 0 for an index that names no key.
    BOOL DeleteKey(int index, int channel);
    void ClearKeys();
    void ClearKeys(int channel);

    int KeyCount(int channel) const;
    const TimeValue& KeyTime(int index, int channel) const;
    POINT KeyValue(int index, int channel) const;
    // The current table size, without rebuilding.
    int FrameCount(int channel) const;
    // The position and scale keys in force at the time (the key there, else the one before it);
    // keyTime gets the scale key's time when the scale channel has keys, else the position key's.
    void KeysInForce(const TimeValue& time, TimeValue* keyTime, POINT* position, POINT* scale) const;

    // Frames at or past the end of the table read its last entry; an empty channel its default.
    POINT PositionAtFrame(LONG frame);
    POINT ScaleAtFrame(LONG frame);
    // A null time reads frame 0.
    POINT PositionAt(const TimeValue* time);
    POINT ScaleAt(const TimeValue* time);
    // Moves the rectangle by the position and sizes it by the scale about its left-top corner.
    void ApplyToRect(const TimeValue* time, RECT* rect);
    // Rebuilds the channel's table when it is dirty.
    void Rebuild(int channel);
    // A deep copy of other's channels; start and end stay this path's.
    void Assign(const MotionPath& other);

    void Serialize(CArchive& ar) override;

private:
    struct KeyChannel {
        LONG inUse = 1;
        LONG dirty = 0;
        std::vector<POINT> table;
        LONG lookupIndex = 0;
        std::vector<std::unique_ptr<TimeValue>> keys;
        std::vector<POINT> values;
        LONG lastSet = -1;
    };

    KeyChannel& ChannelOf(int channel);
    const KeyChannel& ChannelOf(int channel) const;
    static int SetKey(KeyChannel& channel, const TimeValue& time, POINT value, POINT defaultValue);
    static POINT ValueAtFrame(KeyChannel& channel, LONG frame, POINT defaultValue);
    void BuildTable(KeyChannel& channel, BOOL leadingFill);
    void SerializeKeys(CArchive& ar, KeyChannel& channel);
    void LoadKeys(CArchive& ar, KeyChannel& channel);

    KeyChannel m_scale;
    KeyChannel m_position;
    // Copied and stored; no other use.
    LONG m_reserved[3] = { 1, 0, 0 };
};
