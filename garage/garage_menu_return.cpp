/*
 * Lets button bindings set the garage's menu name, run its title routine and undo the look view.
 * Each handler resolves the mgm handle through one helper and does nothing more when it is empty.
 * The component holds no menu state, just the two tween durations; the rest is read from or
 * written to the manager.
 */
#include "garage/garage_menu_return.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "garage/main_garage_manager.h"

namespace {

const std::string kInOutCubic = "easeInOutCubic";

// Logs each failed lookup and returns null, so callers need only test the pointer and leave
// quietly.
MainGarageManager* Manager(const engine::Handle<MainGarageManager>& mgm) {
    if (MainGarageManager* m = mgm.get()) {
        return m;
    }
    engine::Engine::current().log().error("GarageMenuReturn: no MainGarageManager is set");
    return nullptr;
}

}  // namespace

void GarageMenuReturn::SetCurrentMenu(std::string menu) {
    if (MainGarageManager* m = Manager(mgm)) {
        m->currentMenu = std::move(menu);
    }
}

void GarageMenuReturn::ShowTitle(std::string title) {
    if (MainGarageManager* m = Manager(mgm)) {
        // ChangeTitle is a coroutine and has to be started; it runs on the manager, not on this
        // component.
        m->StartRoutine(m->ChangeTitle(std::move(title)));
    }
}

void GarageMenuReturn::GarageCameraFraming() {
    if (MainGarageManager* m = Manager(mgm)) {
        m->GarageCameraFraming();
    }
}

void GarageMenuReturn::MainButtonsHome() {
    MainGarageManager* m = Manager(mgm);
    if (!m) {
        return;
    }
    engine::Engine& e = engine::Engine::current();
    engine::ArgTweens& tweens = engine::mediaOf(e).argTweens();
    if (engine::GameObject* pivot = m->mainButtonsPivot.get()) {
        tweens.moveTo(
            *pivot,
            {{"y", 0.0f}, {"time", buttonsTime}, {"islocal", true}, {"easetype", kInOutCubic}},
            &e.log());
    }
    // Awake took camAnimStartPosition from localPosition(), so islocal must stay true here. The
    // pivots are checked separately: one missing does not stop the other's move.
    if (engine::Transform* anim = m->cameraAnimPivot.get()) {
        tweens.moveTo(anim->gameObject(),
                      {{"position", m->camAnimStartPosition},
                       {"time", cameraTime},
                       {"islocal", true},
                       {"easetype", kInOutCubic}},
                      &e.log());
    }
}

void RegisterGarageMenuReturn(engine::ComponentRegistry& reg) {
    using R = GarageMenuReturn;
    reg.add<R>("GarageMenuReturn")
        .field("mgm", &R::mgm)
        .field("buttonsTime", &R::buttonsTime, engine::kDurationRange)
        .field("cameraTime", &R::cameraTime, engine::kDurationRange)
        .method("SetCurrentMenu", &R::SetCurrentMenu)
        .method("ShowTitle", &R::ShowTitle)
        .method("GarageCameraFraming", &R::GarageCameraFraming)
        .method("MainButtonsHome", &R::MainButtonsHome);
}
