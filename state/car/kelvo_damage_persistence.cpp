/*
 * Turns hits into lost health and keeps the result on disk. DoDamage lowers Health, switches the
 * smoke and the dented look and then saves; SaveDamage writes health plus the vertices that differ
 * from the controller's undeformed meshes. After a start, a delayed LoadDamage checks the whole
 * file before it puts vertices and health back, and sets loadDone, without which nothing is saved.
 * At 0 health the car is braked to a stop and an event is raised. RepairCar restores health and
 * look, and deletes the file.
 */
#include "state/car/kelvo_damage_persistence.h"

#include <cmath>

#include "engine/base/error.h"
#include "engine/base/files.h"
#include "engine/base/format.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/media/render/material.h"
#include "engine/media/render/mesh.h"
#include "engine/media/render/renderer.h"
#include "engine/media/render/texture.h"
#include "engine/physics/body.h"
#include "state/car/car_physics.h"
#include "state/car/kelvo_car_controller_v3.h"
#include "state/the_manager.h"

namespace {

// Squared distance from which a vertex counts as dented (0.00001 m).
constexpr float kDentedSquared = 9.9999994e-11f;
constexpr float kLoadDelay = 0.2f;
// Longer than the load delay, so when both waits begin together the loaded DamageState is there to
// be read.
constexpr float kDentLookDelay = 0.3f;

// The canvas display lives in the driving scene's code, so it is known by its type name.
bool IsUiHandler(const engine::Component& component) {
    return component.typeName() == "UI_Handler";
}

// RepairCar deletes the file of this name together with the saved one.
std::string TempPathOf(const std::string& path) {
    return path + ".tmp";
}

}  // namespace

void KelvoDamagePersistence::Awake() {
    kelvoCar = gameObject().component<Kelvo_CarControllerV3>();
    // The object's name is the key: "Coupe" is kept in "Coupe_damage.json". Two cars of the same
    // name would share one file, and renaming a car parts it from its saved damage.
    savePath =
        engine::Files::join(engine().files().dataDirectory(), gameObject().name() + "_damage.json")
            .string();
    // Content may name the display (its object or the component); otherwise it is the
    // scene's first one.
    if (engine::Component* named = uiHandler.get(); named && !IsUiHandler(*named)) {
        // The handle may point at another component of the display's object, so its neighbours are
        // searched. If none fits, the handle stays empty and the search of the scene below takes
        // over.
        uiHandler = {};
        for (const auto& component : named->gameObject().components<engine::Component>()) {
            if (IsUiHandler(*component)) {
                uiHandler = component;
                break;
            }
        }
        if (!uiHandler) {
            engine().log().warning("KelvoDamagePersistence on " + gameObject().name() +
                                   ": uiHandler names no UI_Handler; using the scene's");
        }
    }
    if (!uiHandler) {
        // With no display in the scene the handle stays empty, and ShowHealth then does nothing.
        for (const auto& component : engine().findObjectsOfType<engine::Component>(true)) {
            if (IsUiHandler(*component)) {
                uiHandler = component;
                break;
            }
        }
    }
}

void KelvoDamagePersistence::Start() {
    // Full health holds until the delayed load replaces it, or for good when there is no saved
    // file.
    Health = maxHealth;
    StartRoutine(LoadAfterDelay());
}

void KelvoDamagePersistence::OnEnable() {
    // Runs on each enable, not just at the start, so a car that was switched off gets its look set
    // again.
    StartRoutine(DentLookAfterDelay());
}

engine::Routine KelvoDamagePersistence::LoadAfterDelay() {
    co_await engine::WaitForRealSeconds{kLoadDelay};
    LoadDamage();
    // Called even if no file was loaded, so the display also gets the full health of an undamaged
    // car.
    ShowHealth();
}

engine::Routine KelvoDamagePersistence::DentLookAfterDelay() {
    co_await engine::WaitForRealSeconds{kDentLookDelay};
    // A false DamageState counts too: it takes the dented look off materials that still have it.
    SetDentLook(DamageState);
    ShowHealth();
}

void KelvoDamagePersistence::ShowHealth() {
    if (engine::Component* ui = uiHandler.get()) {
        // The display is called by method name, so a renamed method there would not show up when
        // this code is built.
        engine().registry().invoke(*ui, "UpdateCarHealth", engine::MethodArg(Health));
    }
}

// Both stages are set in each call, so going from light to heavy smoke switches the light one off.
void KelvoDamagePersistence::ShowSmoke(bool light, bool heavy) {
    if (engine::GameObject* stage1 = DamageStage1_Particle.get()) {
        stage1->SetActive(light);
    }
    if (engine::GameObject* stage2 = DamageStage2_Particle.get()) {
        stage2->SetActive(heavy);
    }
}

// The materials are shared objects, so a change here shows on everything that uses the same ones.
// Turning the look off removes the map and brings back the higher gloss; the keyword and the bump
// scale stay as they are.
void KelvoDamagePersistence::SetDentLook(bool on) {
    for (const auto& material : Materials2Damage) {
        if (!material) {
            continue;
        }
        if (on) {
            material->enableKeyword("_NORMALMAP");
            material->setTexture("_BumpMap", NormalMap);
            material->setFloat("_BumpScale", 1.0f);
            material->setFloat("_Glossiness", 0.4f);
        } else {
            material->setTexture("_BumpMap", nullptr);
            material->setFloat("_Glossiness", 0.8f);
        }
    }
}

void KelvoDamagePersistence::DoDamage(float damage) {
    // A reduction of 0 would divide by zero and a negative one would turn each hit into a negative
    // loss. With 1 the damage counts in full.
    if (damageReduction <= 0.0f) {
        damageReduction = 1.0f;
    }
    // A wreck takes no further hits, so Destroyed does not run again until a repair or a load
    // raises Health.
    if (Health <= 0.0f) {
        return;
    }
    // With a reduction of 2, damage of 15 costs 7.5 and damage of 50 costs 10, not 25. A full 100
    // therefore lasts at least ten hits, and negative damage cannot heal.
    Health -= engine::math::clamp(damage / damageReduction, 0.0f, 10.0f);
    ShowHealth();
    if (Health <= 0.0f) {
        Destroyed();
        // Leaves before the save, so a lethal hit writes no health of 0 or less, which ParseDamage
        // would refuse. The file keeps the state after the hit before.
        return;
    }
    // The lower threshold is tested first because a health of 25 is also below 70. With the
    // default thresholds and at most 10 lost per hit, the light stage comes first while driving
    // and its dented look stays on in the heavy one.
    if (Health <= stage2Threshold) {
        ShowSmoke(false, true);
    } else if (Health <= stage1Threshold) {
        ShowSmoke(true, false);
        SetDentLook(true);
    }
    SaveDamage();
}

void KelvoDamagePersistence::SaveDamage() {
    // A hit before the delayed load would write the not-yet-restored car over its saved damage.
    if (!loadDone) {
        return;
    }
    Kelvo_CarControllerV3* car = kelvoCar.get();
    if (!car || car->deformableMeshFilters.empty()) {
        return;
    }
    // Both lists are read with the same index, so their sizes have to agree before the comparison.
    if (car->originalMeshData.size() != car->deformableMeshFilters.size()) {
        car->LoadOriginalMeshData();
    }
    engine::Json verts = engine::Json::array();
    for (std::size_t m = 0; m < car->deformableMeshFilters.size(); ++m) {
        engine::MeshFilter* filter = car->deformableMeshFilters[m].get();
        std::shared_ptr<engine::Mesh> mesh = filter ? filter->mesh() : nullptr;
        if (!mesh) {
            // Skipping does not shift the numbering: m counts all filters, so the saved indices
            // still fit the list at loading.
            continue;
        }
        const std::vector<engine::Vector3> current = mesh->vertices();
        const std::vector<engine::Vector3>& undeformed = car->originalMeshData[m].meshVerts;
        for (std::size_t i = 0; i < current.size() && i < undeformed.size(); ++i) {
            // Vertices that have not moved are left out, which keeps the file small. The full
            // position is saved, not the offset, so loading can write it straight in without the
            // undeformed mesh.
            if ((current[i] - undeformed[i]).sqrMagnitude() >= kDentedSquared) {
                engine::Json entry = engine::Json::object();
                entry["meshIndex"] = static_cast<int>(m);
                entry["vertexIndex"] = static_cast<int>(i);
                entry["position"] = engine::vector3Json(current[i]);
                verts.push_back(std::move(entry));
            }
        }
    }
    // Any lost health counts as damaged, so 95 of 100 is saved as true although no smoke shows
    // yet.
    const bool damaged = Health < maxHealth;
    engine().log().info("------ DAMGE STATE WHNE SAVING " + engine::formatBool(damaged) +
                        std::to_string(verts.size()));
    engine::Json file = engine::Json::object();
    file["isDamaged"] = damaged;
    file["health"] = engine::floatJson(Health);
    file["verts"] = std::move(verts);
    try {
        engine().files().writeAllText(savePath, engine::dumpIndented(file));
    } catch (const engine::EngineError& error) {
        engine().log().error("Could not save the damage of " + gameObject().name() + ": " +
                             error.what());
        // A failed write costs nothing but the saved state: the car keeps its damage in memory and
        // the next hit tries again.
        return;
    }
    engine().log().info(
        engine::formatComposite("Saved deformation (Damaged={0}, Health={1})", damaged, Health));
}

// Checks everything and changes nothing on the car, so LoadDamage can apply the result as a whole
// or not at all. Each refusal puts its reason in problem.
std::optional<KelvoDamagePersistence::SavedDamage> KelvoDamagePersistence::ParseDamage(
    const std::string& text, std::string& problem) const {
    std::optional<engine::Json> parsed;
    try {
        parsed = engine::parseJsonObject(text);
    } catch (const engine::JsonError& error) {
        problem = error.what();
        return std::nullopt;
    }
    if (!parsed) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    const engine::Json& root = *parsed;
    SavedDamage saved;
    // Here a wrong type is the only ground for refusal, whereas the indices of each vertex below
    // must actually have been read.
    if (engine::readBool(root, "isDamaged", saved.isDamaged) == engine::FieldRead::WrongType) {
        problem = "\"isDamaged\" is not a bool";
        return std::nullopt;
    }
    // A health of 0 would bring back a wreck that DoDamage ignores, and NaN would slip through the
    // threshold comparisons.
    if (engine::readFloat(root, "health", saved.health) == engine::FieldRead::WrongType ||
        !std::isfinite(saved.health) || saved.health <= 0.0f) {
        problem = "\"health\" is not a finite number above 0";
        return std::nullopt;
    }
    // A file with 150 gives 100 when maxHealth is 100, for instance after the maximum was lowered.
    saved.health = std::min(saved.health, maxHealth);
    const auto versIt = root.find("verts");
    if (versIt == root.end()) {
        return saved;
    }
    if (!versIt->is_array()) {
        problem = "\"verts\" is not an array";
        return std::nullopt;
    }
    const Kelvo_CarControllerV3* car = kelvoCar.get();
    // Without a car the count is 0, so the first vertex entry is refused and car is not null past
    // that check. A file with no vertices still passes.
    const std::size_t meshes = car ? car->deformableMeshFilters.size() : 0;
    for (const engine::Json& entry : *versIt) {
        SavedVertex vertex;
        if (engine::readInt(entry, "meshIndex", vertex.meshIndex) != engine::FieldRead::Read ||
            vertex.meshIndex < 0 || static_cast<std::size_t>(vertex.meshIndex) >= meshes) {
            problem = "a \"meshIndex\" outside the car's meshes";
            return std::nullopt;
        }
        engine::MeshFilter* filter =
            car->deformableMeshFilters[static_cast<std::size_t>(vertex.meshIndex)].get();
        std::shared_ptr<engine::Mesh> mesh = filter ? filter->mesh() : nullptr;
        // A filter or mesh that is gone counts as 0 vertices, so an entry for it is refused.
        const int count = mesh ? mesh->vertexCount() : 0;
        if (engine::readInt(entry, "vertexIndex", vertex.vertexIndex) != engine::FieldRead::Read ||
            vertex.vertexIndex < 0 || vertex.vertexIndex >= count) {
            problem = "a \"vertexIndex\" outside its mesh";
            return std::nullopt;
        }
        const auto position = entry.is_object() ? entry.find("position") : entry.end();
        // The three stay empty if the position is missing, is no object or lacks a key, so one
        // test below covers all these cases as well as values that are not finite.
        std::optional<float> x;
        std::optional<float> y;
        std::optional<float> z;
        if (entry.is_object() && position != entry.end() && position->is_object()) {
            auto component = [&](const char* key) -> std::optional<float> {
                const auto it = position->find(key);
                return it == position->end() ? std::nullopt : engine::floatFromJson(*it);
            };
            x = component("x");
            y = component("y");
            z = component("z");
        }
        if (!x || !y || !z || !std::isfinite(*x) || !std::isfinite(*y) || !std::isfinite(*z)) {
            problem = "a \"position\" without three finite numbers";
            return std::nullopt;
        }
        vertex.position = engine::Vector3(*x, *y, *z);
        saved.verts.push_back(vertex);
    }
    return saved;
}

void KelvoDamagePersistence::LoadDamage() {
    // Set before anything can fail. A car without a file, or with an unreadable one, must still be
    // able to save its next hit, which then replaces a bad file.
    loadDone = true;
    if (!engine().files().exists(savePath)) {
        return;
    }
    std::string problem;
    std::optional<SavedDamage> saved;
    try {
        // ParseDamage reports bad JSON through problem; the catch is for a failed read, and both
        // end in the same log line.
        saved = ParseDamage(engine().files().readAllText(savePath), problem);
    } catch (const engine::EngineError& error) {
        problem = error.what();
    }
    if (!saved) {
        engine().log().error("Damage file " + savePath + " not loaded: " + problem);
        return;
    }
    Kelvo_CarControllerV3* car = kelvoCar.get();
    if (car) {
        // Each mesh is uploaded once, with all its saved vertices.
        std::vector<std::vector<engine::Vector3>> meshVerts(car->deformableMeshFilters.size());
        std::vector<bool> touched(meshVerts.size(), false);
        for (const SavedVertex& vertex : saved->verts) {
            const auto m = static_cast<std::size_t>(vertex.meshIndex);
            if (!touched[m]) {
                // No null check is needed: ParseDamage found this mesh, and this vertex index
                // within it, earlier in the same call.
                meshVerts[m] = car->deformableMeshFilters[m]->mesh()->vertices();
                touched[m] = true;
            }
            meshVerts[m][static_cast<std::size_t>(vertex.vertexIndex)] = vertex.position;
        }
        for (std::size_t m = 0; m < meshVerts.size(); ++m) {
            if (touched[m]) {
                std::shared_ptr<engine::Mesh> mesh = car->deformableMeshFilters[m]->mesh();
                mesh->setVertices(std::move(meshVerts[m]));
                // Normals and bounds are worked out from the vertices, so both come after the
                // upload.
                mesh->recalculateNormals();
                mesh->recalculateBounds();
            }
        }
        car->repaired = !saved->isDamaged;
    }
    Health = saved->health;
    // Saved damage with a health of 80 gives false, with 60 true. DentLookAfterDelay reads this
    // later, as does each new enable.
    DamageState = saved->isDamaged && Health < stage1Threshold;
    engine().log().info(engine::formatComposite("Loaded deformation (Damaged={0}, Health={1})",
                                                saved->isDamaged, Health));
    if (Health <= stage2Threshold) {
        ShowSmoke(false, true);
        // Set here as well, because a loaded car can start in the heavy stage without having
        // passed through the light one.
        SetDentLook(true);
    } else if (Health <= stage1Threshold) {
        ShowSmoke(true, false);
        SetDentLook(true);
    }
}

// Called by DoDamage when health runs out. The event comes after the explosion is switched on, so
// listeners find it active.
void KelvoDamagePersistence::Destroyed() {
    StartRoutine(DragToStop());
    if (engine::GameObject* explosion = ExplosionParticle.get()) {
        explosion->SetActive(true);
    }
    OnCarDestroyed.raise();
    engine().log().info("Car destroyed!");
}

engine::Routine KelvoDamagePersistence::DragToStop() {
    engine::physics::Body* body = kelvoCar ? BodyOf(kelvoCar->rigid) : nullptr;
    if (!body) {
        co_return;
    }
    const float start = body->drag();
    float elapsed = 0.0f;
    while (elapsed < 1.0f) {
        co_await engine::NextFrame{};
        // Fetched anew after each wait, since the car or its body can go between two frames.
        body = kelvoCar ? BodyOf(kelvoCar->rigid) : nullptr;
        if (!body) {
            co_return;
        }
        elapsed += engine().time().frameTime();
        // Rises evenly to 100 within a second: from 0.1 it is 50.05 after half of it. The clamp
        // makes the last frame end at exactly 100 even when elapsed runs past 1.
        body->setDrag(engine::math::lerp(start, 100.0f, engine::math::clamp01(elapsed)));
    }
}

void KelvoDamagePersistence::RepairCar() {
    // The manager's controller comes first and the one on this object is the fallback. The dents
    // are not removed here; the controller just gets the request as a flag.
    Kelvo_CarControllerV3* player = TheManager::refs.kelvo_controller.get();
    if (!player) {
        player = kelvoCar.get();
    }
    if (player) {
        player->repairNow = true;
    }
    Health = maxHealth;
    ShowSmoke(false, false);
    if (engine::GameObject* explosion = ExplosionParticle.get()) {
        explosion->SetActive(false);
    }
    ShowHealth();
    if (engine::physics::Body* body = kelvoCar ? BodyOf(kelvoCar->rigid) : nullptr) {
        // Takes away the drag of 100 left by DragToStop, which would hold the repaired car in
        // place.
        body->setDrag(0.0f);
    }
    SetDentLook(false);
    // A file left behind would bring the old damage back at the next load, so a failed delete is
    // logged.
    try {
        engine().files().deleteFile(savePath);
        engine().files().deleteFile(TempPathOf(savePath));
    } catch (const engine::EngineError& error) {
        engine().log().error("Could not delete the damage file " + savePath + ": " + error.what());
    }
}

void KelvoDamagePersistence::Register(engine::ComponentRegistry& registry) {
    using D = KelvoDamagePersistence;
    registry.add<D>("KelvoDamagePersistence")
        .field("kelvoCar", &D::kelvoCar)
        .field("savePath", &D::savePath)
        .field("maxHealth", &D::maxHealth)
        .field("Health", &D::Health)
        .field("DamageStage1_Particle", &D::DamageStage1_Particle)
        .field("DamageStage2_Particle", &D::DamageStage2_Particle)
        .field("ExplosionParticle", &D::ExplosionParticle)
        .field("Materials2Damage", &D::Materials2Damage)
        .field("NormalMap", &D::NormalMap)
        .field("uiHandler", &D::uiHandler)
        .field("damageReduction", &D::damageReduction)
        .field("stage1Threshold", &D::stage1Threshold)
        .field("stage2Threshold", &D::stage2Threshold)
        .field("DamageState", &D::DamageState)
        .method("RepairCar", &D::RepairCar)
        .method("DoDamage", &D::DoDamage);
}
