/*
 * Walks a typed measurement once with a state machine: an optional sign, the whole part, then
 * either a decimal fraction or a second number counted in twelfths. The unit's class picks the
 * branch, and the locale record supplies the sign and separator texts, so it has to be loaded
 * first. The helpers advance one shared text pointer and collect digits into two doubles, which
 * are joined with their signs after the loop. The text may stop after any part, but characters
 * left over once the end is expected make it refuse.
 */
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/base/Strings.h"
#include "utilities/unittable.h"

namespace {

enum class ParseState {
    Start,
    LeadingZero,
    WholePart,
    DecimalSeparator,
    TwoPartSeparator,
    SecondSign,
    Twelfths,
    Fraction,
    TrailingSign,
    EndExpected,
};

// States move forward, except that Fraction runs a second time after its digits. The longest path
// is therefore 8 steps, and this bound is a backstop that is not reached.
constexpr int MaxSteps = 100;

bool IsSpace(char c)
{
    // Plain char may be signed, and isspace is undefined for negative values other than EOF, hence
    // the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Steps over the token when the text continues with it.
bool Follows(LPCSTR& text, LPCSTR token)
{
    int length = lstrlen(token);
    // An empty token would match everywhere, so an empty negative sign in the locale would make
    // every number negative.
    if (length == 0 || std::strncmp(text, token, length) != 0)
        return false;
    text += length;
    return true;
}

// Reads a run of digits into the number (skips them without one).
void ReadDigits(LPCSTR& text, double* number)
{
    for (; IsDigit(*text); text = CharNext(text))
        if (number)
            *number = 10 * *number + (*text - '0');
}

void ReadFraction(LPCSTR& text, double* number)
{
    // k is the decimal place: "25" adds 2 * 0.1, then 5 * 0.01, giving 0.25.
    for (int k = 1; IsDigit(*text); text = CharNext(text), ++k)
        if (number)
            *number += (*text - '0') * std::pow(10.0, -k);
}

} // namespace

BOOL UnitParse(LPCSTR text, UnitType unit, double* result)
{
    if (!UnitInitLocale())
        return FALSE;
    const UnitLocale& locale = CurrentUnitLocale();
    UnitClass kind = UnitClassOf(unit);
    bool negative = false, secondNegative = false, signSeen = false, digitsSeen = false;
    double whole = 0, second = 0;
    double* wholeOut = result ? &whole : nullptr;
    double* secondOut = result ? &second : nullptr;
    // The state after the whole part (or a single leading zero).
    auto afterWhole = [&](ParseState wholeNumber) {
        return kind == UnitClass::TwoPart ? ParseState::TwoPartSeparator
            : kind == UnitClass::Decimal  ? ParseState::DecimalSeparator
                                          : wholeNumber;
    };

    bool ok = true;
    LPCSTR p = text;
    ParseState state = ParseState::Start;
    for (int step = 0; ok && *p && step < MaxSteps; ++step) {
        switch (state) {
        case ParseState::Start:
            if (Follows(p, locale.negativeSign))
                negative = signSeen = true;
            else if (Follows(p, "+"))
                signSeen = true;
            // One space is accepted here, and only after a sign; " 5" is refused.
            if (signSeen && IsSpace(*p))
                p = CharNext(p);
            state = ParseState::LeadingZero;
            break;
        case ParseState::LeadingZero:
            // A zero ends the whole part at once, so "0.5" goes on to the separator while "05" is
            // refused at the 5.
            if (*p == '0') {
                digitsSeen = true;
                p = CharNext(p);
                state = afterWhole(ParseState::EndExpected);
            } else {
                state = ParseState::WholePart;
            }
            break;
        case ParseState::WholePart:
            digitsSeen = IsDigit(*p);
            ReadDigits(p, wholeOut);
            state = afterWhole(signSeen ? ParseState::EndExpected : ParseState::TrailingSign);
            break;
        case ParseState::DecimalSeparator:
            if (Follows(p, locale.decimalSeparator))
                state = ParseState::Fraction;
            else
                state = digitsSeen && !signSeen ? ParseState::TrailingSign : ParseState::EndExpected;
            break;
        case ParseState::TwoPartSeparator:
            state = Follows(p, locale.listSeparator) ? ParseState::SecondSign : ParseState::EndExpected;
            break;
        case ParseState::SecondSign:
            if (Follows(p, locale.negativeSign))
                secondNegative = true;
            else
                Follows(p, "+");
            state = ParseState::Twelfths;
            break;
        case ParseState::Twelfths:
            ReadDigits(p, secondOut);
            state = ParseState::EndExpected;
            break;
        case ParseState::Fraction:
            // The whole run of digits is consumed in one step, so coming back here means some
            // other character follows.
            if (IsDigit(*p))
                ReadFraction(p, secondOut);
            else if (signSeen)
                ok = false;
            else
                state = ParseState::TrailingSign;
            break;
        case ParseState::TrailingSign:
            if (IsSpace(*p))
                p = CharNext(p);
            if (Follows(p, locale.negativeSign) || Follows(p, "+"))
                while (IsSpace(*p))
                    p = CharNext(p);
            state = ParseState::EndExpected;
            break;
        case ParseState::EndExpected:
            // Only the end of the text, tested before each step, is accepted.
            ok = false;
            break;
        }
    }

    if (result) {
        double signedWhole = negative ? -whole : whole;
        if (kind == UnitClass::TwoPart) {
            // The second sign is relative to the first. With "," as list separator "-3,6" gives -3
            // - 0.5 = -3.5, and "-3,-6" gives -3 + 0.5 = -2.5. Twelfths above 11 carry over:
            // "3,18" is 4.5.
            double twelfths = (secondNegative ? -second : second) / 12;
            *result = signedWhole + (negative ? -twelfths : twelfths);
        } else {
            *result = signedWhole + (negative ? -second : second);
        }
    }
    return ok ? TRUE : FALSE;
}
