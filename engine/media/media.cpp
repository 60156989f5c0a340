/*
 * Drives one engine's input, UI, tweens and animation events from the frame loop. onInput applies
 * the queued events first and then lets the canvas and the toolkit read the same touches; onTweens
 * later advances whatever moves with time. Simulated presses take the injector's queue, so they
 * reach the UI by the same route as device touches.
 */
#include "engine/media/media.h"

#include <string>

#include "engine/media/anim/animator.h"
#include "engine/media/toolkit/widgets.h"

namespace engine {

Media::Media(Engine& engine) : engine_(engine) {
    audio_.clock = engine.time().time();  // sources that played before keep their time
    // The reporter keeps a reference to the engine, so it must not be called after the engine is
    // gone.
    tweens_.setErrorReporter([&engine](const char* what, std::exception_ptr error) {
        engine.reportCallbackException(what, nullptr, error);
    });
}

void Media::setQualityLevel(int level) {
    if (level < 0 || level >= kQualityLevels) {
        engine_.log().error("quality level " + std::to_string(level) + " is outside 0.." +
                            std::to_string(kQualityLevels - 1) + "; it stays " +
                            std::to_string(qualityLevel_));
        return;
    }
    qualityLevel_ = level;
}

bool Media::isPointerOverUi(int fingerId) const {
    return canvas_.isPointerOverUi(engine_, input_, fingerId);
}

bool Media::pressElement(const GameObject& element, int fingerId) {
    // An inactive element gives an empty point without being measured, so it leaves by the same
    // exit as an object with no UI position.
    const auto at = element.activeInHierarchy() ? uiScreenCenter(element) : std::nullopt;
    if (!at) {
        return false;
    }
    injector_.touchDown(fingerId, *at);
    return true;
}

bool Media::clickElement(const GameObject& element, int fingerId) {
    if (!pressElement(element, fingerId)) {
        return false;
    }
    injector_.touchUp(fingerId);  // a finger that begins this frame ends in the next
    return true;
}

void Media::onInput() {
    audio_.advance(engine_.time().frameTime());
    // Must come before both process calls, which would otherwise work on the previous frame's
    // touches and miss the new ones.
    input_.beginFrame();
    canvas_.process(engine_, input_);
    toolkit_.process(engine_, input_);
}

void Media::onTweens(float dt, float realDt) {
    // Only these tweens receive realDt as well; the steps below advance by dt alone.
    tweens_.update(dt, realDt);
    argTweens_.update(dt);
    navigation_.update(dt);
    animators_.forEach([&](Animator& a) {
        engine_.isolated("animation event", &a, [&] { a.advanceEvents(dt); });
    });
}

void Media::onShutdown() {
    tweens_.killAll();
    argTweens_.stopAll();
    animators_.clear();
    canvas_.reset();
    toolkit_.reset();
}

Media& mediaOf(Engine& engine) {
    return engine.findOrAddSystem<Media>();
}

Media* findMedia(Engine& engine) {
    return engine.findSystem<Media>();
}

std::optional<Vector2> uiScreenCenter(const GameObject& element) {
    // The rectangle is tried first, so an element that has both components is located by its
    // RectTransform.
    if (auto rect = element.component<RectTransform>()) {
        return rect->screenRect().center();
    }
    if (auto collider = element.component<UiWidgetCollider>()) {
        // The collider's centre is in toolkit world units. Its z is dropped and the current screen
        // size is used to turn x and y into pixels, the unit the injector expects.
        const ScreenInfo& screen = element.engine().screen();
        const Vector3 c = collider->bounds().center;
        return toolkitWorldToScreen({c.x, c.y}, static_cast<float>(screen.width),
                                    static_cast<float>(screen.height));
    }
    return std::nullopt;
}

}  // namespace engine
