/*
 * Checks the byte form and the readable form of a saved colour without any preference store.
 * Encoding gives Base64 of a type byte followed by the floats, and decoding returns either the
 * floats or the reason the text was refused. The readable form becomes part of preference keys, so
 * it must come out the same under every locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "state/prefs/base64.h"
#include "state/prefs/saved_color.h"

namespace {

TEST(SavedColorCodec, EncodesSeventeenBytesAsPaddedBase64) {
    struct Case {
        engine::Color color;
        const char* text;
    };
    // One type byte and four floats of 4 bytes make 17 bytes. Base64 turns each started group of 3
    // into 4 characters, so 6 groups give 24, with one "=" for the missing byte.
    const Case cases[] = {
        {{1, 1, 1, 1}, "AAAAgD8AAIA/AACAPwAAgD8="},
        {{0, 0, 0, 0}, "AAAAAAAAAAAAAAAAAAAAAAA="},
        {{1, 0.5f, 0, 1}, "AAAAgD8AAAA/AAAAAAAAgD8="},
    };
    for (const Case& c : cases) {
        const std::string text = SavedColor::Encode(c.color);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(text.size(), 24u);
        const SavedColor::Decoded back = SavedColor::DecodeFloats(text);
        EXPECT_EQ(back.error, SavedColor::DecodeError::None);
        // Exact comparison is right here, because the float bytes are carried over unchanged.
        EXPECT_EQ(back.values, (std::vector<float>{c.color.r, c.color.g, c.color.b, c.color.a}));
    }
}

TEST(SavedColorCodec, DecodeSortsDamagedTextIntoTheTwoErrors) {
    std::vector<std::uint8_t> sixteen(16, 0);
    std::vector<std::uint8_t> typeOne(17, 0);
    typeOne[0] = 1;
    struct Case {
        std::string text;
        SavedColor::DecodeError error;
        std::size_t values;
    };
    // A valid length is 1 + 4n bytes: 13 gives three floats and 21 gives five, but 16 fits no n.
    // Line breaks and spaces are skipped, while a stray ".", a "=" in the middle or a missing "="
    // is refused.
    const Case cases[] = {
        {Base64Encode(sixteen), SavedColor::DecodeError::Corrupt, 0},
        {Base64Encode(typeOne), SavedColor::DecodeError::NotFloatArray, 0},
        {"not base64 at all!", SavedColor::DecodeError::NotBase64, 0},
        {"AAAA=AAA", SavedColor::DecodeError::NotBase64, 0},
        {"AAAAgD8AAIA/AACAPwAAgD8", SavedColor::DecodeError::NotBase64, 0},
        {"AAAAgD8AAIA/\r\nAACAPwAAgD8= \n", SavedColor::DecodeError::None, 4},
        {"AAAAgD8AAIA/AACAPwAAgD8=.", SavedColor::DecodeError::NotBase64, 0},
        {"", SavedColor::DecodeError::Corrupt, 0},
        {SavedColor::EncodeFloats({1, 2, 3}), SavedColor::DecodeError::None, 3},
        {SavedColor::EncodeFloats({1, 2, 3, 4, 5}), SavedColor::DecodeError::None, 5},
    };
    for (const Case& c : cases) {
        const SavedColor::Decoded decoded = SavedColor::DecodeFloats(c.text);
        EXPECT_EQ(decoded.error, c.error) << c.text;
        EXPECT_EQ(decoded.values.size(), c.values) << c.text;
    }
}

TEST(Base64, RoundTripsEveryTailLength) {
    // Lengths 0 to 6 cover each remainder of 3 at least twice. The bytes run from 0xF0 to 0xFF, so
    // their high bit is set and sign extension would show.
    for (std::size_t n = 0; n < 7; ++n) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < n; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(0xF0 + 3 * i));
        }
        const auto back = Base64Decode(Base64Encode(bytes));
        ASSERT_TRUE(back.has_value()) << n;
        EXPECT_EQ(*back, bytes);
    }
    EXPECT_EQ(Base64Encode(std::vector<std::uint8_t>{'M', 'a'}), "TWE=");
}

// A numeric punctuation that writes a decimal comma, as many European locales do.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(SavedColorText, UsesPointAndThreeDecimalsUnderADecimalCommaLocale) {
    // The C++ locale and the C locale are set separately, because a locale built with a custom
    // facet has no name and so leaves the C one alone. If de_DE is not installed, only the C++
    // half is tested.
    const std::locale previous = std::locale::global(
        std::locale(std::locale::classic(), new DecimalComma));  // the locale owns the facet
    const bool cLocaleSet = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    struct Case {
        engine::Color color;
        const char* text;
    };
    // 0.0625 is exact in binary and lies halfway, so 0.063 shows that ties round up, not to the
    // even digit 0.062.
    const Case cases[] = {
        {{0.12345f, 1, 0, 0.5f}, "RGBA(0.123, 1.000, 0.000, 0.500)"},
        {{1, 0.5f, 0, 1}, "RGBA(1.000, 0.500, 0.000, 1.000)"},
        {{0.0625f, 0.9999f, 0.2f, 0.0005f}, "RGBA(0.063, 1.000, 0.200, 0.001)"},
        {{1234.5f, 2, 0, 1}, "RGBA(1234.500, 2.000, 0.000, 1.000)"},  // no digit grouping
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SavedColor::TextForm(c.color), c.text);
    }
    // Both locales are process-wide and would affect later tests. The checks above use EXPECT, so
    // a failure still reaches this restore.
    if (cLocaleSet) {
        std::setlocale(LC_NUMERIC, "C");
    }
    std::locale::global(previous);
}

}  // namespace
