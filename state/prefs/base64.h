#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Standard Base64 (alphabet A-Z a-z 0-9 + /, padded with '=') for the saved-colour form.
std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Decodes padded standard Base64, skipping spaces, tabs and line breaks. Text of a length that
// is not a multiple of four, with another character outside the alphabet, or with misplaced
// padding gives nullopt.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);
