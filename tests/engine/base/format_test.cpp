/*
 * Fixes the exact text produced by the number formatters and by formatComposite, which fills
 * indexed placeholders and applies the text after a colon as a number format. Rounding works on a
 * value's shortest decimal text, so a tie is judged on the digits a reader would see. The
 * argument's type matters as well: D formats accept integers but reject a double. Output must not
 * vary with the process locale, which the last test switches and restores.
 */
#include "engine/base/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

namespace engine {
namespace {

struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

TEST(FormatTest, DisplayFormatsOfDoubles) {
    // Ties round away from zero, so 2.5 gives 3 and -2.5 gives -3, and a negative that rounds to
    // zero loses its sign. 9.995 is stored slightly below that value, yet F2 gives 10.00. A 0 in a
    // pattern forces a digit while # drops an insignificant zero, so 0 under "#" is empty. Quotes
    // in a pattern are copied to the output.
    const DoubleCase cases[] = {
        {1500, "n0", "1,500"},
        {-300, "n0", "-300"},
        {2.5, "n0", "3"},
        {-2.5, "n0", "-3"},
        {1234567, "N0", "1,234,567"},
        {7.7671, "n2", "7.77"},
        {12.5, "n2", "12.50"},
        {1234.5, "n2", "1,234.50"},
        {1, "00", "01"},
        {123, "00", "123"},
        {50, "000", "050"},
        {96.67, "000", "097"},
        {99.9, "000", "100"},
        {0, "#", ""},
        {122, "#", "122"},
        {20, "F1", "20.0"},
        {0.12345, "F3", "0.123"},
        {0.0625, "F3", "0.063"},
        {-0.4, "F0", "0"},
        {-0.04, "F1", "0.0"},
        {9.995, "F2", "10.00"},
        {0.5, "F0", "1"},
        {0.05, "F0", "0"},
        {3.14159, "F", "3.14"},
        {1234.5678, "#,##0.0#", "1,234.57"},
        {0.5, "#.##", ".5"},
        {12, "0'%'", "12'%'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    }
}

TEST(FormatTest, FloatTiesAreDecidedOnTheShortestText) {
    // 1.005f is 1.00499999523... in binary, but its shortest text is "1.005".
    EXPECT_EQ(formatNumber(1.005f, "F2"), "1.01");
    // The stored value is about 35.5499992, which would round to 35.5; the shortest text "35.55"
    // is a tie and rounds up.
    EXPECT_EQ(formatNumber(35.55f, "F1"), "35.6");
    EXPECT_EQ(formatNumber(0.0625f, "F3"), "0.063");
    EXPECT_EQ(formatNumber(2.5f, "n0"), "3");
    EXPECT_EQ(formatNumber(0.12345f, "F3"), "0.123");
}

TEST(FormatTest, IntegersUnderEveryFormat) {
    // D3 counts digits without the sign, so -7 becomes -007. The magnitude of INT64_MIN exceeds
    // INT64_MAX, so it cannot be printed by negating it as a signed 64-bit value.
    const struct {
        std::int64_t value;
        const char* format;
        const char* expected;
    } cases[] = {
        {1500, "n0", "1,500"},   {-300, "n0", "-300"},
        {1, "00", "01"},         {0, "#", ""},
        {20, "F1", "20.0"},      {7, "D3", "007"},
        {-7, "D3", "-007"},      {5, "", "5"},
        {999, "n2", "999.00"},   {0, "0", "0"},
        {-1234, "N0", "-1,234"}, {INT64_MIN, "", "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
    }
}

TEST(FormatTest, DefaultTextIsTheShortestRoundTrip) {
    EXPECT_EQ(formatFloat(80.5f), "80.5");
    EXPECT_EQ(formatFloat(5.0f), "5");
    EXPECT_EQ(formatFloat(0.1f), "0.1");
    EXPECT_EQ(formatFloat(-0.0f), "0");
    EXPECT_EQ(formatFloat(69.0f), "69");
    // Eight digits are enough here to read back the same float; widening to double first would
    // print more.
    EXPECT_EQ(formatFloat(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(formatDouble(0.1), "0.1");
    EXPECT_EQ(formatFloat(std::numeric_limits<float>::quiet_NaN()), "NaN");
    // Values that are not finite give their name whatever the format says.
    EXPECT_EQ(formatNumber(std::numeric_limits<float>::infinity(), "F2"), "Infinity");
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity(), "n0"), "-Infinity");
    EXPECT_EQ(formatBool(true), "True");
    EXPECT_EQ(formatBool(false), "False");
    EXPECT_EQ(formatInt(-42), "-42");
}

TEST(FormatTest, CompositeFormat) {
    EXPECT_EQ(formatComposite("Saved deformation (Damaged={0}, Health={1})", true, 69.0f),
              "Saved deformation (Damaged=True, Health=69)");
    EXPECT_EQ(formatComposite("{0} and {1:F1}", 3, 2.25f), "3 and 2.3");
    EXPECT_EQ(formatComposite("{1}{0}{1}", "a", std::string("b")), "bab");
    // Doubled braces stand for one literal brace, so this reads as "{", placeholder 0, "}".
    EXPECT_EQ(formatComposite("{{{0}}}", 7), "{7}");
    // The number after the comma is a minimum width: positive aligns right, negative aligns left.
    EXPECT_EQ(formatComposite("[{0,4}|{0,-4}]", 7), "[   7|7   ]");
    EXPECT_EQ(formatComposite("{0:00}:{1:00}:{2:00}", 1, 15, 50), "01:15:50");
    EXPECT_EQ(formatComposite("no placeholders"), "no placeholders");
    EXPECT_EQ(formatComposite("{0:n0}$", 1500u), "1,500$");
}

TEST(FormatTest, BadCompositeFormatsThrowFormatError) {
    // With one argument, index 1 is out of range. The others are unpaired braces, an index that is
    // negative or not a number, an unknown format letter and a width that is not a number.
    for (const char* bad : {"{1}", "{", "}", "{x}", "{0:Q}", "{-1}", "{0,a}"}) {
        EXPECT_THROW(formatComposite(bad, 1), FormatError) << bad;
    }
    EXPECT_THROW(formatNumber(1.5, "D2"), FormatError);
}

TEST(FormatTest, IgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the string returned here, so it is copied before the
    // locale changes.
    const std::string saved = previous ? previous : "C";
    // A locale with ',' as decimal point, if this machine has one.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            break;
        }
    }
    // The printf family takes its decimal point from the active locale, so a German one would put
    // a comma there.
    EXPECT_EQ(formatNumber(1234.5, "n2"), "1,234.50");
    EXPECT_EQ(formatFloat(0.5f), "0.5");
    // The locale belongs to the whole process, so leaving it changed would affect tests that run
    // later.
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace engine
