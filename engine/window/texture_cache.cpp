/*
 * Turns texture assets into GL names, building each on first request and keeping it in a map keyed
 * by the asset's address. A plain texture goes through readPng and is uploaded with mipmaps, while
 * a render texture gets a colour texture, depth buffer and framebuffer that are rebuilt when its
 * size changes. The weak pointer in an entry tells whether the address still belongs to the same
 * asset, and the tried flag stops failed work from being repeated and logged again. GL names are
 * freed only through release, so a context must be current whenever entries are dropped.
 */
#include "engine/window/texture_cache.h"

#include <epoxy/gl.h>

#include "engine/base/log.h"
#include "engine/media/render/texture.h"
#include "engine/window/screenshot.h"

namespace engine::window {
namespace {

constexpr int kMaxRenderTextureSide = 4096;

// Mipmaps also decide the wrapping: file pictures repeat, while render textures clamp at their
// edges. Render textures have no mipmap levels, so they need the plain linear filter; GL's default
// one would leave them incomplete.
void setSampling(bool mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

}  // namespace

TextureCache::TextureCache(std::filesystem::path contentDir, Log& log)
    : contentDir_(std::move(contentDir)), log_(log) {}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_) {
        release(entry);
    }
}

// Frees whatever GL objects the entry has and resets all of it, including source, size and tried.
// A caller that goes on using the entry must set the source again.
void TextureCache::release(Entry& entry) {
    if (entry.framebuffer != 0) {
        glDeleteFramebuffers(1, &entry.framebuffer);
    }
    if (entry.depth != 0) {
        glDeleteRenderbuffers(1, &entry.depth);
    }
    if (entry.texture != 0) {
        glDeleteTextures(1, &entry.texture);
    }
    entry = {};
}

unsigned TextureCache::textureOf(const std::shared_ptr<Texture>& texture) {
    if (!texture) {
        return 0;
    }
    // framebufferOf runs first because it creates or resizes the entry whose colour texture is
    // then looked up. An unusable size gives 0 even if the entry still holds an older buffer.
    if (auto target = std::dynamic_pointer_cast<RenderTexture>(texture)) {
        return framebufferOf(target) != 0 ? entries_[texture.get()].texture : 0;
    }
    Entry& entry = entries_[texture.get()];
    // A new asset can be allocated at the address of a dead one. Comparing the locked source
    // catches that, and also a fresh entry, before old pixels are handed out.
    if (entry.source.lock() != texture) {
        release(entry);
        entry.source = texture;
    }
    if (entry.tried) {
        return entry.texture;
    }
    // Set before the attempt, so a missing or unreadable file costs one disk read and one log line
    // rather than one per request. A later change of the asset's file name is not picked up
    // either.
    entry.tried = true;
    if (texture->file.empty()) {
        return 0;
    }
    std::string error;
    const std::filesystem::path file = contentDir_ / texture->file;
    const Picture picture = readPng(file, error);
    if (picture.width == 0) {
        log_.error("Texture '" + texture->name() + "': cannot read " + file.string() + ": " +
                   error + "; it draws white.");
        return 0;
    }
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The picture's rows run from the top; texture coordinates start at the bottom.
    std::vector<unsigned char> flipped(picture.rgba.size());
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(picture.rgba.begin() + static_cast<std::ptrdiff_t>(row * y), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(row * (picture.height - 1 - y)));
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    setSampling(true);
    entry.width = picture.width;
    entry.height = picture.height;
    return entry.texture;
}

// Building leaves framebuffer 0 bound, so the caller has to bind its target after this call, not
// before.
unsigned TextureCache::framebufferOf(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) {
        return 0;
    }
    Entry& entry = entries_[texture.get()];
    if (entry.source.lock() != texture) {
        release(entry);
        entry.source = texture;
    }
    const int width = texture->width, height = texture->height;
    // A side of 4096 is accepted and 4097 is not. Any older buffer stays in the entry and is
    // returned again if the size goes back to what it was.
    if (width <= 0 || height <= 0 || width > kMaxRenderTextureSide ||
        height > kMaxRenderTextureSide) {
        if (!entry.tried) {
            log_.error("Render texture '" + texture->name() + "' is " + std::to_string(width) +
                       "x" + std::to_string(height) + "; a camera cannot draw into it.");
            entry.tried = true;
        }
        return 0;
    }
    // Going from 256x256 to 512x512 fails this test and rebuilds the buffer.
    if (entry.width == width && entry.height == height && (entry.framebuffer != 0 || entry.tried)) {
        return entry.framebuffer;  // made, or refused at this size already
    }
    release(entry);
    entry.source = texture;
    entry.width = width;
    entry.height = height;
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    setSampling(false);
    glGenRenderbuffers(1, &entry.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, entry.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &entry.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, entry.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, entry.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log_.error("Render texture '" + texture->name() + "': the driver refuses its buffer.");
        // The release wipes the entry, so the refused size and the tried flag are stored again;
        // without them each request would retry the same failing build.
        release(entry);
        entry.source = texture;
        entry.width = width;
        entry.height = height;
        entry.tried = true;
        return 0;
    }
    return entry.framebuffer;
}

// Entries do not free their GL names when destroyed, so release must come before erase. Erase
// returns the next valid iterator, which keeps the loop going.
void TextureCache::dropDead() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::window
