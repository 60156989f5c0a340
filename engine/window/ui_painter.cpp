/*
 * Turns the engine's UI objects and lens flares into draw calls on a UiSink, back to front, so the
 * order of the calls is the order of the layers. paintUi sends the toolkit widgets first, as one
 * flat list sorted by depth, and then walks each root canvas as a tree, handing the accumulated
 * alpha down the recursion. Both paths put the pressed tint on the colour channels and the fading
 * on alpha, and share the sprite drawing. paintLensFlares stands apart from both and draws only
 * when there is a main camera.
 */
#include "engine/window/ui_painter.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/canvas/canvas.h"
#include "engine/media/input/input.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/effects.h"
#include "engine/media/toolkit/widgets.h"
#include "engine/window/font_atlas.h"

namespace engine::window {
namespace {

Color faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

Color tinted(Color c, float tint) {
    return {c.r * tint, c.g * tint, c.b * tint, c.a};
}

// A sprite's part of its texture (all of it when the sprite names no area), cut at the fill
// from the left; a plain rectangle without a sprite.
void paintSprite(UiSink& sink, const Rect& area, const Sprite* sprite, float fill,
                 const Color& color) {
    // The fill shortens the drawn area here and the texture part further down by the same factor,
    // so the picture is cropped and not squeezed: at fill 0.25 a 200 pixel wide area draws 50
    // pixels showing the left quarter of the sprite.
    Rect drawn = area;
    drawn.width *= fill;
    if (sprite == nullptr || !sprite->texture) {
        sink.rect(drawn, color);
        return;
    }
    const Texture& t = *sprite->texture;
    Rect uv(0, 0, 1, 1);
    // The sprite's area is in texels and becomes fractions of the texture: (64, 0, 32, 32) on a
    // 128x64 texture gives (0.5, 0, 0.25, 0.5). The size checks also keep the divisions away from
    // zero.
    if (sprite->area.width > 0.0f && sprite->area.height > 0.0f && t.width > 0 && t.height > 0) {
        const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
        uv = Rect(sprite->area.x / w, sprite->area.y / h, sprite->area.width / w,
                  sprite->area.height / h);
    }
    uv.width *= fill;
    sink.image(drawn, sprite->texture, uv, color);
}

class CanvasPainter {
  public:
    CanvasPainter(const Input& input, const WindowLook& look, UiSink& sink)
        : input_(input), look_(look), sink_(sink) {}

    void paint(const GameObject& object, float alpha) {
        // Returning here skips the whole subtree, since children are reached only through their
        // parent.
        if (!object.activeInHierarchy()) {
            return;
        }
        // Alpha is passed by value, so a group fades this object and what lies below it but not
        // its siblings. Nested groups multiply: 0.5 inside 0.5 draws at 0.25.
        if (auto group = object.component<CanvasGroup>(); group && group->enabled()) {
            alpha *= group->alpha;
        }
        // An object without a RectTransform draws nothing itself, yet its children are still
        // visited.
        if (auto rect = object.component<RectTransform>()) {
            paintElement(object, rect->screenRect(), alpha);
        }
        for (int i = 0; i < object.childCount(); ++i) {
            paint(object.childAt(i), alpha);
        }
    }

  private:
    void paintElement(const GameObject& object, const Rect& area, float alpha) {
        float tint = 1.0f;
        // The tint and this copy of alpha end with the call, so a pressed or non-interactable
        // control changes its own image and text, while child objects keep their look.
        if (auto selectable = object.component<Selectable>()) {
            if (!selectable->isInteractable()) {
                alpha *= look_.disabledAlpha;
            } else if (object.component<Button>() && input_.getMouseButton() &&
                       area.contains(input_.mousePosition())) {
                // Depends on where the pointer is now, not on where the press began: sliding off
                // the button while holding drops the tint.
                tint = look_.pressedTint;
            }
        }
        auto image = object.component<Image>();
        if (image && image->enabled()) {
            const float fill =
                image->type == ImageType::Filled ? std::clamp(image->fillAmount, 0.0f, 1.0f) : 1.0f;
            paintSprite(sink_, area, image->sprite.get(), fill,
                        faded(tinted(image->color, tint), alpha));
        } else if (auto slider = object.component<Slider>(); slider && slider->enabled()) {
            // Reached only when the object has no enabled Image. The fill goes over the track: a
            // normalized value of 0.3 on a 200 pixel track covers the left 60.
            sink_.rect(area, faded(look_.sliderTrack, alpha));
            Rect fill = area;
            fill.width *= std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
            sink_.rect(fill, faded(look_.sliderFill, alpha));
        }
        // Drawn after the image or slider of the same object, so that the text lies on top.
        auto text = object.component<Text>();
        if (text && text->enabled() && !text->text.empty()) {
            sink_.text(stripRichText(text->text), area, static_cast<float>(text->fontSize),
                       faded(tinted(text->color, tint), alpha));
        }
    }

    const Input& input_;
    const WindowLook& look_;
    UiSink& sink_;
};

// Toolkit widgets are painted from a flat list with no recursion to carry alpha, so it is gathered
// upwards for each widget. Enabled panels of 0.5 and 0.8 give 0.4; no panel gives 1.
float panelAlpha(const GameObject& object) {
    float alpha = 1.0f;
    for (const auto& panel : object.componentsInParent<UiPanel>()) {
        if (panel->enabled()) {
            alpha *= panel->alpha;
        }
    }
    return alpha;
}

void paintToolkit(Engine& engine, const WindowLook& look, UiSink& sink) {
    std::vector<UiWidget*> widgets;
    for (const auto& widget : engine.findObjectsOfType<UiWidget>()) {
        if (widget && widget->isActiveAndEnabled()) {
            widgets.push_back(widget.get());
        }
    }
    // The sort has to be stable: std::sort may put widgets of equal depth in any order, which
    // would change which one lies on top.
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const UiWidget* a, const UiWidget* b) { return a->depth < b->depth; });
    const float w = static_cast<float>(engine.screen().width);
    const float h = static_cast<float>(engine.screen().height);
    for (UiWidget* widget : widgets) {
        const GameObject& object = widget->gameObject();
        Vector3 centre = widget->transform().position();
        Vector3 size = widget->transform().worldScale();
        // A collider replaces both the position and the scale as the source of the widget's
        // rectangle, and so also sets the label height below.
        if (auto collider = object.component<UiWidgetCollider>()) {
            const Bounds b = collider->bounds();
            centre = b.center;
            size = b.size();
        }
        const Vector2 lo =
            toolkitWorldToScreen({centre.x - size.x * 0.5f, centre.y - size.y * 0.5f}, w, h);
        const Vector2 hi =
            toolkitWorldToScreen({centre.x + size.x * 0.5f, centre.y + size.y * 0.5f}, w, h);
        const Rect area(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
        float tint = 1.0f;
        if (auto button = object.component<UiButton>(); button && button->pressed()) {
            tint = look.pressedTint;
        }
        const Color color = faded(tinted(widget->color, tint), panelAlpha(object));
        // The first matching type wins. A widget of none of these types, or a UiTexture without a
        // texture, draws nothing.
        if (auto* label = dynamic_cast<UiLabel*>(widget)) {
            // With a screen height of 1080, a toolkitLabelHeight of 0.08 and size.y of 1, this
            // gives 43.2 pixels.
            const float pixels = h * 0.5f * look.toolkitLabelHeight * size.y;
            sink.text(stripRichText(label->text), area, pixels, color);
        } else if (auto* sprite = dynamic_cast<UiSprite*>(widget)) {
            paintSprite(sink, area, sprite->sprite.get(),
                        std::clamp(sprite->fillAmount, 0.0f, 1.0f), color);
        } else if (auto* texture = dynamic_cast<UiTexture*>(widget);
                   texture && texture->mainTexture) {
            sink.image(area, texture->mainTexture, Rect(0, 0, 1, 1), color);
        }
    }
}

}  // namespace

void paintUi(Engine& engine, const Input& input, const WindowLook& look, UiSink& sink) {
    paintToolkit(engine, look, sink);
    std::vector<Canvas*> roots;
    for (const auto& canvas : engine.findObjectsOfType<Canvas>()) {
        const GameObject* parent = canvas->gameObject().parent();
        // Only outermost canvases are roots. A nested one is reached by the walk from its
        // ancestor, and listing it here too would paint it twice.
        if (canvas->isActiveAndEnabled() &&
            (parent == nullptr || !parent->componentInParent<Canvas>())) {
            roots.push_back(canvas.get());
        }
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    CanvasPainter painter(input, look, sink);
    for (const Canvas* canvas : roots) {
        painter.paint(canvas->gameObject(), 1.0f);
    }
}

void paintLensFlares(Engine& engine, const WindowLook& look, UiSink& sink) {
    const Camera* camera = Camera::main(engine);
    if (camera == nullptr) {
        return;
    }
    const float height = static_cast<float>(engine.screen().height);
    for (const auto& flare : engine.findObjectsOfType<LensFlare>()) {
        if (!flare || !flare->isActiveAndEnabled() || flare->brightness <= 0.0f) {
            continue;
        }
        const Vector3 at = camera->worldToScreenPoint(flare->transform().position());
        // The test is against the near plane and not zero, so a flare between the camera and that
        // plane is skipped too.
        if (at.z <= camera->nearClipPlane) {
            continue;  // behind the camera
        }
        // Brightness drives the size up to the cap but alpha only up to 1. With the default look
        // and a height of 1080, brightness 0.5 gives a radius of 43.2 at half alpha, 2 gives 172.8
        // at full alpha, and 5 is cut to 3 for 259.2.
        const float brightness = std::min(flare->brightness, look.lensFlareMaxBrightness);
        Color color = flare->color;
        color.a *= std::min(1.0f, brightness);
        sink.glow({at.x, at.y}, height * look.lensFlareSize * brightness, color);
    }
}

}  // namespace engine::window
