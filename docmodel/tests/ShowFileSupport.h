// Show files for the document's tests: a small model built from a show description, temporary
// paths, and the streams of a stored file read back raw.
#pragma once

#include <string>
#include <vector>

#include "docmodel/TimelineDocument.h"
#include "modelcore/Ref.h"

class RootGroup;

namespace show_test {

using Bytes = std::vector<BYTE>;

// A path in the temporary directory, removed with the object.
class TempShowPath {
public:
    explicit TempShowPath(const char* stem);
    ~TempShowPath();
    TempShowPath(const TempShowPath&) = delete;
    TempShowPath& operator=(const TempShowPath&) = delete;
    const char* c_str() const { return m_path.c_str(); }

private:
    std::string m_path;
};

// A root group with a scene group of the named scenes, a show group and three work groups, all
// children of the root.
Ref<RootGroup> NewShowRoot(const std::vector<const char*>& sceneNames);
// Fills the document with such a root, looping play settings and a stage of the given size.
void FillShow(TimelineDocument& document, const std::vector<const char*>& sceneNames, LONG width = 8000,
    LONG height = 6000);

// The bytes of a stream of the compound file; empty when it cannot be read.
Bytes ReadStream(const char* path, const char* streamName);
// The names of the root storage's elements.
std::vector<std::string> StreamNames(const char* path);
// A compound file holding the given streams.
void WriteCompoundFile(const char* path, const std::vector<std::pair<const char*, Bytes>>& streams);

} // namespace show_test
