#pragma once

#include <memory>
#include <string>

#include "engine/base/math/rect.h"
#include "engine/core/asset.h"

namespace engine {

// A picture asset. Headless it is its name and size; the desktop window loads the pixels.
class Texture : public Asset {
  public:
    Texture() = default;
    Texture(std::string name, int width, int height) : width(width), height(height) {
        setName(std::move(name));
    }

    int width = 0;
    int height = 0;
    // The PNG the desktop window draws, relative to the content folder; empty draws white.
    std::string file;
};

// A texture a camera draws into instead of the screen.
class RenderTexture : public Texture {
  public:
    using Texture::Texture;
    int depth = 24;
};

// A named area of a texture, drawn by images and toolkit sprites.
class Sprite : public Asset {
  public:
    Sprite() = default;
    Sprite(std::string name, std::shared_ptr<Texture> texture, Rect area = {})
        : texture(std::move(texture)), area(area) {
        setName(std::move(name));
    }

    std::shared_ptr<Texture> texture;
    // In texture pixels; the whole texture when empty.
    Rect area;
};

}  // namespace engine
