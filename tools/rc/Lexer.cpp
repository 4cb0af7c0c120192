/*
 * Turns script or header text into a flat list of tokens in one forward pass. Run alternates
 * between SkipBlanks, which drops blanks and comments and notes line starts, and ReadToken, which
 * picks a reader by the first character. The readers share the position and line counter, and each
 * leaves the position just past its token. Malformed strings, numbers and comments end the pass
 * with a ScriptError carrying the file and line.
 */
#include "tools/rc/Lexer.h"

#include <cctype>

namespace rc {

namespace {

    bool IsIdentStart(char c)
    {
        // The cast matters because isalpha is undefined for negative values, which a plain char
        // above 0x7F may have.
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
    }
    bool IsIdentChar(char c)
    {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    }

    // Returns -1 for anything else, including the '\0' that At gives past the end, so digit loops
    // stop there.
    int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Serves a single Run, as the position is not reset. Tokens keep the file pointer, so the
    // string behind it must outlive them; with a null pointer, errors name "<script>" instead.
    class Lexer {
    public:
        Lexer(const std::string& text, const std::string* file)
            : m_text(text)
            , m_file(file)
        {
        }

        std::vector<Token> Run()
        {
            std::vector<Token> tokens;
            // True at first so that the opening token counts as starting a line. SkipBlanks only
            // ever sets this flag; it is cleared after each token.
            bool startsLine = true;
            while (true) {
                bool space = false;
                SkipBlanks(startsLine, space);
                if (m_pos >= m_text.size())
                    break;
                Token token;
                token.startsLine = startsLine;
                token.spaceBefore = space;
                token.offset = m_pos;
                token.line = m_line;
                token.file = m_file;
                ReadToken(token);
                tokens.push_back(std::move(token));
                startsLine = false;
            }
            return tokens;
        }

    private:
        // Gives '\0' past the end, so the readers can look ahead without checking the length.
        char At(size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }

        [[noreturn]] void Fail(const std::string& message) const
        {
            throw ScriptError(m_file ? *m_file : std::string("<script>"), m_line, message);
        }

        void SkipBlanks(bool& startsLine, bool& space)
        {
            while (m_pos < m_text.size()) {
                char c = m_text[m_pos];
                if (c == '\n') {
                    ++m_line;
                    ++m_pos;
                    startsLine = true;
                    space = true;
                } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\x1a') {
                    ++m_pos;
                    space = true;
                } else if (c == '\\'
                    && (At(m_pos + 1) == '\n' || (At(m_pos + 1) == '\r' && At(m_pos + 2) == '\n'))) {
                    // A continuation, 2 characters long or 3 with a '\r', advances the line count
                    // but leaves startsLine alone, so a directive split over two lines remains one
                    // logical line.
                    m_pos += At(m_pos + 1) == '\n' ? 2 : 3;
                    ++m_line;
                    space = true;
                } else if (c == '/' && At(m_pos + 1) == '/') {
                    // Stops in front of the newline, which the next round then handles as a line
                    // start.
                    while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                        ++m_pos;
                } else if (c == '/' && At(m_pos + 1) == '*') {
                    // Kept so that an unterminated comment is reported where it opens and not at
                    // the end of the text.
                    int startLine = m_line;
                    m_pos += 2;
                    while (m_pos < m_text.size() && !(m_text[m_pos] == '*' && At(m_pos + 1) == '/')) {
                        if (m_text[m_pos] == '\n') {
                            ++m_line;
                            startsLine = true;
                        }
                        ++m_pos;
                    }
                    if (m_pos >= m_text.size())
                        throw ScriptError(
                            m_file ? *m_file : std::string("<script>"), startLine, "unterminated comment");
                    m_pos += 2;
                    space = true;
                } else {
                    break;
                }
            }
        }

        void ReadToken(Token& token)
        {
            char c = m_text[m_pos];
            // Has to come before the identifier test, which would otherwise take the L as a name
            // and leave a narrow string behind it.
            if ((c == 'L' || c == 'l') && At(m_pos + 1) == '"') {
                token.wide = true;
                ++m_pos;
                ReadString(token);
            } else if (c == '"') {
                ReadString(token);
            } else if (c == '\'') {
                ReadCharacter(token);
            } else if (IsIdentStart(c)) {
                size_t start = m_pos;
                while (m_pos < m_text.size() && IsIdentChar(m_text[m_pos]))
                    ++m_pos;
                token.kind = TokenKind::Identifier;
                token.text = m_text.substr(start, m_pos - start);
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                ReadNumber(token);
            } else {
                static const char* const pairs[]
                    = { "<<", ">>", "&&", "||", "==", "!=", "<=", ">=", "##", "::" };
                token.kind = TokenKind::Punct;
                // Pairs are tried before single characters, so '<<' is one token and '<<=' gives
                // '<<' and '='. Any other character becomes a one-character token, leaving the
                // parser to reject it.
                for (const char* pair : pairs)
                    if (c == pair[0] && At(m_pos + 1) == pair[1]) {
                        token.text = std::string { pair[0], pair[1] };
                        m_pos += 2;
                        return;
                    }
                token.text = std::string(1, c);
                ++m_pos;
            }
        }

        // Strings keep their raw content; "" inside a string stands for one quote.
        void ReadString(Token& token)
        {
            token.kind = TokenKind::String;
            ++m_pos;
            std::string content;
            while (true) {
                if (m_pos >= m_text.size() || m_text[m_pos] == '\n')
                    Fail("unterminated string");
                char c = m_text[m_pos];
                if (c == '"') {
                    if (At(m_pos + 1) == '"') {
                        // Both quotes are kept, so the source "a""b" yields the content a""b.
                        content += "\"\"";
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                // A backslash and its follower are copied together, so \" does not close the
                // string. A backslash before a newline is not paired, and the newline then fails
                // as unterminated.
                if (c == '\\' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] != '\n') {
                    content += c;
                    content += m_text[m_pos + 1];
                    m_pos += 2;
                    continue;
                }
                content += c;
                ++m_pos;
            }
            token.text = std::move(content);
        }

        // Character constants appear in headers; they read as numbers.
        void ReadCharacter(Token& token)
        {
            token.kind = TokenKind::Number;
            ++m_pos;
            int64_t value = 0;
            while (m_pos < m_text.size() && m_text[m_pos] != '\'' && m_text[m_pos] != '\n') {
                unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
                if (c == '\\' && m_pos + 1 < m_text.size()) {
                    ++m_pos;
                    c = static_cast<unsigned char>(m_text[m_pos]);
                    switch (c) {
                    case 'n':
                        c = '\n';
                        break;
                    case 't':
                        c = '\t';
                        break;
                    case 'r':
                        c = '\r';
                        break;
                    case '0':
                        c = 0;
                        break;
                    default:
                        break;
                    }
                }
                // Characters are packed with the first one highest: 'AB' gives 0x4142. The mask
                // keeps the last four, and an empty constant gives 0.
                value = ((value << 8) | c) & 0xFFFFFFFF;
                ++m_pos;
            }
            if (At(m_pos) != '\'')
                Fail("unterminated character constant");
            ++m_pos;
            token.value = value;
            token.text = "'";
        }

        // Values wrap to 32 bits at each digit, so 4294967297 reads as 1, and 0xFFFFFFFF stays
        // positive in the 64-bit field. A leading 0 does not mean octal: 010 is ten. A sign is not
        // part of the number but a token of its own.
        void ReadNumber(Token& token)
        {
            token.kind = TokenKind::Number;
            size_t start = m_pos;
            uint64_t value = 0;
            if (m_text[m_pos] == '0' && (At(m_pos + 1) == 'x' || At(m_pos + 1) == 'X')) {
                m_pos += 2;
                if (HexDigit(At(m_pos)) < 0)
                    Fail("bad hexadecimal number");
                while (HexDigit(At(m_pos)) >= 0)
                    value = ((value << 4) | static_cast<uint64_t>(HexDigit(m_text[m_pos++]))) & 0xFFFFFFFF;
            } else {
                while (std::isdigit(static_cast<unsigned char>(At(m_pos))))
                    value = (value * 10 + static_cast<uint64_t>(m_text[m_pos++] - '0')) & 0xFFFFFFFF;
            }
            // L and U may come in any order and number; U is accepted but leaves no mark.
            while (At(m_pos) == 'L' || At(m_pos) == 'l' || At(m_pos) == 'U' || At(m_pos) == 'u') {
                if (At(m_pos) == 'L' || At(m_pos) == 'l')
                    token.isLong = true;
                ++m_pos;
            }
            // A letter, digit or underscore right after the number is an error, not a new token:
            // 12ab fails with "bad number '12a'".
            if (IsIdentChar(At(m_pos)))
                Fail("bad number '" + m_text.substr(start, m_pos - start + 1) + "'");
            token.value = static_cast<int64_t>(value);
            token.text = m_text.substr(start, m_pos - start);
        }

        const std::string& m_text;
        const std::string* m_file;
        size_t m_pos = 0;
        int m_line = 1;
    };

} // namespace

std::vector<Token> Tokenize(const std::string& text, const std::string* file)
{
    return Lexer(text, file).Run();
}

} // namespace rc
