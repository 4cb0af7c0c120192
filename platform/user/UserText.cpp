#include "platform/user/UserText.h"

#include <cctype>

namespace platform {

namespace {

    // The system font's average character cell.
    constexpr int CharWidth = 7;
    constexpr int LineHeight = 16;

    std::string Visible(const std::string& text)
    {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '&' && i + 1 < text.size())
                ++i;
            if (text[i] == '\t')
                out += "    ";
            else
                out += text[i];
        }
        return out;
    }

} // namespace

SIZE MeasureUserText(HDC, const std::string& text)
{
    return SIZE { LONG(Visible(text).size() * CharWidth), LineHeight };
}

void DrawUserText(HDC, const std::string&, const RECT&, COLORREF, bool) { }

char MnemonicOf(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

} // namespace platform
