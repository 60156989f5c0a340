/*
 * Converts bytes to Base64 text and back by packing three bytes into a 24-bit group and cutting it
 * into four six-bit values. The reverse table is derived from the encoder's alphabet at compile
 * time, so both directions agree on every character. Encoding cannot reject its input, while
 * decoding first drops whitespace, then checks length and padding, and gives up with nullopt at
 * the first bad character.
 */
#include "state/prefs/base64.h"

#include <array>
#include <string>

namespace {

// A character's position here is the six-bit value it stands for, so the order is part of the
// format.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 for characters outside the alphabet.
constexpr std::array<int, 256> MakeReverseTable() {
    std::array<int, 256> table{};
    for (int& entry : table) {
        entry = -1;
    }
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return table;
}

constexpr std::array<int, 256> kReverse = MakeReverseTable();

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    // Zero, one or two bytes remain. One byte fills two characters, so 0x4D becomes "TQ=="; two
    // bytes fill three and take a single '='.
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += "==";
    } else if (rest == 2) {
        const std::uint32_t group =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += '=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view written) {
    // Line breaks and spaces (a hand-edited or wrapped save) carry no data.
    std::string text;
    text.reserve(written.size());
    for (const char c : written) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            text += c;
        }
    }
    // Empty text passes this test and decodes to an empty vector, not nullopt.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // Only the tail of the last group may be padding. An '=' elsewhere is looked up in the
            // table, yields -1 and is rejected, as in "T===".
            const bool isPadding = last && j >= 4 - padding;
            if (isPadding) {
                if (c != '=') {
                    return std::nullopt;
                }
                // Shifting in zeros keeps the real bits at the top of the group, where the byte
                // extraction below expects them.
                group <<= 6;
                continue;
            }
            const int value = kReverse[static_cast<unsigned char>(c)];
            if (value < 0) {
                return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        const std::size_t produced = last ? 3 - padding : 3;
        for (std::size_t k = 0; k < produced; ++k) {
            bytes.push_back(static_cast<std::uint8_t>((group >> (16 - 8 * k)) & 0xFF));
        }
    }
    return bytes;
}
