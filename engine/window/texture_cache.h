#pragma once

#include <filesystem>
#include <map>
#include <memory>

namespace engine {
class Log;
class Texture;
class RenderTexture;
}  // namespace engine

namespace engine::window {

// The GL textures of the engine's texture assets: a texture's PNG (its `file` under the
// content folder) is read once; a render texture gets a colour texture with a depth buffer
// that a camera draws into. A texture without pixels (no file, or one that cannot be read,
// logged once) has none and draws as white. Needs a current GL 3.3 context.
class TextureCache {
  public:
    TextureCache(std::filesystem::path contentDir, Log& log);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL name of the texture's pixels, 0 when it has none.
    unsigned textureOf(const std::shared_ptr<Texture>& texture);
    // The framebuffer of a render texture (made at its size, remade when the size changes);
    // 0 when its size is unusable.
    unsigned framebufferOf(const std::shared_ptr<RenderTexture>& texture);
    // Drops what belongs to textures that no longer exist.
    void dropDead();

  private:
    struct Entry {
        std::weak_ptr<Texture> source;
        unsigned texture = 0, framebuffer = 0, depth = 0;
        int width = 0, height = 0;
        bool tried = false;
    };
    static void release(Entry& entry);

    std::filesystem::path contentDir_;
    Log& log_;
    std::map<const Texture*, Entry> entries_;
};

}  // namespace engine::window
