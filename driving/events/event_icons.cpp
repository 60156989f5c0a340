/*
 * Runs speed cameras and event icons: a camera's threshold is lowered from stored progress, its
 * arming follows the car's contacts, and icons are spawned, labelled and turned to the view.
 * SpeedCameraKeeper shares one state between its physics step and the contact calls, which
 * together decide when it may trigger.
 */
#include "driving/events/event_icons.h"

#include <cmath>
#include <cstdint>

#include "driving/events/event_properties.h"
#include "engine/base/format.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/media/canvas/canvas.h"
#include "state/prefs/pref_access.h"
#include "state/the_manager.h"

namespace {
// The step by which a stored lowering reduces a camera's speed, km/h.
constexpr float kLowerSpeedStep = 10.0f;

int EventNumber(const std::string& eventNo) {
    try {
        // Leading digits are enough, so "12a" gives 12; text without a leading number, or one too
        // large for int, throws and gives 0.
        return std::stoi(eventNo);
    } catch (const std::exception&) {
        return 0;
    }
}
}  // namespace

std::string SpeedCameraPurpose(float requiredSpeed) {
    // Rounded up so the shown speed is never below the required one: with a multiplier of 0.621,
    // 100 km/h shows as 63.
    const float shown = std::ceil(requiredSpeed * TheManager::mileMultiplier);
    return engine::formatNumber(static_cast<std::int64_t>(shown), "#") + " " +
           TheManager::currentSpeedUnit;
}

void SpeedCameraKeeper::Start() {
    auto properties = gameObject().component<EventProperties>();
    if (!properties) {
        return;
    }
    const std::string key = PrefKeys::SpeedCameraLowerSpeed(
        TheManager::currentPlayerName,
        TheManager::currentEventLevel(TheManager::currentLeague(TheManager::currentCup())),
        EventNumber(properties->eventNo));
    // A stored count of 3 turns 120 into 90; an absent key leaves the speed unchanged.
    requiredSpeed -= kLowerSpeedStep * static_cast<float>(engine().prefs().getInt(key, 0));
}

void SpeedCameraKeeper::Disarm() {
    armed = false;
    carInside_ = false;
    stepsDisarmed_ = 0;
}

void SpeedCameraKeeper::FixedUpdate() {
    if (armed) {
        return;
    }
    // A car overlapping the camera when it appeared is reported after the first step; none by
    // the second step means the car was outside.
    if (++stepsDisarmed_ >= 2 && !carInside_) {
        armed = true;
    }
}

bool SpeedCameraKeeper::CarEntered() {
    if (!armed) {
        // Remembering the contact stops FixedUpdate from arming by step count, so from here only
        // CarLeft arms the camera.
        carInside_ = true;
    }
    return armed;
}

void SpeedCameraKeeper::CarLeft() {
    // Leaving an armed camera changes nothing.
    if (!armed) {
        armed = true;
        carInside_ = false;
    }
}

void EventIconSpawner::Awake() {
    engine::Engine& e = engine();
    engine::Handle<engine::GameObject> icon =
        e.resources().loadObject("Events/Icons/" + iconNameToSpawn);
    if (!icon) {
        e.log().error("Event icon \"Events/Icons/" + iconNameToSpawn + "\" is missing");
        return;
    }
    e.instantiate(*icon, transform().position(), engine::Quaternion::identity(), transform());
}

void EventIconKeeper::Start() {
    auto properties = gameObject().componentInParent<EventProperties>(true);
    if (!properties || properties->eventType != "SpeedCamera") {
        return;
    }
    auto keeper = properties->gameObject().component<SpeedCameraKeeper>();
    if (engine::Text* name = eventNameLabel.get()) {
        name->text = "SPEED CAMERA";
    }
    if (engine::Text* purpose = eventPurposeLabel.get()) {
        // Without a SpeedCameraKeeper beside the properties, the label shows a speed of 0.
        purpose->text = SpeedCameraPurpose(keeper ? keeper->requiredSpeed : 0.0f);
    }
    if (engine::Text* cash = eventCashLabel.get()) {
        cash->text = engine::formatNumber(static_cast<std::int64_t>(properties->cashReward), "n0");
    }
}

void EventIconRotator::Update() {
    if (engine::Transform* camera = ct.get()) {
        // The whole rotation is copied, pitch included, so the icon stays parallel to the view.
        transform().setRotation(camera->rotation());
    }
}
