// Builds a show document from a readable description and writes it through the document's own
// storing code. One command per line; '#' starts a comment; a name is one word or "quoted".
//
//   kind N                       the kind flag of the stored show (1 unless given)
//   stage W H                    the stage size in model lengths (254000 per inch)
//   settings KEY VALUE ...       play settings: autoadvance, loop, cursor, penwidth, pencolor,
//                                embedfonts, embedmedia
//   font NAME PATH               a PFR font carried in the show (PATH relative to the description)
//   scene NAME                   a new last scene (a page of the stage's size); the items that
//                                follow go into it
//   show                         the items that follow go into the show group
//   group NAME                   a group in the current container; items go into it until "end";
//                                without "bounds" it takes the union of its children's bounds
//   end
//   times START END              start and end frame of the last scene, group or image
//   bounds LEFT TOP RIGHT BOTTOM bounds of the last scene, group or item (y grows upward)
//   disabled                     the last scene, group or item is disabled
//   picture W H white|black      a W x H pixel picture as the cached picture of the last scene or
//                                group (kept in an image stream)
//   image NAME W H 0xRRGGBB      a graphic item in the current container showing a W x H pixel
//                                picture of one colour (kept in an image stream); "bounds" places it
//   background W H 0xRRGGBB      the current scene's background: such a picture over the stage
//   shape LEFT TOP RIGHT BOTTOM VALUE   a rectangle shape in the document's first object array
//   sound NAME PATH              a sound item in the current container playing a WAVE file (PATH
//                                relative to the description); "times" sets when it plays
//   tone NAME SECONDS HZ ...     a sound item playing a chord of sine tones made by the builder
//                                (16-bit stereo, 22050 Hz)
#pragma once

#include <istream>
#include <string>

class TimelineDocument;

namespace mkshow {

// Fills the empty document from the description; throws std::runtime_error naming the line of a
// mistake. baseDirectory resolves relative font paths.
void BuildShow(std::istream& in, const std::string& baseDirectory, TimelineDocument& document);

// Builds the show and saves it as path; throws std::runtime_error when either fails.
void WriteShow(std::istream& in, const std::string& baseDirectory, const std::string& path);

} // namespace mkshow
