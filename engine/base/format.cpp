/*
 * Turns numbers into text by a format such as "f2" or "#,##0.00", and fills numbered placeholders
 * in a template string. A number first becomes a Decimal, its digits plus the place of the point;
 * rounding and padding then work on those characters, so no floating-point arithmetic adds error.
 * formatDecimal chooses between the one-letter formats and custom patterns, and both round through
 * roundDecimal and add the sign last through withSign. formatCompositeArgs sits on top and sends
 * each numeric argument through formatNumber.
 */
#include "engine/base/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {

namespace {

// A non-negative decimal: value = 0.digits * 10^point (digits without leading zeros, or "").
struct Decimal {
    // Trailing zeros are dropped too: 1200 is "12" with point 4, and 0.05 is "5" with point -1.
    std::string digits;
    int point = 0;
    bool negative = false;
};

template <typename Float>
Decimal decimalOf(Float value) {
    Decimal d;
    d.negative = std::signbit(value);
    const Float magnitude = std::fabs(value);
    // Zero keeps empty digits and point 0. A -0 still has its sign set here, and withSign removes
    // it later.
    if (magnitude == 0) {
        return d;
    }
    char buf[64];
    // Gives the shortest digits that read back as the same value, so rounding sees what a person
    // would write. 2.675 becomes "2675" and rounds to 2.68, though the stored binary value lies
    // slightly below 2.675.
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            d.digits.push_back(c);
        }
    }
    int exponent = 0;
    // from_chars accepts a minus but not a plus, so a '+' is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    // Scientific form has one digit before the point and Decimal has none, hence the extra one.
    // 1234.5 prints as 1.2345e+03 and gets point 4.
    d.point = exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    return d;
}

Decimal decimalOf(std::int64_t value) {
    Decimal d;
    d.negative = value < 0;
    // Through unsigned so the most negative value has a magnitude.
    std::uint64_t magnitude = d.negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                         : static_cast<std::uint64_t>(value);
    if (magnitude == 0) {
        return d;
    }
    d.digits = std::to_string(magnitude);
    // Set before the trailing zeros go, since the point counts them as well.
    d.point = static_cast<int>(d.digits.size());
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    return d;
}

struct Rounded {
    std::string integer;   // without leading zeros; "" for zero
    std::string fraction;  // exactly the requested number of digits
};

// Rounds half away from zero to 'decimals' fraction digits.
Rounded roundDecimal(const Decimal& d, int decimals) {
    // For 1234.5 with 1 decimal this is 4 + 1 = 5, so all five digits stay. It can be zero or
    // negative for small values.
    const int keep = d.point + decimals;  // digits of value * 10^decimals before the point
    std::string scaled;
    if (keep > 0) {
        for (int i = 0; i < keep; ++i) {
            // Places past the stored digits are zeros: 1200 with 2 decimals keeps 6 places and
            // gives "120000".
            scaled.push_back(i < static_cast<int>(d.digits.size())
                                 ? d.digits[static_cast<std::size_t>(i)]
                                 : '0');
        }
    }
    // With keep at 0 nothing is kept, but the first digit can still round up: 0.05 to 1 decimal
    // becomes 0.1. With keep below 0 the value is under a tenth of the last place and rounds to
    // zero.
    const bool roundUp = keep >= 0 && keep < static_cast<int>(d.digits.size()) &&
                         d.digits[static_cast<std::size_t>(keep)] >= '5';
    if (roundUp) {
        int i = static_cast<int>(scaled.size()) - 1;
        while (i >= 0 && scaled[static_cast<std::size_t>(i)] == '9') {
            scaled[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++scaled[static_cast<std::size_t>(i)];
        } else {
            // The carry ran through every digit. 9.99 to 1 decimal keeps "99", turns it into "00"
            // and then "100", which splits into 10 and 0.
            scaled.insert(scaled.begin(), '1');
        }
    }
    // Makes the split below possible for small values: 0.05 to 2 decimals holds only "5" and needs
    // "05" to fill the fraction.
    if (static_cast<int>(scaled.size()) < decimals) {
        scaled.insert(0, static_cast<std::size_t>(decimals) - scaled.size(), '0');
    }
    Rounded r;
    r.integer = scaled.substr(0, scaled.size() - static_cast<std::size_t>(decimals));
    r.fraction = scaled.substr(scaled.size() - static_cast<std::size_t>(decimals));
    const auto firstNonZero = r.integer.find_first_not_of('0');
    r.integer = firstNonZero == std::string::npos ? "" : r.integer.substr(firstNonZero);
    return r;
}

std::string groupThousands(const std::string& digits) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes where the digits still to come are a multiple of three. In 1234567 that is
        // before index 1 and index 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(digits[i]);
    }
    return out;
}

std::string withSign(bool negative, const Rounded& r, std::string body) {
    // Judged after rounding, so -0.004 with two decimals prints as 0.00 without a minus.
    const bool isZero = r.integer.empty() && r.fraction.find_first_not_of('0') == std::string::npos;
    return (negative && !isZero) ? "-" + body : body;
}

// The whole text must be a number from 0 to 99. On failure out is untouched and the caller treats
// the format as a custom pattern.
bool parsePrecision(std::string_view text, int& out) {
    if (text.empty()) {
        return false;
    }
    int value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || value < 0 || value > 99) {
        return false;
    }
    out = value;
    return true;
}

// The text from the first to the last '0' or '#' is the pattern, and what surrounds it is copied
// as it stands. "$#,##0.00" turns 1234.5 into $1,234.50, and a minus sign lands after the prefix:
// $-1,234.50.
std::string formatCustom(const Decimal& d, std::string_view format) {
    const auto first = format.find_first_of("0#");
    if (first == std::string_view::npos) {
        throw FormatError("Unknown number format \"" + std::string(format) + "\".");
    }
    const auto last = format.find_last_of("0#");
    const std::string_view prefix = format.substr(0, first);
    const std::string_view suffix = format.substr(last + 1);
    const std::string_view body = format.substr(first, last - first + 1);
    const auto dot = body.find('.');
    const std::string_view intPart = body.substr(0, dot);
    const std::string_view fracPart =
        dot == std::string_view::npos ? std::string_view{} : body.substr(dot + 1);
    // Only '0' forces a digit. "#.##" therefore shows 0.5 as .5, and "#" shows zero as empty text.
    int minInt = 0;
    bool grouping = false;
    for (char c : intPart) {
        if (c == '0') {
            ++minInt;
        } else if (c == ',') {
            grouping = true;
        } else if (c != '#') {
            throw FormatError("Unknown number format \"" + std::string(format) + "\".");
        }
    }
    int minFrac = 0;
    int maxFrac = 0;
    for (char c : fracPart) {
        if (c == '0') {
            // A '0' also makes the '#' places before it required: "0.#0" needs two fraction
            // digits.
            minFrac = ++maxFrac;
        } else if (c == '#') {
            ++maxFrac;
        } else {
            throw FormatError("Unknown number format \"" + std::string(format) + "\".");
        }
    }
    Rounded r = roundDecimal(d, maxFrac);
    std::string integer = r.integer;
    if (static_cast<int>(integer.size()) < minInt) {
        integer.insert(0, static_cast<std::size_t>(minInt) - integer.size(), '0');
    }
    // Grouping follows the zero padding so that added zeros are counted: "0,000" shows 12 as
    // 0,012.
    if (grouping) {
        integer = groupThousands(integer);
    }
    std::string fraction = r.fraction;
    // Drops zeros only from optional places. "0.0##" rounds 1.5 to the fraction "500" and cuts it
    // back to "5".
    while (static_cast<int>(fraction.size()) > minFrac && fraction.back() == '0') {
        fraction.pop_back();
    }
    std::string out = integer;
    if (!fraction.empty()) {
        out += "." + fraction;
    }
    return std::string(prefix) + withSign(d.negative, r, out) + std::string(suffix);
}

std::string formatDecimal(const Decimal& d, std::string_view format, bool isInteger,
                          const std::string& defaultText) {
    if (format.empty()) {
        return defaultText;
    }
    // Setting this bit lowers an ASCII capital, so "F2" and "f2" are the same. Other characters
    // cannot land in the a to z range tested below.
    const char letter = static_cast<char>(format[0] | 0x20);
    const std::string_view rest = format.substr(1);
    int precision = 0;
    // A letter followed by anything but a precision is a custom pattern: "x0.0" prints an x before
    // the number. A lone unknown letter is refused in the switch.
    const bool standard =
        (letter >= 'a' && letter <= 'z') && (rest.empty() || parsePrecision(rest, precision));
    if (!standard) {
        return formatCustom(d, format);
    }
    switch (letter) {
        case 'g':
            return defaultText;
        case 'f':
        case 'n': {
            // Tells "f", which means two decimals, from "f0", which means none.
            if (rest.empty()) {
                precision = 2;
            }
            const Rounded r = roundDecimal(d, precision);
            std::string integer = r.integer.empty() ? "0" : r.integer;
            if (letter == 'n') {
                integer = groupThousands(integer);
            }
            std::string out = precision > 0 ? integer + "." + r.fraction : integer;
            return withSign(d.negative, r, out);
        }
        // Here the precision is the least number of digits, not counting the sign: "d4" shows -7
        // as -0007.
        case 'd': {
            if (!isInteger) {
                throw FormatError("Format \"" + std::string(format) + "\" needs an integer.");
            }
            const Rounded r = roundDecimal(d, 0);
            std::string integer = r.integer.empty() ? "0" : r.integer;
            if (static_cast<int>(integer.size()) < precision) {
                integer.insert(0, static_cast<std::size_t>(precision) - integer.size(), '0');
            }
            return withSign(d.negative, r, integer);
        }
        default:
            throw FormatError("Unknown number format \"" + std::string(format) + "\".");
    }
}

template <typename Float>
std::string specialText(Float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value > 0 ? "Infinity" : "-Infinity";
}

template <typename Float>
std::string shortestText(Float value) {
    if (!std::isfinite(value)) {
        return specialText(value);
    }
    if (value == 0) {
        return "0";  // also for -0
    }
    char buf[64];
    // Without a stated style this picks the shorter of plain and scientific notation, so 1e20
    // becomes 1e+20. The result code needs no check because the shortest form of a float or double
    // fits easily in 64 characters.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

template <typename Float>
std::string formatFloating(Float value, std::string_view format) {
    // Infinity and NaN have no digits for decimalOf to split. They skip the format altogether, so
    // even an unknown one does not throw for them.
    if (!std::isfinite(value)) {
        return specialText(value);
    }
    return formatDecimal(decimalOf(value), format, false, shortestText(value));
}

}  // namespace

std::string formatInt(std::int64_t value) {
    return std::to_string(value);
}
std::string formatFloat(float value) {
    // Stays in float on purpose: 0.1f prints as 0.1, while widening it to double first would print
    // 0.10000000149011612.
    return shortestText(value);
}
std::string formatDouble(double value) {
    return shortestText(value);
}

std::string formatNumber(std::int64_t value, std::string_view format) {
    return formatDecimal(decimalOf(value), format, true, formatInt(value));
}
std::string formatNumber(float value, std::string_view format) {
    return formatFloating(value, format);
}
std::string formatNumber(double value, std::string_view format) {
    return formatFloating(value, format);
}

// Scans once from left to right: doubled braces become single ones, other text is copied, and each
// {index,width:format} item is replaced by its argument. An argument may be used several times or
// not at all.
std::string formatCompositeArgs(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t i = 0;
    // Only builds the error; the places that call it do the throwing.
    const auto bad = [&](const std::string& why) {
        return FormatError(why + " in format \"" + std::string(format) + "\".");
    };
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            throw bad("Unmatched '}'");
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // The first closing brace ends the item, so a number format inside it cannot contain one.
        const auto close = format.find('}', i);
        if (close == std::string_view::npos) {
            throw bad("Unclosed '{'");
        }
        const std::string_view item = format.substr(i + 1, close - i - 1);
        i = close + 1;
        // The colon is looked for before the comma, so the comma in "{0:#,##0}" belongs to the
        // format and is not read as a width.
        const auto colon = item.find(':');
        const std::string_view head = item.substr(0, colon);
        const std::string_view spec =
            colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
        const auto comma = head.find(',');
        std::string_view indexText = head.substr(0, comma);
        while (!indexText.empty() && indexText.back() == ' ') {
            indexText.remove_suffix(1);
        }
        int index = -1;
        const auto res =
            std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // Empty, signed-negative or partly numeric indexes fail here, before the value is used
        // against the argument list.
        if (indexText.empty() || res.ec != std::errc() ||
            res.ptr != indexText.data() + indexText.size() || index < 0) {
            throw bad("Bad placeholder");
        }
        if (static_cast<std::size_t>(index) >= args.size()) {
            throw bad("Placeholder {" + std::to_string(index) + "} has no argument");
        }
        int width = 0;
        if (comma != std::string_view::npos) {
            std::string_view widthText = head.substr(comma + 1);
            while (!widthText.empty() && widthText.front() == ' ') {
                widthText.remove_prefix(1);
            }
            const auto wr =
                std::from_chars(widthText.data(), widthText.data() + widthText.size(), width);
            if (wr.ec != std::errc() || wr.ptr != widthText.data() + widthText.size()) {
                throw bad("Bad width");
            }
        }
        std::string text = std::visit(
            [&](const auto& v) -> std::string {
                using V = std::decay_t<decltype(v)>;
                // Booleans and strings ignore the format part, so "{0:f2}" with a string prints
                // the string unchanged.
                if constexpr (std::is_same_v<V, bool>) {
                    return formatBool(v);
                } else if constexpr (std::is_same_v<V, std::string>) {
                    return v;
                } else {
                    return formatNumber(v, spec);
                }
            },
            args[static_cast<std::size_t>(index)]);
        // The sign of the width only picks the side: 42 with width 6 gets four spaces in front,
        // with -6 four behind. Length is counted in bytes, and longer text is never cut.
        const std::size_t pad = static_cast<std::size_t>(std::abs(width));
        if (text.size() < pad) {
            if (width > 0) {
                text.insert(0, pad - text.size(), ' ');
            } else {
                text.append(pad - text.size(), ' ');
            }
        }
        out += text;
    }
    return out;
}

}  // namespace engine
