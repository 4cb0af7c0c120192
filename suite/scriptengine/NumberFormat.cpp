/*
 * Turns a value into text by a named format or a digit pattern. FormatValue settles whether the
 * value is a number, then tries the names without regard to case; Fixed, Standard and Percent are
 * just preset patterns for the same path as custom ones. On that path Custom picks the section and
 * the sign, Analyse breaks the section into a DigitPattern, and ApplyPattern prints the magnitude
 * with it.
 */
#include "suite/scriptengine/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

namespace qvb {

namespace {

    constexpr int MaxDecimals = 30;

    bool IsPlaceholder(char c)
    {
        return c == '0' || c == '#';
    }

    struct DigitPattern {
        std::string prefix, suffix;
        int minWhole = 0;
        int minDecimals = 0;
        int maxDecimals = 0;
        bool point = false;
        bool thousands = false;
        bool percent = false;
    };

    // The digit area runs from the first to the last of 0, # and point; what lies outside it is
    // kept as literal text. "$#,##0.00" gives prefix "$", minWhole 1, both decimal counts 2, and
    // thousands set.
    DigitPattern Analyse(const std::string& section)
    {
        DigitPattern p;
        size_t first = section.find_first_of("0#.");
        size_t last = section.find_last_of("0#.");
        if (first == std::string::npos) {
            p.prefix = section;
            return p;
        }
        p.prefix = section.substr(0, first);
        p.suffix = section.substr(last + 1);
        for (size_t k = first; k <= last; ++k) {
            char c = section[k];
            if (c == '.')
                p.point = true;
            else if (c == ',' && !p.point)
                p.thousands = true;
            else if (IsPlaceholder(c) && !p.point)
                p.minWhole += c == '0';
            else if (IsPlaceholder(c) && p.maxDecimals < MaxDecimals) {
                ++p.maxDecimals;
                // A 0 makes every decimal up to its place required, so ".#0" always shows two.
                if (c == '0')
                    p.minDecimals = p.maxDecimals;
            }
        }
        // Searched in the whole section, since the sign normally sits in the prefix or suffix,
        // from where it is also printed.
        p.percent = section.find('%') != std::string::npos;
        return p;
    }

    std::string Grouped(const std::string& digits)
    {
        std::string out;
        for (size_t k = 0; k < digits.size(); ++k) {
            // Counts from the right end: in "1234567" commas go before k = 1 and k = 4, giving
            // 1,234,567. Testing k first keeps "123" from starting with a comma.
            if (k && (digits.size() - k) % 3 == 0)
                out += ',';
            out += digits[k];
        }
        return out;
    }

    std::string ApplyPattern(double magnitude, const DigitPattern& p)
    {
        if (p.percent)
            magnitude *= 100;
        char buffer[512];
        // Written as a negation so that NaN is caught as well. Below 1e300 there are at most 300
        // whole digits, which with a point and MaxDecimals decimals fit the buffer.
        if (!(magnitude < 1e300))
            return p.prefix + "Overflow" + p.suffix;
        std::snprintf(buffer, sizeof buffer, "%.*f", p.maxDecimals, magnitude);
        std::string text = buffer;
        size_t dot = text.find('.');
        std::string whole = text.substr(0, dot);
        std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
        // Drops only the zeros that # places allow: 1.5 under "0.0##" prints as 1.500 and is cut
        // to 1.5.
        while (static_cast<int>(fraction.size()) > p.minDecimals && fraction.back() == '0')
            fraction.pop_back();
        // Without a 0 before the point a lone zero disappears, so 0.5 under "#.00" becomes .50.
        if (whole == "0" && p.minWhole == 0)
            whole.clear();
        // Padding comes before grouping so that added zeros get commas too: 12 under "0,000"
        // becomes 0012, then 0,012.
        if (static_cast<int>(whole.size()) < p.minWhole)
            whole = std::string(p.minWhole - whole.size(), '0') + whole;
        if (p.thousands)
            whole = Grouped(whole);
        std::string number = whole;
        if (p.point)
            number += "." + fraction;
        return p.prefix + number + p.suffix;
    }

    std::string Custom(double d, const std::string& format)
    {
        size_t semicolon = format.find(';');
        // The negative section replaces the minus sign: -5 under "0;(0)" gives (5).
        if (d < 0 && semicolon != std::string::npos)
            return ApplyPattern(-d, Analyse(format.substr(semicolon + 1)));
        std::string text = ApplyPattern(std::fabs(d), Analyse(format.substr(0, semicolon)));
        // A negative number that rounds to zero loses its sign: -0.001 under "0.00" gives 0.00,
        // not -0.00.
        bool nonZero = text.find_first_of("123456789") != std::string::npos;
        return d < 0 && nonZero ? "-" + text : text;
    }

    std::string Scientific(double d)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2E", d);
        return buffer;
    }

} // namespace

std::string FormatValue(const Value& v, const std::string& format)
{
    double d = 0;
    bool numeric = v.kind != ValueKind::String || ParseNumber(v.Text(), d);
    // Text that is not a number passes through unformatted, whatever the format.
    if (!numeric || format.empty())
        return ToText(v);
    d = ToDouble(v);
    const char* f = format.c_str();
    if (!strcasecmp(f, "General Number"))
        return ToText(Value::Double(d));
    if (!strcasecmp(f, "Fixed"))
        return Custom(d, "0.00");
    if (!strcasecmp(f, "Standard"))
        return Custom(d, "#,##0.00");
    if (!strcasecmp(f, "Percent"))
        return Custom(d, "0.00%");
    if (!strcasecmp(f, "Scientific"))
        return Scientific(d);
    if (!strcasecmp(f, "Yes/No"))
        return d != 0 ? "Yes" : "No";
    if (!strcasecmp(f, "True/False"))
        return d != 0 ? "True" : "False";
    if (!strcasecmp(f, "On/Off"))
        return d != 0 ? "On" : "Off";
    return Custom(d, format);
}

} // namespace qvb
