/*
 * Turns the text of a dialog definition into items that can be changed, and the changes back into
 * text. Parse splits the text into lines and keeps, under the same line index, the head and the
 * arguments of an item it can place; the item's line field leads back to them. Move, Resize and
 * SetTitle change the item's fields and then call Rewrite, which rebuilds that one line. Text
 * joins the stored lines, so a field set directly on an item does not show in the output until
 * Rewrite runs for it.
 */
#include "suite/brenna/DialogDefinition.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace brenna {

namespace {

    // The result has the length of the input, so Parse can use a position found in the upper-case
    // copy on the line itself. The cast is needed because toupper is undefined for negative char
    // values.
    std::string Upper(std::string text)
    {
        for (char& c : text)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

    std::string Trim(const std::string& text)
    {
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos)
            return "";
        size_t last = text.find_last_not_of(" \t");
        return text.substr(first, last - first + 1);
    }

    // Arguments split at commas outside double quotes, each trimmed.
    std::vector<std::string> SplitArguments(const std::string& text)
    {
        std::vector<std::string> parts;
        std::string part;
        bool quoted = false;
        for (char c : text) {
            // The quotes stay in the piece, so Quoted can later tell a title from a field: "Big,
            // red", .Size gives two arguments, the first still in its quotes.
            if (c == '"')
                quoted = !quoted;
            if (c == ',' && !quoted) {
                parts.push_back(Trim(part));
                part.clear();
            } else {
                part += c;
            }
        }
        // Blank text gives no arguments at all, while a comma at the end gives an empty last one.
        if (!Trim(part).empty() || !parts.empty())
            parts.push_back(Trim(part));
        return parts;
    }

    bool PlainNumber(const std::string& text, int& value)
    {
        // Nine digits at most keep the value within an int, so atoi cannot overflow. A sign is no
        // digit, so negative numbers are refused too.
        if (text.empty() || text.size() > 9)
            return false;
        for (char c : text)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
        value = std::atoi(text.c_str());
        return true;
    }

    bool Quoted(const std::string& text)
    {
        // The length check keeps a single quote character from counting as both ends, and lets
        // callers cut off two characters.
        return text.size() >= 2 && text.front() == '"' && text.back() == '"';
    }

    // The line's first word (after blanks) and where its arguments start.
    std::string FirstWord(const std::string& line, size_t& end)
    {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) {
            end = line.size();
            return "";
        }
        end = start;
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
            ++end;
        return line.substr(start, end - start);
    }

} // namespace

std::optional<DialogDefinition> DialogDefinition::Parse(const std::string& text)
{
    DialogDefinition d;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        d.m_lines.push_back(line);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    // Both run parallel to the lines; entries of lines that are not placed items stay empty.
    d.m_heads.resize(d.m_lines.size());
    d.m_arguments.resize(d.m_lines.size());
    bool begun = false;
    for (size_t i = 0; i < d.m_lines.size(); ++i) {
        const std::string& line = d.m_lines[i];
        std::string upper = Upper(line);
        if (!begun) {
            size_t begin = upper.find("BEGIN DIALOG");
            if (begin == std::string::npos)
                continue;
            begun = true;
            // Begin Dialog name [x, y,] width, height [, "title"] [, .function]
            size_t nameStart = line.find_first_not_of(" \t", begin + 12);
            size_t nameEnd
                = nameStart == std::string::npos ? line.size() : line.find_first_of(" \t,", nameStart);
            std::vector<std::string> args
                = SplitArguments(nameEnd == std::string::npos ? "" : line.substr(nameEnd));
            // A comma straight after the name leaves an empty piece in front of the numbers.
            if (!args.empty() && args.front().empty())
                args.erase(args.begin());
            std::vector<int> numbers;
            for (const std::string& a : args) {
                int v = 0;
                if (PlainNumber(a, v))
                    numbers.push_back(v);
                else if (Quoted(a))
                    d.title = a.substr(1, a.size() - 2);
            }
            // With four numbers the first two are the position: 5, 6, 100, 50 gives 100 by 50,
            // while 200, 120 is the size itself.
            if (numbers.size() >= 2) {
                d.width = numbers[numbers.size() >= 4 ? 2 : 0];
                d.height = numbers[numbers.size() >= 4 ? 3 : 1];
            }
            continue;
        }
        // Lines after this one are already stored, so they come back in the text without being
        // read for items.
        if (upper.find("END DIALOG") != std::string::npos)
            break;
        size_t end = 0;
        std::string keyword = FirstWord(line, end);
        std::vector<std::string> args = SplitArguments(line.substr(end));
        DialogItem item;
        item.keyword = keyword;
        item.line = i;
        int values[4] {};
        bool placed = args.size() >= 4;
        for (size_t k = 0; placed && k < 4; ++k)
            placed = PlainNumber(args[k], values[k]);
        // The line stays in m_lines and is written back, but no index into items refers to it.
        if (keyword.empty() || !placed)
            continue;
        item.x = values[0];
        item.y = values[1];
        item.width = values[2];
        item.height = values[3];
        // The fifth argument is a title only in quotes; a field such as .Name in that place leaves
        // hasTitle false.
        if (args.size() > 4 && Quoted(args[4])) {
            item.hasTitle = true;
            item.title = args[4].substr(1, args[4].size() - 2);
        }
        // The head keeps the blanks after the keyword.
        size_t firstArgument = line.find_first_not_of(" \t", end);
        d.m_heads[i] = line.substr(0, firstArgument == std::string::npos ? end : firstArgument);
        d.m_arguments[i] = args;
        d.items.push_back(item);
    }
    if (!begun)
        return std::nullopt;
    // A text ended by a line break leaves an empty piece after it.
    if (!d.m_lines.empty() && d.m_lines.back().empty() && !text.empty() && text.back() == '\n')
        d.m_lines.pop_back();
    return d;
}

DialogDefinition DialogDefinition::NewDialog()
{
    // Dereferencing is sound because the literal holds a Begin Dialog line, the one thing Parse
    // insists on.
    return *Parse("    Begin Dialog UserDialog 200, 120, \"New dialog\"\r\n"
                  "        OKButton 140, 96, 50, 14\r\n"
                  "    End Dialog\r\n");
}

std::string DialogDefinition::Text() const
{
    std::string text;
    for (const std::string& line : m_lines)
        text += line + "\r\n";
    return text;
}

void DialogDefinition::Rewrite(size_t item)
{
    const DialogItem& it = items[item];
    std::vector<std::string>& args = m_arguments[it.line];
    // Parse makes an item only from a line with at least four arguments, and sets hasTitle only
    // when there is a fifth, so these indexes exist. Further arguments are written back as they
    // were, but the separators become a comma and a blank.
    args[0] = std::to_string(it.x);
    args[1] = std::to_string(it.y);
    args[2] = std::to_string(it.width);
    args[3] = std::to_string(it.height);
    if (it.hasTitle)
        args[4] = "\"" + it.title + "\"";
    std::string line = m_heads[it.line];
    for (size_t k = 0; k < args.size(); ++k)
        line += (k ? ", " : "") + args[k];
    m_lines[it.line] = line;
}

void DialogDefinition::Move(size_t item, int x, int y)
{
    // A negative number would be written with a sign, and PlainNumber would then refuse the item
    // when the text is read again.
    items[item].x = std::max(x, 0);
    items[item].y = std::max(y, 0);
    Rewrite(item);
}

void DialogDefinition::Resize(size_t item, int newWidth, int newHeight)
{
    items[item].width = std::max(newWidth, 1);
    items[item].height = std::max(newHeight, 1);
    Rewrite(item);
}

void DialogDefinition::SetTitle(size_t item, const std::string& newTitle)
{
    // Without a title the fifth argument may be missing or may be a field, which must not be
    // overwritten.
    if (!items[item].hasTitle)
        return;
    // A quote would end the title's string.
    std::string kept;
    for (char c : newTitle)
        if (c != '"')
            kept += c;
    items[item].title = kept;
    Rewrite(item);
}

} // namespace brenna
