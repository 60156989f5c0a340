/*
 * Holds a material's properties in one map per kind, plus a set of declared names that decides
 * what hasProperty and properties report. The declare methods fill both; the setters fill the map
 * alone. Content loading writes to separate content fields, and afterLoad copies those into the
 * maps that the getters read.
 */
#include "engine/media/render/material.h"

#include "engine/core/registry.h"

namespace engine {

namespace {

// T comes from the fallback as well as the return type, which is why getTexture passes a typed
// empty pointer and not nullptr. A missing key yields the fallback and adds nothing to the map.
template <typename Map, typename T>
T lookup(const Map& map, std::string_view key, T fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

// Overwrites in place when the key exists, so a std::string is built just for a new key.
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

Material::Material(std::string shader) : shader_(std::move(shader)) {
    // These two names are declared on each material built here, so hasProperty is true for them
    // even while the texture is null.
    declareColor("_Color", Color::white());
    declareTexture("_MainTex", nullptr);
}

void Material::declareColor(std::string_view property, const Color& value) {
    // Declaring a name again keeps the single entry in the set but replaces the value.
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

std::vector<std::pair<std::string, Material::PropertyKind>> Material::properties() const {
    std::vector<std::pair<std::string, PropertyKind>> out;
    // The kind is not stored but worked out from the map that holds the name, tested in the order
    // colour, float, vector. A name found in several maps takes the first match, and one found in
    // none of the three is a texture.
    for (const std::string& name : declared_) {
        if (colors_.count(name)) {
            out.emplace_back(name, PropertyKind::Color);
        } else if (floats_.count(name)) {
            out.emplace_back(name, PropertyKind::Float);
        } else if (vectors_.count(name)) {
            out.emplace_back(name, PropertyKind::Vector);
        } else {
            out.emplace_back(name, PropertyKind::Texture);
        }
    }
    return out;
}

bool Material::hasProperty(std::string_view property) const {
    return declared_.find(property) != declared_.end();
}

Color Material::getColor(std::string_view property) const {
    // An unset colour reads as clear, whereas "_Color" starts out white through the constructor.
    return lookup(colors_, property, Color::clear());
}

void Material::setColor(std::string_view property, const Color& value) {
    // Stores without declaring: after setting a new name, getColor returns the value while
    // hasProperty stays false. The other setters work the same way.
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
    // The fallback is one, not zero, so a texture without a stored scale keeps its size.
    return lookup(scales_, property, Vector2::one());
}

void Material::setTextureScale(std::string_view property, const Vector2& scale) {
    store(scales_, property, scale);
}

void Material::enableKeyword(std::string_view keyword) {
    keywords_.emplace(keyword);
}

void Material::disableKeyword(std::string_view keyword) {
    // Erases by iterator, since standard sets before C++23 cannot erase by a string_view key. A
    // keyword that is not enabled is left alone.
    if (auto it = keywords_.find(keyword); it != keywords_.end()) {
        keywords_.erase(it);
    }
}

bool Material::isKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
}

void Material::afterLoad() {
    // The two dedicated fields go first so that a list entry of the same name wins: a "_Color" in
    // the colour list replaces contentColor_. Within a list the last duplicate wins. Nothing is
    // cleared beforehand, so values under other names survive.
    declareColor("_Color", contentColor_);
    declareTexture("_MainTex", contentMainTexture_);
    for (const auto& p : contentColors_) {
        declareColor(p.name, p.value);
    }
    for (const auto& p : contentFloats_) {
        declareFloat(p.name, p.value);
    }
    for (const auto& p : contentVectors_) {
        // Vectors are held in content as four colour channels, passed on here in the order r, g,
        // b, a.
        declareVector(p.name, {p.value.r, p.value.g, p.value.b, p.value.a});
    }
    for (const auto& p : contentTextures_) {
        declareTexture(p.name, p.texture);
        // Offset and scale are kept in maps of their own under the texture's name, so they are set
        // next to it.
        setTextureOffset(p.name, p.offset);
        setTextureScale(p.name, p.scale);
    }
    for (const auto& keyword : contentKeywords_) {
        enableKeyword(keyword);
    }
}

void Material::Register(ComponentRegistry& reg) {
    // Describes the entries of the property lists, which the material's own list fields below are
    // made of.
    reg.record<MaterialColorProperty>("MaterialColorProperty")
        .field("name", &MaterialColorProperty::name)
        .field("value", &MaterialColorProperty::value);
    reg.record<MaterialFloatProperty>("MaterialFloatProperty")
        .field("name", &MaterialFloatProperty::name)
        .field("value", &MaterialFloatProperty::value);
    reg.record<MaterialVectorProperty>("MaterialVectorProperty")
        .field("name", &MaterialVectorProperty::name)
        .field("value", &MaterialVectorProperty::value);
    reg.record<MaterialTextureProperty>("MaterialTextureProperty")
        .field("name", &MaterialTextureProperty::name)
        .field("texture", &MaterialTextureProperty::texture)
        .field("offset", &MaterialTextureProperty::offset)
        .field("scale", &MaterialTextureProperty::scale);
    // Apart from the shader, the fields bind to the content members and not to the maps, so loaded
    // values show up in the getters only after afterLoad has run. A new content field needs a line
    // both here and there.
    reg.asset<Material>("Material")
        .field("shader", &Material::shader_)
        .field("color", &Material::contentColor_)
        .field("mainTexture", &Material::contentMainTexture_)
        .field("colors", &Material::contentColors_)
        .field("floats", &Material::contentFloats_)
        .field("vectors", &Material::contentVectors_)
        .field("textures", &Material::contentTextures_)
        .field("keywords", &Material::contentKeywords_);
}

}  // namespace engine
