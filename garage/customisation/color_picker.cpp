/*
 * Turns presses on a hue strip and a saturation-brightness square into colour messages, and places
 * the knobs from a given colour. ColorPickerButton sets Draggable's pressing flag; while it is
 * set, Update moves the knob and sends "MyOnDrag" to its own object, where the picker passes the
 * value on to everything under the parent. The other way, a picker's SetColor sends
 * "SetDragPoint", which moves the knob without reporting back, so setting a colour starts no loop.
 */
#include "garage/customisation/color_picker.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "engine/media/render/material.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/garage_ui.h"
#include "garage/main_garage_manager.h"

namespace {

using engine::Vector3;

// The picker area of a Draggable: min corner and width (used for every axis, so the area is
// taken as square).
struct PickerArea {
    Vector3 min;
    float width = 1.0f;
};

PickerArea AreaOf(const engine::UiWidgetCollider& collider) {
    const engine::Bounds bounds = collider.bounds();
    return {bounds.min(), bounds.size().x};
}

void BroadcastFromParent(engine::Component& from, const char* message,
                         const engine::MethodArg& arg) {
    // Starting at the parent lets sibling objects hear the message, which is how the hue strip can
    // retint a square beside it; without a parent the object itself is the root.
    engine::GameObject* parent = from.gameObject().parent();
    (parent ? *parent : from.gameObject())
        .BroadcastMessage(message, arg, engine::MessageOptions::RequireReceiver);
}

}  // namespace

void Draggable::PlaceThumb() {
    engine::Transform* knob = thumb.get();
    if (!knob) {
        return;
    }
    // Starts from the knob's present position so that its depth, and on a hue strip its height,
    // stay as they are.
    Vector3 at = knob->position();
    at.x = point.x;
    if (!hue) {
        at.y = point.y;
    }
    knob->setPosition(at);
}

void Draggable::Update() {
    dragging = pressing;
    if (!dragging) {
        return;
    }
    auto collider = gameObject().component<engine::UiWidgetCollider>();
    if (!collider || !thumb) {
        engine().log().error("Draggable on \"" + gameObject().name() +
                             "\" needs a widget collider and a knob");
        return;
    }
    const PickerArea area = AreaOf(*collider);
    // Written as a negated test so that NaN is refused along with zero and negative widths; the
    // width is a divisor below.
    if (!(area.width > 0.0f)) {
        engine().log().error("Draggable on \"" + gameObject().name() + "\" has an empty area");
        return;
    }
    // The knob takes the point kept from before, and the new point is stored for the next update.
    // The value sent is read from the knob, so it matches what is on screen.
    PlaceThumb();
    point = collider->closestPoint(engine::mediaOf(engine()).toolkitInput().lastWorldHit);
    // With min x 2, width 4 and the knob at x 3, this gives 1 - (3 - 2) / 4 = 0.75.
    const Vector3 n = Vector3::one() - (thumb->position() - area.min) / area.width;
    gameObject().SendMessage("MyOnDrag", n, engine::MessageOptions::RequireReceiver);
}

void Draggable::SetDragPoint(Vector3 n) {
    auto collider = gameObject().component<engine::UiWidgetCollider>();
    if (!collider) {
        engine().log().error("Draggable on \"" + gameObject().name() +
                             "\" has no widget collider to place its knob on");
        return;
    }
    const PickerArea area = AreaOf(*collider);
    // The inverse of the sum in Update: 0.75 with width 4 and min 2 gives (1 - 0.75) * 4 + 2 = 3.
    point = (Vector3::one() - n) * area.width + area.min;
    PlaceThumb();
}

void ColorHuePicker::SetColor(engine::HsbColor color) {
    // Only x carries the hue; a Draggable with its hue flag set ignores y when placing the knob.
    gameObject().SendMessage("SetDragPoint", Vector3{color.h, 0.0f, 0.0f},
                             engine::MessageOptions::RequireReceiver);
}

void ColorHuePicker::MyOnDrag(Vector3 n) {
    BroadcastFromParent(*this, "SetHue", n.x);
}

void ColorSaturationBrightnessPicker::SetColor(engine::HsbColor color) {
    // Tints the square directly, since the knob's place holds only saturation (x) and brightness
    // (y).
    SetHue(color.h);
    gameObject().SendMessage("SetDragPoint", Vector3{color.s, color.b, 0.0f},
                             engine::MessageOptions::RequireReceiver);
}

void ColorSaturationBrightnessPicker::MyOnDrag(Vector3 n) {
    BroadcastFromParent(*this, "SetSaturationBrightness", engine::Vector2{n.x, n.y});
}

void ColorSaturationBrightnessPicker::SetHue(float hue) {
    if (backgroundMaterial) {
        // Saturation and brightness stay at 1, so the tint depends on the hue alone and not on
        // where the knob stands.
        backgroundMaterial->setColor("_Color", engine::Color::fromHsb(hue, 1.0f, 1.0f, 1.0f));
    }
}

void ColorPickerButton::OnPress(bool pressed) {
    if (Draggable* d = draggable.get()) {
        // Set for press and release alike; the release is what stops Update from dragging.
        d->pressing = pressed;
    }
    if (!pressed) {
        return;
    }
    if (MainGarageManager* m = mgm.get()) {
        // A press offers the colour for installing: the install button and cost appear and the
        // installed mark goes. Release leaves them as they are.
        garage_ui::SetActive(m->installButton, true);
        garage_ui::SetActive(m->installedSprite, false);
        garage_ui::SetActive(m->customizationCostParent, true);
    }
}

void ExampleColorReceiver::OnColorChange(engine::HsbColor c) {
    color = engine::Color::fromHsb(c);
}

void RegisterColorPicker(engine::ComponentRegistry& reg) {
    // The method names are the strings the messages above are sent under, so a rename has to
    // change both.
    reg.add<Draggable>("Draggable")
        .field("fixX", &Draggable::fixX)
        .field("fixY", &Draggable::fixY)
        .field("thumb", &Draggable::thumb)
        .field("dragging", &Draggable::dragging)
        .field("pressing", &Draggable::pressing)
        .field("point", &Draggable::point)
        .field("hue", &Draggable::hue)
        .method("SetDragPoint", &Draggable::SetDragPoint);
    reg.add<ColorHuePicker>("ColorHuePicker")
        .method("SetColor", &ColorHuePicker::SetColor)
        .method("MyOnDrag", &ColorHuePicker::MyOnDrag);
    using SB = ColorSaturationBrightnessPicker;
    reg.add<SB>("ColorSaturationBrightnessPicker")
        .field("backgroundMaterial", &SB::backgroundMaterial)
        .method("SetColor", &SB::SetColor)
        .method("MyOnDrag", &SB::MyOnDrag)
        .method("SetHue", &SB::SetHue);
    reg.add<ColorPickerButton>("ColorPickerButton")
        .field("mgm", &ColorPickerButton::mgm)
        .field("draggable", &ColorPickerButton::draggable)
        .method("OnPress", &ColorPickerButton::OnPress);
    reg.add<ExampleColorReceiver>("ExampleColorReceiver")
        .field("color", &ExampleColorReceiver::color)
        .method("OnColorChange", &ExampleColorReceiver::OnColorChange);
}
