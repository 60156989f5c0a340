/*
 * Restarts the tween components on a game object and ramps a camera blur up over real time. The
 * position, scale, rotation and colour entry points share one template that logs an error when the
 * component is absent, while the alpha one serves two tween types and stays silent if neither is
 * there. The blur is a coroutine that takes one step per frame.
 */
#include "engine/core/engine.h"
#include "engine/media/render/camera.h"
#include "engine/media/toolkit/tweener.h"
#include "state/behaviours/tween_alpha_ui.h"
#include "state/the_manager.h"

namespace {

template <class T>
void Replay(engine::GameObject& obj, std::string_view kind) {
    const engine::Handle<T> tween = obj.component<T>();
    if (!tween) {
        obj.engine().log().error("'" + obj.path() + "' has no " + std::string(kind) +
                                 " tween to replay");
        return;
    }
    tween->setEnabled(true);
    tween->ResetToBeginning();
}

}  // namespace

void TheManager::AlphaTweener(engine::GameObject& obj) {
    const engine::Handle<engine::TweenAlpha> toolkit = obj.component<engine::TweenAlpha>();
    const engine::Handle<TweenAlphaUI> canvas = obj.component<TweenAlphaUI>();
    if (toolkit) {
        toolkit->setEnabled(true);
    }
    if (canvas) {
        canvas->setEnabled(true);
    }
    if (toolkit) {
        toolkit->ResetToBeginning();
    }
    if (canvas) {
        canvas->ResetToBeginning();
    }
}

void TheManager::PositionTweener(engine::GameObject& obj) {
    Replay<engine::TweenPosition>(obj, "position");
}

void TheManager::ScaleTweener(engine::GameObject& obj) {
    Replay<engine::TweenScale>(obj, "scale");
}

void TheManager::RotationTweener(engine::GameObject& obj) {
    Replay<engine::TweenRotation>(obj, "rotation");
}

void TheManager::ColorTweener(engine::GameObject& obj) {
    Replay<engine::TweenColor>(obj, "colour");
}

engine::Routine TheManager::IncreaseBlur(float blurSize, float time,
                                         engine::Handle<engine::BlurEffect> effect) {
    if (!effect) {
        co_return;
    }
    effect->blurSize = 0;
    effect->setEnabled(true);
    co_await engine::NextFrame{};
    float elapsed = 0;
    // The handle is tested again after each wait, because the effect can be destroyed between
    // frames.
    while (effect) {
        const float dt = engine::Engine::current().time().realFrameTime();
        // With blurSize 10 and time 2, a frame of 0.1 s adds 0.5.
        effect->blurSize += dt * blurSize / time;
        elapsed += dt;
        // Whichever limit is met first ends the ramp, and the assignment below removes any
        // overshoot. A time of 0 ends here on the first step.
        if (elapsed >= time || effect->blurSize >= blurSize) {
            effect->blurSize = blurSize;
            co_return;
        }
        co_await engine::NextFrame{};
    }
}
