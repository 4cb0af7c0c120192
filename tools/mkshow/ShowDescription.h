// Builds a show document from a readable description (the language is described with an example
// of each command in tools/mkshow/README.md) and writes it through the document's own storing code.
#pragma once

#include <istream>
#include <string>
#include <vector>

class TimelineDocument;

namespace mkshow {

// Fills the empty document from the description; throws std::runtime_error naming the line of a
// mistake. Relative file names (fonts, PNG pictures) are looked for in the search directories in
// order; the second form searches one directory.
void BuildShow(
    std::istream& in, const std::vector<std::string>& searchDirectories, TimelineDocument& document);
void BuildShow(std::istream& in, const std::string& baseDirectory, TimelineDocument& document);

// Builds the show and saves it as path; throws std::runtime_error when either fails.
void WriteShow(std::istream& in, const std::vector<std::string>& searchDirectories, const std::string& path);
void WriteShow(std::istream& in, const std::string& baseDirectory, const std::string& path);

} // namespace mkshow
