/*
 * Turns a date-time text into a wall-clock time point by walking one cursor through it from left
 * to right. Two small helpers read a fixed-width number or one expected character and move the
 * cursor on. The parser chains them in short-circuiting conditions, so the first mismatch ends the
 * parse with an empty result.
 */
#include "app/start_instant.h"

#include <cctype>
#include <chrono>

namespace app {
namespace {

// Reads exactly `digits` decimal digits at `at`.
bool Digits(std::string_view text, std::size_t& at, int digits, int& out) {
    out = 0;
    for (int i = 0; i < digits; ++i, ++at) {
        // The cast keeps std::isdigit defined for bytes that are negative as a plain char.
        if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) {
            return false;
        }
        out = out * 10 + (text[at] - '0');
    }
    return true;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

}  // namespace

std::optional<engine::Time::WallClock::time_point> ParseStartInstant(std::string_view text) {
    using namespace std::chrono;
    std::size_t at = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!Digits(text, at, 4, y) || !Expect(text, at, '-') || !Digits(text, at, 2, mo) ||
        !Expect(text, at, '-') || !Digits(text, at, 2, d)) {
        return std::nullopt;
    }
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                              day{static_cast<unsigned>(d)}};
    // ok() knows month lengths and leap years, so 2026-02-30 stops here.
    if (!date.ok()) {
        return std::nullopt;
    }
    nanoseconds fraction{0};
    minutes offset{0};
    if (at < text.size()) {
        if (!(Expect(text, at, 'T') || Expect(text, at, ' ')) || !Digits(text, at, 2, h) ||
            !Expect(text, at, ':') || !Digits(text, at, 2, mi)) {
            return std::nullopt;
        }
        if (Expect(text, at, ':')) {
            if (!Digits(text, at, 2, s)) {
                return std::nullopt;
            }
            if (Expect(text, at, '.')) {
                // The first fraction digit is worth 100,000,000 ns and each later one a tenth of
                // the one before, so .25 adds 200,000,000 and 50,000,000. After nine digits the
                // scale is 0: further digits are consumed but add nothing.
                long long scale = 100'000'000;
                const std::size_t from = at;
                for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
                     ++at) {
                    fraction += nanoseconds((text[at] - '0') * scale);
                    scale /= 10;
                }
                if (at == from) {
                    return std::nullopt;
                }
            }
        }
        // Second 60 is accepted for a leap second; the sum below carries it into the next minute.
        if (h > 23 || mi > 59 || s > 60) {
            return std::nullopt;
        }
        if (Expect(text, at, 'Z')) {
        } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            const int sign = text[at++] == '-' ? -1 : 1;
            int oh = 0, om = 0;
            if (!Digits(text, at, 2, oh) || !Expect(text, at, ':') || !Digits(text, at, 2, om) ||
                oh > 23 || om > 59) {
                return std::nullopt;
            }
            // The offset is subtracted below to reach UTC: +02:30 gives 150 minutes, so
            // 12:00+02:30 becomes 09:30.
            offset = minutes(sign * (oh * 60 + om));
        }
        if (at != text.size()) {
            return std::nullopt;
        }
    }
    const auto instant = sys_days{date} + hours{h} + minutes{mi} + seconds{s} + fraction - offset;
    return time_point_cast<engine::Time::WallClock::duration>(instant);
}

}  // namespace app
