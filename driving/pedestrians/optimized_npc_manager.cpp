/*
 * Recycles pedestrians by moving their handles between a list of placed ones and a list of idle
 * ones. After BuildPool has filled the idle list, each tick first clears far or destroyed entries
 * out of the active list and then refills it through PlaceOne. Retired handles join the back of
 * the idle list and placement takes from the front, so the longest idle returns first. Ticks begin
 * only once the player's transform is known.
 */
#include "driving/pedestrians/optimized_npc_manager.h"

#include <string>

#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "engine/media/nav/nav_components.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/the_manager.h"

namespace {

constexpr float kTickSeconds = 0.5f;
constexpr float kPlacementSampleDistance = 15.0f;
constexpr float kTinyLength = 0.00001f;

}  // namespace

void OptimizedNPCManager::OnEnable() {
    if (built_) {
        return;
    }
    built_ = true;
    BuildPool();
}

void OptimizedNPCManager::BuildPool() {
    if (npcPrefabs.empty()) {
        engine().log().warning("OptimizedNPCManager: No NPC Prefabs assigned!");
        return;
    }
    engine::Engine& e = engine();
    const int kinds = static_cast<int>(npcPrefabs.size());
    for (int i = 0; i < maxActiveNPCs; ++i) {
        // Each place draws its template independently, so kinds can repeat and some may not appear
        // at all.
        const auto& prefab = npcPrefabs[static_cast<std::size_t>(e.random().range(0, kinds))];
        engine::GameObject* source = prefab.get();
        if (!source) {
            e.log().error("OptimizedNPCManager '" + gameObject().name() +
                          "': an empty pedestrian template; that pool place stays empty");
            continue;
        }
        engine::GameObject& npc = e.instantiate(*source, transform());
        npc.SetActive(false);
        inactivePool.push_back(engine::handleOf(npc));
    }
}

void OptimizedNPCManager::Update() {
    if (!playerTransform) {
        if (Kelvo_CarControllerV3* car = TheManager::refs.kelvo_controller.get()) {
            playerTransform = engine::handleOf(car->transform());
        }
        if (!playerTransform) {
            return;
        }
    }
    checkTimer += engine().time().frameTime();
    if (checkTimer >= kTickSeconds) {
        // Starting again from zero makes a long frame cause one tick, not several in a row.
        checkTimer = 0.0f;
        ManagePool();
    }
}

void OptimizedNPCManager::ManagePool() {
    const engine::Vector3 car = playerTransform->position();
    // Walking backwards lets the current entry be erased without shifting those still to be
    // visited.
    for (std::size_t i = activePool.size(); i-- > 0;) {
        engine::GameObject* npc = activePool[i].get();
        if (!npc) {
            activePool.erase(activePool.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // This has to stay beyond the furthest placement, or new arrivals would be retired on the
        // next tick. With the defaults that is 80 plus the 15 of the mesh search, so 95 against
        // 120.
        if (engine::Vector3::distance(npc->transform().position(), car) > despawnDistance) {
            npc->SetActive(false);
            inactivePool.push_back(activePool[i]);
            activePool.erase(activePool.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    while (static_cast<int>(activePool.size()) < maxActiveNPCs && !inactivePool.empty()) {
        // Each success takes one handle off the idle list, so the loop ends; a failed search waits
        // for the next tick.
        if (!PlaceOne()) {
            break;
        }
    }
}

bool OptimizedNPCManager::PlaceOne() {
    engine::Random& random = engine().random();
    const engine::Vector2 circle = random.insideUnitCircle();
    const engine::Vector2 direction =
        circle.magnitude() < kTinyLength ? engine::Vector2{} : circle.normalized();
    // A circle point of (0.3, 0.4) becomes the direction (0.6, 0.8), and a distance of 50 then
    // puts the candidate 30 along x and 40 along z from the car.
    const float distance = random.range(minSpawnDistance, maxSpawnDistance);
    const engine::Vector3 candidate =
        playerTransform->position() + engine::Vector3{direction.x, 0.0f, direction.y} * distance;
    const engine::NavMeshHit hit =
        engine::mediaOf(engine()).navigation().samplePosition(candidate, kPlacementSampleDistance);
    // Leaving before the idle list is touched keeps the pedestrian available for a later try.
    if (!hit.hit) {
        return false;
    }
    engine::Handle<engine::GameObject> handle = inactivePool.front();
    inactivePool.erase(inactivePool.begin());
    engine::GameObject* npc = handle.get();
    if (!npc) {
        return true;  // destroyed by someone else: its place is simply gone
    }
    engine::Handle<engine::NavMeshAgent> agent = npc->component<engine::NavMeshAgent>();
    // The agent is off while the transform jumps, so that it starts afresh from the new point.
    // Enabling it before SetActive matters too: NPCWander::OnEnable picks a destination only with
    // an enabled agent, and Die leaves it disabled.
    if (agent) {
        agent->setEnabled(false);
    }
    npc->transform().setPosition(hit.position);
    if (agent) {
        agent->setEnabled(true);
    }
    npc->SetActive(true);
    activePool.push_back(handle);
    return true;
}
