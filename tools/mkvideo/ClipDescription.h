// A test clip as its text description gives it: one command per line, '#' starts a comment.
//   size W H          picture size in pixels (even numbers; no size: sound alone)
//   rate FPS          frames per second
//   frames N          number of frames (or, for sound alone, "seconds S")
//   tone HZ RATE      a sine tone of HZ at RATE samples per second, mono, 16 bits
#pragma once

#include <optional>
#include <string>

struct ClipDescription {
    int width = 0;
    int height = 0;
    int rate = 25;
    int frames = 0;
    double seconds = 0;
    double toneHz = 0;
    int sampleRate = 0;

    bool HasVideo() const { return width > 0 && height > 0; }
    bool HasSound() const { return sampleRate > 0; }
    // Seconds of sound: the frames' duration, or the seconds given for sound alone.
    double SoundSeconds() const { return HasVideo() ? double(frames) / rate : seconds; }
};

// The description in a file; nullopt after printing the line that is wrong.
std::optional<ClipDescription> ReadClipDescription(const std::string& path);
