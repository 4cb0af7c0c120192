/*
 * Cuts the source at its newlines and scans the pieces one by one into the tokens of the current
 * logical line. Tokenize runs the loop and makes a new LineScanner for each physical line; the
 * result of Scan tells it whether the next physical line adds to the same logical line. The
 * character at m_pos picks the routine that reads a token, and that routine leaves m_pos just past
 * what it took. Failures are thrown as CompileError and caught in Tokenize, so a bad line doesn't
 * keep the later ones from being read.
 */
#include "suite/scriptengine/Lexer.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace qvb {

namespace {

    constexpr size_t MaxNameLength = 255;

    bool IsBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\f';
    }
    bool IsNameStart(char c)
    {
        // The cast is needed because the cctype functions are undefined for negative values, which
        // a plain char above 127 can have.
        return std::isalpha(static_cast<unsigned char>(c)) != 0;
    }
    bool IsNameChar(char c)
    {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    }
    bool IsDigit(char c)
    {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    }

    class LineScanner {
    public:
        LineScanner(const std::string& text, LogicalLine& out)
            : m_text(text)
            , m_out(out)
        {
        }

        // Scans one physical line into the logical line; true when it continues on the next one.
        bool Scan(int line)
        {
            m_line = line;
            // The order of the tests matters: a point before a digit must be tried as a number,
            // and an ampersand as a radix prefix, before ScanSymbol would take either as a symbol.
            // An apostrophe ends the logical line too, even when the comment after it ends in "
            // _".
            while (m_pos < m_text.size()) {
                char c = m_text[m_pos];
                if (IsBlank(c))
                    ++m_pos;
                else if (c == '\'')
                    return false;
                else if (c == '"')
                    ScanText();
                else if (IsDigit(c) || (c == '.' && IsDigit(At(m_pos + 1))))
                    ScanNumber();
                else if (c == '&' && IsRadixStart())
                    ScanRadix();
                else if (IsNameStart(c)) {
                    if (ScanName())
                        return false;
                } else if (c == '_' && IsContinuation())
                    return true;
                else
                    ScanSymbol();
            }
            return false;
        }

    private:
        // Reading past the end gives a zero character, which is no digit, name character or blank,
        // so the loops and lookaheads stop there without range checks of their own.
        char At(size_t k) const { return k < m_text.size() ? m_text[k] : '\0'; }

        [[noreturn]] void Fail(const char* message) const { throw CompileError { m_line, message }; }

        bool IsContinuation() const
        {
            if (m_pos > 0 && !IsBlank(m_text[m_pos - 1]))
                return false;
            for (size_t k = m_pos + 1; k < m_text.size(); ++k)
                if (!IsBlank(m_text[k]))
                    return false;
            return true;
        }

        bool IsRadixStart() const
        {
            // A valid digit must follow the letter, so "a &house" stays a join of two names while
            // "&H1F" is a number.
            char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(At(m_pos + 1))));
            char digit = At(m_pos + 2);
            return (kind == 'H' && std::isxdigit(static_cast<unsigned char>(digit)))
                || (kind == 'O' && digit >= '0' && digit <= '7');
        }

        // A type character directly after a name or number; '&' only when no operand follows it.
        char TakeSuffix()
        {
            char c = At(m_pos);
            bool suffix = c == '%' || c == '!' || c == '#' || c == '@' || c == '$';
            if (c == '&') {
                char next = At(m_pos + 1);
                // "a&b" keeps the ampersand as an operator, while in "a& + 1" it becomes the
                // suffix, as a blank follows. In "5&&HFF" the first ampersand is the operator and
                // the second opens the hexadecimal number.
                suffix = !IsNameChar(next) && next != '"' && next != '&' && next != '.';
            }
            if (!suffix)
                return 0;
            ++m_pos;
            return c;
        }

        void Push(Token token) { m_out.tokens.push_back(std::move(token)); }

        bool AtStatementStart() const
        {
            if (m_out.tokens.empty())
                return true;
            const Token& last = m_out.tokens.back();
            return (last.kind == TokenKind::Symbol && last.text == ":")
                || (last.kind == TokenKind::Name && (last.upper == "THEN" || last.upper == "ELSE"));
        }

        void ScanText()
        {
            std::string value;
            size_t k = m_pos + 1;
            for (;;) {
                if (k >= m_text.size())
                    Fail("Unterminated string");
                // A doubled quote stands for one: "a""b" has the value a"b. The length limit below
                // applies to this value, not to the text as written.
                if (m_text[k] == '"') {
                    if (At(k + 1) != '"')
                        break;
                    ++k;
                }
                value += m_text[k++];
            }
            if (value.size() > MaxStringLength)
                Fail("String too long");
            m_pos = k + 1;
            Token t;
            t.kind = TokenKind::Text;
            t.value = Value::String(std::move(value));
            Push(std::move(t));
        }

        // Returns true when the name was Rem, which ends the line.
        bool ScanName()
        {
            size_t start = m_pos;
            while (IsNameChar(At(m_pos)))
                ++m_pos;
            Token t;
            t.kind = TokenKind::Name;
            t.text = m_text.substr(start, m_pos - start);
            if (t.text.size() > MaxNameLength)
                Fail("Identifier too long");
            for (char c : t.text)
                t.upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (t.upper == "REM" && AtStatementStart())
                return true;
            t.suffix = TakeSuffix();
            Push(std::move(t));
            return false;
        }

        void ScanNumber()
        {
            size_t start = m_pos;
            bool whole = true;
            while (IsDigit(At(m_pos)))
                ++m_pos;
            if (At(m_pos) == '.') {
                whole = false;
                ++m_pos;
                while (IsDigit(At(m_pos)))
                    ++m_pos;
            }
            char e = static_cast<char>(std::toupper(static_cast<unsigned char>(At(m_pos))));
            if (e == 'E' || e == 'D') {
                // The exponent is taken only when a digit follows the letter and its optional
                // sign. Otherwise m_pos stays put, and "1E" gives the number 1 and then the name
                // E.
                size_t k = m_pos + 1;
                if (At(k) == '+' || At(k) == '-')
                    ++k;
                if (IsDigit(At(k))) {
                    whole = false;
                    m_pos = k;
                    while (IsDigit(At(m_pos)))
                        ++m_pos;
                }
            }
            std::string digits = m_text.substr(start, m_pos - start);
            // from_chars knows E but not D as the exponent letter, so "1.5D2" is turned into
            // "1.5E2" and read as 150. It also ignores the locale, so the decimal mark is a point
            // everywhere.
            for (char& c : digits)
                if (c == 'D' || c == 'd')
                    c = 'E';
            double d = 0;
            auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
            if (ec != std::errc() || !std::isfinite(d))
                Fail("Overflow");
            Token t;
            t.kind = TokenKind::Number;
            t.suffix = TakeSuffix();
            t.value = NumberValue(d, whole, t.suffix);
            Push(std::move(t));
        }

        Value NumberValue(double d, bool whole, char suffix) const
        {
            // d is not negative here, because a minus sign is a symbol of its own, so upper limits
            // are enough. Without a suffix the value picks the type: 32767 is an Integer, 32768 a
            // Long and 3000000000 a Double. 1.0 and 1E3 are Doubles too, as they aren't written as
            // whole numbers.
            switch (suffix) {
            case '%':
                if (!whole || d > INT16_MAX)
                    Fail("Overflow");
                return Value::Integer(static_cast<int64_t>(d));
            case '&':
                if (!whole || d > INT32_MAX)
                    Fail("Overflow");
                return Value::Long(static_cast<int64_t>(d));
            case '!':
                return Value::Single(d);
            case '#':
                return Value::Double(d);
            case '@':
                // The limit keeps the scaled amount within 64 bits, since casting a double that is
                // out of range is undefined.
                if (d * CurrencyScale >= 9.2e18)
                    Fail("Overflow");
                return Value::Currency(static_cast<int64_t>(std::nearbyint(d * CurrencyScale)));
            case '$':
                Fail("Invalid type character");
            default:
                if (whole && d <= INT16_MAX)
                    return Value::Integer(static_cast<int64_t>(d));
                if (whole && d <= INT32_MAX)
                    return Value::Long(static_cast<int64_t>(d));
                return Value::Double(d);
            }
        }

        void ScanRadix()
        {
            int radix = std::toupper(static_cast<unsigned char>(At(m_pos + 1))) == 'H' ? 16 : 8;
            m_pos += 2;
            uint64_t n = 0;
            for (;;) {
                char c = At(m_pos);
                int digit = IsDigit(c)                             ? c - '0'
                    : std::isxdigit(static_cast<unsigned char>(c)) ? std::toupper(c) - 'A' + 10
                                                                   : -1;
                if (digit < 0 || digit >= radix)
                    break;
                // Checking after each digit keeps n below 2^32, so the next multiplication by 16
                // can't overflow 64 bits.
                n = n * radix + digit;
                if (n > 0xFFFFFFFFu)
                    Fail("Overflow");
                ++m_pos;
            }
            Token t;
            t.kind = TokenKind::Number;
            t.suffix = TakeSuffix();
            if (t.suffix != 0 && t.suffix != '&' && t.suffix != '%')
                Fail("Invalid type character");
            // The digits give a bit pattern, not a magnitude: &HFFFF is the Integer -1, &HFFFF&
            // the Long 65535 and &HFFFFFFFF the Long -1. More than 16 bits with a % suffix is an
            // overflow.
            if (n <= 0xFFFF && t.suffix != '&')
                t.value = Value::Integer(static_cast<int16_t>(n));
            else if (t.suffix != '%')
                t.value = Value::Long(static_cast<int32_t>(n));
            else
                Fail("Overflow");
            Push(std::move(t));
        }

        void ScanSymbol()
        {
            static const std::string Singles = "+-*/\\^&=<>(),;:.";
            char c = m_text[m_pos], next = At(m_pos + 1);
            size_t length = (c == '<' && (next == '=' || next == '>')) || (c == '>' && next == '=') ? 2 : 1;
            if (length == 1 && Singles.find(c) == std::string::npos)
                Fail("Invalid character");
            Token t;
            t.kind = TokenKind::Symbol;
            t.text = m_text.substr(m_pos, length);
            m_pos += length;
            Push(std::move(t));
        }

        const std::string& m_text;
        LogicalLine& m_out;
        size_t m_pos = 0;
        int m_line = 0;
    };

} // namespace

std::vector<LogicalLine> Tokenize(const std::string& source, std::vector<CompileError>& errors)
{
    std::vector<LogicalLine> lines;
    size_t start = 0;
    int number = 0;
    bool continued = false;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos)
            end = source.size();
        std::string text = source.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!continued) {
            lines.emplace_back();
            lines.back().line = number;
        }
        LogicalLine& logical = lines.back();
        try {
            LineScanner scanner(text, logical);
            continued = scanner.Scan(number);
        } catch (const CompileError& e) {
            errors.push_back(e);
            // This also drops the tokens of earlier physical lines joined to the bad one. The
            // physical line after it starts a new logical line, even if the bad one ended in " _".
            logical.tokens.clear();
            continued = false;
        }
        if (!continued)
            logical.tokens.emplace_back();
    }
    // A continuation mark on the last line of the source leaves its logical line open, so the End
    // token is added here.
    if (continued)
        lines.back().tokens.emplace_back();
    return lines;
}

} // namespace qvb
