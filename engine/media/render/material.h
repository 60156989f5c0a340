#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/vector2.h"
#include "engine/base/math/vector4.h"
#include "engine/media/render/texture.h"

namespace engine {

class ComponentRegistry;

// Properties of a material as content lists them.
struct MaterialColorProperty {
    std::string name;
    Color value = Color::white();
};
struct MaterialFloatProperty {
    std::string name;
    float value = 0.0f;
};
// A vector property; content writes it like a colour, [x, y, z, w].
struct MaterialVectorProperty {
    std::string name;
    Color value{0.0f, 0.0f, 0.0f, 0.0f};
};
struct MaterialTextureProperty {
    std::string name;
    std::shared_ptr<Texture> texture;
    Vector2 offset;
    Vector2 scale{1.0f, 1.0f};
};

// A material: a shader name, named colour, float, vector and texture properties (with a
// per-texture offset and scale) and shader keywords. The properties the content declares are
// the shader's own: has-property answers for them, and a declared property reads its content
// value until set. Reading an undeclared property gives zero (black, no texture).
// Materials are shared by identity: every renderer and template naming one path holds the same
// object, so a change shows everywhere. Copying makes an independent instance.
class Material : public Asset {
  public:
    // Declares the main colour (white) and the main texture (none).
    explicit Material(std::string shader = "Standard");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::string& shader() const { return shader_; }
    void setShader(std::string shader) { shader_ = std::move(shader); }

    // Declares a property of the shader, as content does (with its default value).
    void declareColor(std::string_view property, const Color& value);
    void declareFloat(std::string_view property, float value);
    void declareVector(std::string_view property, const Vector4& value);
    void declareTexture(std::string_view property, std::shared_ptr<Texture> value);

    bool hasProperty(std::string_view property) const;
    enum class PropertyKind { Color, Float, Vector, Texture };
    // Every declared property with the kind of value it holds, sorted by name.
    std::vector<std::pair<std::string, PropertyKind>> properties() const;

    Color getColor(std::string_view property) const;
    void setColor(std::string_view property, const Color& value);
    float getFloat(std::string_view property) const;
    void setFloat(std::string_view property, float value);
    Vector4 getVector(std::string_view property) const;
    void setVector(std::string_view property, const Vector4& value);
    // Empty when unset or set to none.
    std::shared_ptr<Texture> getTexture(std::string_view property) const;
    void setTexture(std::string_view property, std::shared_ptr<Texture> texture);
    Vector2 getTextureOffset(std::string_view property) const;
    void setTextureOffset(std::string_view property, const Vector2& offset);
    Vector2 getTextureScale(std::string_view property) const;
    void setTextureScale(std::string_view property, const Vector2& scale);

    // The main colour "_Color" and the main texture "_MainTex".
    Color color() const { return getColor("_Color"); }
    void setColor(const Color& value) { setColor("_Color", value); }
    std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> texture) { setTexture("_MainTex", texture); }
    Vector2 mainTextureOffset() const { return getTextureOffset("_MainTex"); }
    void setMainTextureOffset(const Vector2& offset) { setTextureOffset("_MainTex", offset); }

    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    std::vector<std::string> keywords() const { return {keywords_.begin(), keywords_.end()}; }

    // Content: "shader", "color" (the main colour), "mainTexture", and the lists "colors",
    // "floats", "vectors", "textures" (each {"name", value}) and "keywords". The main colour and
    // texture are always declared; the listed properties are declared with their values.
    void afterLoad() override;
    static void Register(ComponentRegistry& registry);

  private:
    Color contentColor_ = Color::white();
    std::shared_ptr<Texture> contentMainTexture_;
    std::vector<MaterialColorProperty> contentColors_;
    std::vector<MaterialFloatProperty> contentFloats_;
    std::vector<MaterialVectorProperty> contentVectors_;
    std::vector<MaterialTextureProperty> contentTextures_;
    std::vector<std::string> contentKeywords_;

    template <typename T>
    using Table = std::map<std::string, T, std::less<>>;

    std::string shader_;
    std::set<std::string, std::less<>> declared_;
    Table<Color> colors_;
    Table<float> floats_;
    Table<Vector4> vectors_;
    Table<std::shared_ptr<Texture>> textures_;
    Table<Vector2> offsets_;
    Table<Vector2> scales_;
    std::set<std::string, std::less<>> keywords_;
};

}  // namespace engine
