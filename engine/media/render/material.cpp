#include "engine/media/render/material.h"

namespace engine {

namespace {

template <typename Map, typename T>
T lookup(const Map& map, std::string_view key, T fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

template <typename Map, typename T>
void store(Map& map, std::string_view key, T value) {
    auto it = map.find(key);
    if (it == map.end()) {
        map.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

}  // namespace

void Material::declareColor(std::string_view property, const Color& value) {
    declared_.emplace(property);
    store(colors_, property, value);
}

void Material::declareFloat(std::string_view property, float value) {
    declared_.emplace(property);
    store(floats_, property, value);
}

void Material::declareVector(std::string_view property, const Vector4& value) {
    declared_.emplace(property);
    store(vectors_, property, value);
}

void Material::declareTexture(std::string_view property, std::shared_ptr<Texture> value) {
    declared_.emplace(property);
    store(textures_, property, std::move(value));
}

bool Material::hasProperty(std::string_view property) const {
    return declared_.find(property) != declared_.end();
}

Color Material::getColor(std::string_view property) const {
    return lookup(colors_, property, Color::clear());
}

void Material::setColor(std::string_view property, const Color& value) {
    store(colors_, property, value);
}

float Material::getFloat(std::string_view property) const {
    return lookup(floats_, property, 0.0f);
}

void Material::setFloat(std::string_view property, float value) {
    store(floats_, property, value);
}

Vector4 Material::getVector(std::string_view property) const {
    return lookup(vectors_, property, Vector4{});
}

void Material::setVector(std::string_view property, const Vector4& value) {
    store(vectors_, property, value);
}

std::shared_ptr<Texture> Material::getTexture(std::string_view property) const {
    return lookup(textures_, property, std::shared_ptr<Texture>{});
}

void Material::setTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    store(textures_, property, std::move(texture));
}

Vector2 Material::getTextureOffset(std::string_view property) const {
    return lookup(offsets_, property, Vector2{});
}

void Material::setTextureOffset(std::string_view property, const Vector2& offset) {
    store(offsets_, property, offset);
}

Vector2 Material::getTextureScale(std::string_view property) const {
    return lookup(scales_, property, Vector2::one());
}

void Material::setTextureScale(std::string_view property, const Vector2& scale) {
    store(scales_, property, scale);
}

void Material::enableKeyword(std::string_view keyword) {
    keywords_.emplace(keyword);
}

void Material::disableKeyword(std::string_view keyword) {
    if (auto it = keywords_.find(keyword); it != keywords_.end()) {
        keywords_.erase(it);
    }
}

bool Material::isKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
}

}  // namespace engine
