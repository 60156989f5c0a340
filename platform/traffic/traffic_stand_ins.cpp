/*
 * Keeps what the game asks of the traffic: the player handle, the starts, the visibility of the
 * cars' parent and the vehicle count.
 */
#include "platform/traffic/traffic_stand_ins.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

void TrafficSystem::SetPlayer(const engine::Handle<engine::Transform>& playerTransform) {
    player = playerTransform;
}

void TrafficSystem::StartTraffic() {
    started = true;
    // Repeated starts show only here, because started stays true after the first.
    ++startCount;
}

void TrafficSpawner::ShowTrafficCars(bool shown) {
    // An empty handle makes the call do nothing.
    if (engine::GameObject* cars = trafficCarsParent.get()) {
        cars->SetActive(shown);
    }
}

void TrafficVehicleCount::SetVehicleCount(int count) {
    if (count < 0) {
        engine().log().error("Traffic vehicle count " + std::to_string(count) +
                             " is negative; using 0");
        count = 0;
    }
    vehicleCount = count;
}
