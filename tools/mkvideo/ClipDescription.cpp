/*
 * Reads a clip's text description into a ClipDescription, one command per line. Each line loses
 * its comment, then its first word picks the fields to fill and the limits to check. Commands may
 * come in any order and a repeated one replaces the earlier values, because what a whole clip
 * needs is checked after the last line.
 */
#include "tools/mkvideo/ClipDescription.h"

#include <cstdio>
#include <fstream>
#include <sstream>

std::optional<ClipDescription> ReadClipDescription(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "mkvideo: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    ClipDescription clip;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::string command;
        if (!(words >> command))
            continue;
        bool ok = false;
        // Sizes must be even because the encoder's 4:2:0 pictures halve the colour planes both
        // ways.
        if (command == "size")
            ok = bool(words >> clip.width >> clip.height) && clip.width > 0 && clip.height > 0
                && clip.width % 2 == 0 && clip.height % 2 == 0 && clip.width <= 4096 && clip.height <= 4096;
        else if (command == "rate")
            ok = bool(words >> clip.rate) && clip.rate > 0 && clip.rate <= 120;
        else if (command == "frames")
            ok = bool(words >> clip.frames) && clip.frames > 0;
        else if (command == "seconds")
            ok = bool(words >> clip.seconds) && clip.seconds > 0;
        else if (command == "tone")
            ok = bool(words >> clip.toneHz >> clip.sampleRate) && clip.toneHz > 0 && clip.sampleRate >= 8000
                && clip.sampleRate <= 48000;
        std::string extra;
        // An unknown command leaves ok false and is refused like a bad value or a surplus word.
        if (!ok || (words >> extra)) {
            std::fprintf(stderr, "%s:%d: cannot read \"%s\"\n", path.c_str(), number, line.c_str());
            return std::nullopt;
        }
    }
    // With a picture, "seconds" is not needed, as the frames set the duration.
    if (clip.HasVideo() ? clip.frames == 0 : !(clip.HasSound() && clip.seconds > 0)) {
        std::fprintf(stderr, "%s: a clip needs a size and frames, or a tone and seconds\n", path.c_str());
        return std::nullopt;
    }
    return clip;
}
