/*
 * Copies the GL back buffer into a top-down RGBA picture and moves such pictures to and from PNG
 * files through stb. Failures come back as values rather than exceptions: an empty picture or
 * false, with the reason in the error string for the two file functions. The pixels stay tightly
 * packed at four bytes each, which the PNG writer depends on for its row stride.
 */
#include "engine/window/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace engine::window {

Picture readFrame(int width, int height) {
    Picture picture{width, height, {}};
    if (width <= 0 || height <= 0) {
        picture.width = picture.height = 0;
        return picture;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> bottomUp(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture.rgba.resize(bottomUp.size());
    // GL delivers the bottom row first, so rows are copied in reverse: with a height of 3, picture
    // row 0 comes from GL row 2.
    for (int y = 0; y < height; ++y) {
        std::memcpy(picture.rgba.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    }
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = 255;  // the frame is opaque whatever alpha the blending left
    }
    return picture;
}

bool writePng(const Picture& picture, const std::filesystem::path& file, std::string& error) {
    // stb takes only a pointer and the sizes, so a short buffer has to be caught here; a 2x2
    // picture must hold exactly 16 bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        error = "there is no picture to write";
        return false;
    }
    if (!stbi_write_png(file.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                        picture.width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

Picture readPng(const std::filesystem::path& file, std::string& error) {
    Picture picture;
    int channels = 0;
    // Asking for 4 channels makes stb expand grey or RGB files to RGBA, so the size computed below
    // holds for any source.
    unsigned char* data = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4);
    if (data == nullptr) {
        error = "cannot read the picture " + file.string() + ": " + stbi_failure_reason();
        picture.width = picture.height = 0;
        return picture;
    }
    picture.rgba.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 4);
    stbi_image_free(data);
    return picture;
}

}  // namespace engine::window
