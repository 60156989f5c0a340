#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine::window {

// An RGBA picture, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// Reads the frame just drawn (the back buffer of the current GL context).
Picture readFrame(int width, int height);

// Writes the picture as a PNG; false with the reason in `error` when it cannot.
bool writePng(const Picture& picture, const std::filesystem::path& file, std::string& error);
// Reads a PNG written by writePng (or any 8-bit PNG); empty picture with `error` on failure.
Picture readPng(const std::filesystem::path& file, std::string& error);

}  // namespace engine::window
