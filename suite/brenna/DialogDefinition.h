// A dialog definition as the script language writes it: a "Begin Dialog" line, one line per item
// (keyword, then comma-separated arguments: the position and size in dialog units, then the title
// and a field) and an "End Dialog" line. Read from text, changed item by item, and written back:
// lines that were not changed come back as they were, changed ones with their arguments rewritten.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brenna {

struct DialogItem {
    std::string keyword; // as written, e.g. "OKButton"
    int x = 0, y = 0, width = 0, height = 0;
    bool hasTitle = false;
    std::string title; // without its quotes
    size_t line = 0; // index into the definition's lines
};

class DialogDefinition {
public:
    // The definition in the text, or none when it holds no "Begin Dialog" line. Lines end with
    // CR LF or LF; an item whose position or size is not a plain number is kept but not shown.
    static std::optional<DialogDefinition> Parse(const std::string& text);
    // The definition a new dialog starts with.
    static DialogDefinition NewDialog();

    // Lines joined and ended by CR LF.
    std::string Text() const;

    int width = 0, height = 0;
    std::string title;
    std::vector<DialogItem> items;

    void Move(size_t item, int x, int y);
    void Resize(size_t item, int newWidth, int newHeight);
    void SetTitle(size_t item, const std::string& newTitle);

private:
    void Rewrite(size_t item);

    std::vector<std::string> m_lines;
    // Each item line's leading text up to its first argument, and its arguments as written.
    std::vector<std::string> m_heads;
    std::vector<std::vector<std::string>> m_arguments;
};

} // namespace brenna
