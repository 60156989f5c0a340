/*
 * Previews a working colour and finish directly on the car materials shared through TheManager, or
 * on one assigned material. The picker's changes arrive as hue, saturation and brightness, are
 * kept in HSB and converted to RGB only when a material is painted. The painting type decides
 * which materials change and whether the finish goes with the colour. After a preview the working
 * colour is broadcast from the parent, so the objects around the picker can follow.
 */
#include "garage/customisation/tuning_color_setter.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/media/render/material.h"
#include "state/the_manager.h"

namespace {

using engine::Material;

void SetColor(const TheManager::MaterialRef& material, const engine::Color& color) {
    if (Material* m = material.get()) {
        m->setColor(color);
    }
}

}  // namespace

void TuningColorSetter::BroadcastFromParent(const char* message) const {
    // Starting at the parent reaches siblings as well as children; an object without a parent
    // broadcasts from itself.
    engine::GameObject* parent = gameObject().parent();
    engine::GameObject& from = parent ? *parent : gameObject();
    from.BroadcastMessage(message, color, engine::MessageOptions::DontRequireReceiver);
}

// Only loads the working colour and announces it; the materials keep their look until one of the
// ApplyColor methods runs.
void TuningColorSetter::SetThumpPositions() {
    color = colorToSet.toHsb();
    BroadcastFromParent("SetColor");
}

void TuningColorSetter::SetColor_NewCustomization(engine::Color colorToSet_) {
    // The argument goes straight to the working colour, leaving the colorToSet member as it was.
    color = colorToSet_.toHsb();
    BroadcastFromParent("SetColor");
}

void TuningColorSetter::SetFinish(Material& material) const {
    // The surface glossiness is scaled by the shared multiplier while the reflection takes the raw
    // softness: with a multiplier of 0.5, a softness of 0.8 gives 0.4 and 0.8.
    material.setFloat("_Glossiness", TheManager::softnessMultiplier * softness);
    material.setFloat("_ReflectionGlossiness", softness);
    material.setFloat("_Metallic", metallic);
}

void TuningColorSetter::PaintFullBody(const engine::Color& paint) const {
    for (const auto* m : {&TheManager::carMainMaterial, &TheManager::hoodMat, &TheManager::roofMat,
                          &TheManager::spoilerMat}) {
        // The shared references may be empty, so a part without a material is skipped and the
        // others are still painted.
        if (Material* material = m->get()) {
            material->setColor(paint);
            SetFinish(*material);
        }
    }
}

void TuningColorSetter::ApplyColor() {
    // Each painting type is tested in turn; only one ever matches.
    if (paintingType == "fullBody") {
        PaintFullBody(engine::Color::fromHsb(color));
    }
    if (paintingType == "singlePart" && materialToSet) {
        materialToSet->setColor(engine::Color::fromHsb(color));
        SetFinish(*materialToSet);
    }
    if (paintingType == "windows") {
        // Transparency is written into the working colour itself, so the broadcast at the end
        // carries this alpha too.
        color.a = transparency;
        SetColor(TheManager::windowMat, engine::Color::fromHsb(color));
        SetColor(TheManager::sideBackWindowMat, engine::Color::fromHsb(color));
    }
    if (paintingType == "vinyl") {
        // The saved vinyl colour reaches the overlay at car assembly, so the preview shows it
        // there too.
        color.a = transparency;
        // Only the overlay colour changes, so the body paint and finish beneath stay; the spoiler
        // is not part of the vinyl preview.
        for (const auto* m :
             {&TheManager::carMainMaterial, &TheManager::hoodMat, &TheManager::roofMat}) {
            if (Material* material = m->get()) {
                material->setColor("_OverlayColor", engine::Color::fromHsb(color));
            }
        }
    }
    if (paintingType == "metallicFull") {
        // Plating uses the preset's RGB colour directly, so picker changes to the working colour
        // do not alter it.
        PaintFullBody(colorToSet);
    }
    if (paintingType == "metallicSingle" && materialToSet) {
        materialToSet->setColor(colorToSet);
        SetFinish(*materialToSet);
    }
    if (paintingType == "carLed") {
        SetColor(materialToSet, engine::Color::fromHsb(color));
    }
    BroadcastFromParent("OnColorChange");
}

void TuningColorSetter::ApplyColor_NewCustomization() {
    PaintFullBody(engine::Color::fromHsb(color));
    BroadcastFromParent("OnColorChange");
}

void TuningColorSetter::SetHue(float hue) {
    // Replaces one component and previews at once; saturation, brightness and alpha carry over
    // from the last change.
    color.h = hue;
    ApplyColor();
}

void TuningColorSetter::SetSaturationBrightness(engine::Vector2 sb) {
    color.s = sb.x;
    color.b = sb.y;
    ApplyColor();
}

void RegisterTuningColorSetter(engine::ComponentRegistry& reg) {
    using T = TuningColorSetter;
    reg.add<T>("TuningColorSetter")
        .field("colorToSet", &T::colorToSet)
        .field("paintingType", &T::paintingType)
        .field("materialToSet", &T::materialToSet)
        .field("mattwo", &T::mattwo)
        .field("materialsToSet", &T::materialsToSet)
        .field("color", &T::color)
        .field("transparency", &T::transparency)
        .field("softness", &T::softness)
        .field("metallic", &T::metallic)
        .method("SetThumpPositions", &T::SetThumpPositions)
        .method("SetColor_NewCustomization", &T::SetColor_NewCustomization)
        .method("ApplyColor", &T::ApplyColor)
        .method("ApplyColor_NewCustomization", &T::ApplyColor_NewCustomization)
        .method("SetHue", &T::SetHue)
        .method("SetSaturationBrightness", &T::SetSaturationBrightness);
}
