#pragma once

#include <memory>
#include <string>

#include "engine/base/math/rect.h"

namespace engine {

// A picture asset. Headless it is its name and size; the desktop window loads the pixels.
class Texture {
  public:
    Texture() = default;
    Texture(std::string name, int width, int height)
        : name_(std::move(name)), width_(width), height_(height) {}
    virtual ~Texture() = default;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }
    void setSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

  private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
};

// A texture a camera draws into instead of the screen.
class RenderTexture : public Texture {
  public:
    using Texture::Texture;
    int depth() const { return depth_; }
    void setDepth(int depth) { depth_ = depth; }

  private:
    int depth_ = 24;
};

// A named area of a texture, drawn by images and toolkit sprites.
class Sprite {
  public:
    Sprite() = default;
    Sprite(std::string name, std::shared_ptr<Texture> texture, Rect area = {})
        : name_(std::move(name)), texture_(std::move(texture)), area_(area) {}

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    // In texture pixels; the whole texture when empty.
    const Rect& area() const { return area_; }
    void setArea(const Rect& area) { area_ = area; }

  private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    Rect area_;
};

}  // namespace engine
