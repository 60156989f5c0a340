// Checks screenshots of the game: screenshot_check FILE.png [--probe FX,FY] [--differs EARLIER.png]
// Exit status 0 when the picture is a drawn frame, 1 when it is not, 2 for bad arguments.
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/window/picture_check.h"

namespace {

// Reads "FX,FY" as two fractions of the picture. The first number has to end exactly at the comma,
// so "0.5x,0.5" is refused. On failure out may already be partly changed; the caller then exits
// without using it.
bool parseProbe(const std::string& text, engine::Vector2& out) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    out.x = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + comma) {
        return false;
    }
    out.y = std::strtof(text.c_str() + comma + 1, &end);
    // Nothing may follow the second number. NaN, which strtof accepts as text, fails these
    // comparisons and is refused too.
    return *end == '\0' && out.x >= 0.0f && out.x <= 1.0f && out.y >= 0.0f && out.y <= 1.0f;
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage =
        "usage: screenshot_check FILE.png [--probe FX,FY] [--differs EARLIER.png]\n";
    if (argc < 2) {
        std::cerr << usage;
        return 2;
    }
    engine::window::PictureExpectations expect;
    // Declared outside the loop because expect keeps a pointer to it until checkPicture has run.
    engine::window::Picture earlier;
    std::string error;
    // Options come in pairs, name then value, so the loop body advances i a second time.
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "screenshot_check: " << option << " needs a value\n" << usage;
            return 2;
        }
        const std::string value = argv[++i];
        if (option == "--probe") {
            engine::Vector2 probe;
            if (!parseProbe(value, probe)) {
                std::cerr << "screenshot_check: --probe takes two fractions, such as 0.5,0.5\n";
                return 2;
            }
            expect.probe = probe;
        } else if (option == "--differs") {
            earlier = engine::window::readPng(value, error);
            // A width of 0 marks a picture that could not be read. For the earlier picture this
            // counts as a bad argument, status 2, whereas the picture being checked gives status 1
            // below.
            if (earlier.width == 0) {
                std::cerr << "screenshot_check: " << error << '\n';
                return 2;
            }
            expect.earlier = &earlier;
        } else {
            std::cerr << "screenshot_check: unknown option " << option << '\n' << usage;
            return 2;
        }
    }
    const engine::window::Picture picture = engine::window::readPng(argv[1], error);
    if (picture.width == 0) {
        std::cerr << "screenshot_check: " << error << '\n';
        return 1;
    }
    const std::string problem = engine::window::checkPicture(picture, expect);
    // An empty text means that no problem was found.
    if (!problem.empty()) {
        std::cerr << "screenshot_check: " << argv[1] << ": " << problem << '\n';
        return 1;
    }
    std::cout << "screenshot_check: " << argv[1] << " ok\n";
    return 0;
}
