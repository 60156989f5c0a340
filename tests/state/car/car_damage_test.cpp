/*
 * Follows car damage from contact to file and back: a hit dents the meshes and costs health, the
 * damage store saves both as JSON, and a new car instance restores them or a repair clears them.
 * Tests enter at three depths: a real collision with a wall, hand-built collision data given to
 * OnCollisionEnter, or DoDamage called directly. Many let half a second pass first, because the
 * store loads its file 0.2 s after the car appears and a hit before that is not saved. The last
 * tests cover righting an overturned car and the engine sound layers.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/core/registry.h"
#include "engine/media/audio/audio_source.h"
#include "engine/media/render/material.h"
#include "engine/media/render/mesh.h"
#include "engine/media/render/renderer.h"
#include "engine/media/render/texture.h"
#include "engine/physics/body.h"
#include "engine/physics/collider_components.h"
#include "state/car/kelvo_camera.h"
#include "state/car/kelvo_damage_persistence.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

using engine::Vector3;

// Stands in for the driving scene's canvas display: records the health it is shown.
class RecordingUiHandler : public engine::Component {
  public:
    // Registered with the engine by name in the fixture, so the name string there and this method
    // have to stay in step.
    void UpdateCarHealth(float health) { shown.push_back(health); }
    // Kept in order of arrival, so back() is the health last displayed.
    std::vector<float> shown;
};

// The process id keeps parallel test processes apart and the counter keeps folders within one
// process apart. Removing the folder first clears leftovers from an earlier process that had the
// same id.
std::filesystem::path FreshDataDir() {
    static std::atomic<int> counter{0};
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("driftyard_car_damage_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Binary mode keeps the bytes unchanged for exact comparison. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reference car on the test ground with its damage store writing to a fresh data folder,
// a recording display, two smoke stages, an explosion and a dent material.
struct DamageFixture {
    CarScene scene;
    std::filesystem::path dataDir;
    Kelvo_CarControllerV3* car = nullptr;
    // Refers to the current car's component; after that car is destroyed it must not be used until
    // Spawn has set it again.
    KelvoDamagePersistence* store = nullptr;
    // Stays null when the fixture is built without a display, so such tests must not read it.
    RecordingUiHandler* ui = nullptr;
    // Owned by the fixture rather than the car, so the same material is handed to a car spawned
    // later.
    std::shared_ptr<engine::Material> dentMaterial = std::make_shared<engine::Material>();
    std::shared_ptr<engine::Texture> normalMap = std::make_shared<engine::Texture>("Dents", 4, 4);

    explicit DamageFixture(std::filesystem::path dir = FreshDataDir(), bool withUi = true)
        : dataDir(std::move(dir)) {
        // Must come before Spawn, so that the store finds this folder from the start and a file
        // placed there beforehand can be loaded.
        scene.engine().files().setDataDirectory(dataDir);
        // The type is registered under "UI_Handler" and placed in the scene before the car exists,
        // so the display is there when the car starts.
        if (withUi) {
            scene.engine()
                .registry()
                .add<RecordingUiHandler>("UI_Handler")
                .method("UpdateCarHealth", &RecordingUiHandler::UpdateCarHealth);
            ui = &scene.engine().createObject("Canvas").AddComponent<RecordingUiHandler>();
        }
        Spawn();
    }
    ~DamageFixture() {
        // The error_code overload reports a failed removal without throwing, which matters inside
        // a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    // A copy would remove the same folder a second time and share raw pointers into another
    // fixture's scene.
    DamageFixture(const DamageFixture&) = delete;
    DamageFixture& operator=(const DamageFixture&) = delete;

    // Creates a car and points car and store at it. The restore test calls it again after
    // destroying the first car, so everything that belongs to one car instance is set here and not
    // in the constructor.
    void Spawn() {
        car = &scene.SpawnCar();
        scene.UseMobileControls();
        store = &*car->gameObject().component<KelvoDamagePersistence>();
        // Each stage object starts inactive under the car, so finding it active later shows that
        // the damage code switched it on.
        auto stage = [&](const char* name) {
            engine::GameObject& o = scene.engine().createObject(name);
            o.transform().setParent(&car->transform(), false);
            o.SetActive(false);
            return engine::handleOf(o);
        };
        store->DamageStage1_Particle = stage("Smoke1");
        store->DamageStage2_Particle = stage("Smoke2");
        store->ExplosionParticle = stage("Explosion");
        store->Materials2Damage = {dentMaterial};
        store->NormalMap = normalMap;
    }
    // Tests that write a damage file by hand use this same name, so a change here has to be made
    // there too.
    std::filesystem::path File() const { return dataDir / "010_Car_damage.json"; }
    engine::Mesh& Mesh(std::size_t i) { return *car->deformableMeshFilters[i]->mesh(); }
    // The vertices as they were before damage, the baseline for every dent measurement here.
    const std::vector<Vector3>& Undeformed(std::size_t i) {
        return car->originalMeshData[i].meshVerts;
    }
    // Moves vertices of mesh 0 by offset.
    void Dent(const std::vector<int>& indices, const Vector3& offset) {
        // Edits a copy, which reaches the mesh through setVertices below.
        std::vector<Vector3> verts = Mesh(0).vertices();
        for (int i : indices) {
            verts[static_cast<std::size_t>(i)] = verts[static_cast<std::size_t>(i)] + offset;
        }
        Mesh(0).setVertices(verts);
        // Set by hand because this helper bypasses the collision code; a real dent leaves the flag
        // false as well. A repair request stays pending while the car still counts as repaired.
        car->repaired = false;
    }
    // Counts records that contain the text, each at most once. A short text also counts longer
    // messages, so "Saved deformation" matches saves with any health value.
    int LogCount(const std::string& text) {
        int n = 0;
        for (const engine::LogRecord& r : scene.engine().log().records()) {
            n += r.text.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // The largest distance of any vertex from its undeformed place, over all deformable meshes; 0
    // means no dent at all. It relies on each mesh keeping its original vertex count and order.
    float MaxVertexMove() {
        float most = 0.0f;
        for (std::size_t m = 0; m < car->deformableMeshFilters.size(); ++m) {
            const std::vector<Vector3> verts = Mesh(m).vertices();
            for (std::size_t i = 0; i < verts.size(); ++i) {
                most = std::max(most, (verts[i] - Undeformed(m)[i]).magnitude());
            }
        }
        return most;
    }
};

TEST(CarDamage, HeadOnWallHitDentsTheFrontInwardOnceAndSavesIt) {
    DamageFixture f;
    f.scene.seconds(0.5f);
    engine::GameObject& wall = f.scene.engine().createObject("Wall");
    // Kept inactive until its position and collider size are set, so the car never meets a
    // half-configured wall.
    wall.SetActive(false);
    wall.transform().setPosition({0.0f, 1.5f, 6.0f});
    wall.AddComponent<engine::physics::BoxCollider>().size = {20.0f, 3.0f, 1.0f};
    wall.SetActive(true);
    // Fast enough that the speed left at the wall still costs the full 10 health.
    f.scene.body().setVelocity({0.0f, 0.0f, 25.0f});
    f.scene.seconds(1.0f);

    // Taken with the next line this allows a single save with exactly these values; the shorter
    // text would also catch a second save with another health.
    EXPECT_EQ(f.LogCount("Saved deformation"), 1);
    EXPECT_EQ(f.LogCount("Saved deformation (Damaged=True, Health=90)"), 1);
    // A hit costs at most 10, so 100 drops to 90 however hard the impact.
    EXPECT_FLOAT_EQ(f.store->Health, 90.0f);
    ASSERT_FALSE(f.ui->shown.empty());
    EXPECT_FLOAT_EQ(f.ui->shown.back(), 90.0f);
    const engine::Json saved = engine::parseJson(ReadText(f.File()));
    EXPECT_TRUE(saved["isDamaged"].get<bool>());
    EXPECT_FALSE(saved["verts"].empty());
    // No vertex may move further than 0.5 in total; the small extra allows for float rounding.
    EXPECT_LE(f.MaxVertexMove(), 0.5f + 1e-5f);
    EXPECT_FALSE(f.car->repaired);

    // The dents push the front back towards the car's centre.
    int dented = 0;
    const std::vector<Vector3> verts = f.Mesh(0).vertices();
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const Vector3 moved = verts[i] - f.Undeformed(0)[i];
        // Movement of up to 0.01 is not counted as a dent, so its direction is not checked.
        if (moved.magnitude() > 0.01f) {
            ++dented;
            EXPECT_LT(moved.z, 0.0f) << i;
        }
    }
    EXPECT_GT(dented, 0);
    // The text has to match the logged message letter for letter, spelling included.
    EXPECT_EQ(f.LogCount("------ DAMGE STATE WHNE SAVING True"), 1);

    // The sparks' holder shows for 1.5 s of game time after the hit.
    EXPECT_TRUE(f.car->allContactParticles->activeSelf());
    f.scene.seconds(1.5f);
    EXPECT_FALSE(f.car->allContactParticles->activeSelf());
}

TEST(CarDamage, ContactsThatDentNothing) {
    struct Case {
        const char* name;
        Vector3 relativeVelocity;
        Vector3 normal;
    };
    // The first contact is fast, at 30, but comes along the vertical axis; the second is head-on
    // but only at 4. Each case thus fails for one reason of its own.
    const Case cases[] = {
        {"hit from straight below", {0.0f, 30.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {"below the minimum speed", {0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageFixture f;
        f.scene.seconds(0.5f);
        engine::physics::CollisionData hit;
        hit.relativeVelocity = c.relativeVelocity;
        engine::physics::CollisionContact contact;
        contact.point = f.car->transform().position() + Vector3(0.0f, -0.4f, 0.0f);
        contact.normal = c.normal;
        hit.contacts.push_back(contact);
        // Calling the handler directly gives exact speeds and normals, which a simulated collision
        // would not.
        f.car->OnCollisionEnter(hit);
        EXPECT_FLOAT_EQ(f.MaxVertexMove(), 0.0f);
        EXPECT_FLOAT_EQ(f.store->Health, 100.0f);
        EXPECT_TRUE(f.car->repaired);
        // DoDamage saves even a hit that costs nothing, so a missing file shows that the contact
        // did not get that far.
        EXPECT_FALSE(std::filesystem::exists(f.File()));
    }
}

TEST(CarDamage, CrashJoltsTheChaseCameraOnlyWhenItFollowsTheCarItself) {
    struct Case {
        const char* followed;  // path below the car, "" for the car object
        bool jolts;
    };
    // The car object itself and its child "c" are both followed in turn; the same crash must move
    // the rig in the first case alone.
    for (const Case& c : {Case{"", true}, Case{"c", false}}) {
        SCOPED_TRACE(c.followed);
        DamageFixture f;
        engine::Handle<engine::GameObject> rigTemplate =
            f.scene.engine().resources().loadObject("KelvoCamera");
        Kelvo_Camera& rig = *f.scene.engine().instantiate(*rigTemplate).component<Kelvo_Camera>();
        f.scene.seconds(0.5f);
        // An empty path has the terminator as its first character, which selects the car's own
        // transform.
        engine::Transform* followed =
            *c.followed ? f.car->transform().findChild(c.followed) : &f.car->transform();
        ASSERT_NE(followed, nullptr);
        rig.playerCar = engine::handleOf(*followed);
        engine::physics::CollisionData hit;
        hit.relativeVelocity = {0.0f, 0.0f, -20.0f};
        engine::physics::CollisionContact contact;
        contact.point = f.car->transform().position() + Vector3(0.0f, 0.0f, 2.0f);
        contact.normal = {0.0f, 0.0f, -1.0f};
        hit.contacts.push_back(contact);
        // The first hit finds the rig and does no more.
        f.car->OnCollisionEnter(hit);
        EXPECT_EQ(f.car->carCamera.get(), &rig);
        EXPECT_EQ(rig.collisionPos, Vector3());
        f.car->OnCollisionEnter(hit);
        // Any offset other than zero counts as a jolt; its size and direction are not checked.
        EXPECT_EQ(rig.collisionPos != Vector3(), c.jolts);
    }
}

TEST(CarDamage, RepairMorphsTheBodyBackInFiftyThreeFrames) {
    DamageFixture f;
    f.scene.seconds(0.5f);
    f.Dent({0}, {0.0f, 0.0f, -0.5f});
    // Costs 2 health and, more to the point, writes the file that the repair must delete.
    f.store->DoDamage(4.0f);
    ASSERT_TRUE(std::filesystem::exists(f.File()));
    f.store->RepairCar();
    EXPECT_TRUE(f.car->repairNow);
    EXPECT_FALSE(std::filesystem::exists(f.File()));
    // The count is exact: still unrepaired after 52 frames, done at the 53rd. It depends on the
    // 0.5 dent above as well as on the morph's speed and stopping distance, so a change to any of
    // these moves it.
    f.scene.frames(52);
    EXPECT_FALSE(f.car->repaired);
    f.scene.frames(1);
    EXPECT_TRUE(f.car->repaired);
    EXPECT_FALSE(f.car->repairNow);
    // The morph ends close to the original shape, not exactly on it, hence the tolerance.
    EXPECT_LT(f.MaxVertexMove(), 0.002f);
    EXPECT_FLOAT_EQ(f.store->Health, 100.0f);
    EXPECT_FLOAT_EQ(f.car->rigid->body().drag(), TheManager::defaultRigidDrag);
}

TEST(CarDamage, RepairFlagOnAnUndentedCarWaitsForTheNextDent) {
    DamageFixture f;
    f.scene.seconds(0.5f);
    // With nothing dented the request is neither carried out nor dropped; it is still set three
    // frames later.
    f.car->repairNow = true;
    f.scene.frames(3);
    EXPECT_TRUE(f.car->repairNow);
    f.Dent({0}, {0.0f, 0.0f, -0.1f});
    // Ample time, since the larger 0.5 dent in the test above takes 53 frames.
    f.scene.frames(120);
    EXPECT_FALSE(f.car->repairNow);
    EXPECT_LT(f.MaxVertexMove(), 0.002f);
}

TEST(CarDamageStore, HealthGoesToTheDisplayContentNamesOrElseTheScenesFirst) {
    struct Case {
        const char* name;
        int named;  // index of the object the car's uiHandler names, -1 none
        int shows;  // index of the display that gets the health
    };
    const Case cases[] = {
        {"none named", -1, 0},
        {"second display named", 1, 1},
        {"an object without a display named", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarScene scene;
        scene.engine().files().setDataDirectory(FreshDataDir());
        scene.engine()
            .registry()
            .add<RecordingUiHandler>("UI_Handler")
            .method("UpdateCarHealth", &RecordingUiHandler::UpdateCarHealth);
        // The array order gives the indices used in the case table: 0 is the display created
        // first.
        RecordingUiHandler* displays[] = {
            &scene.engine().createObject("Canvas").AddComponent<RecordingUiHandler>(),
            &scene.engine().createObject("Canvas2").AddComponent<RecordingUiHandler>()};
        engine::GameObject* objects[] = {&displays[0]->gameObject(), &displays[1]->gameObject(),
                                         &scene.engine().createObject("Plain")};
        // The named display is set before the car's creation, as content would.
        engine::Handle<engine::GameObject> prefab =
            scene.engine().resources().loadObject("CarPrefabs/010_Car");
        // With the prefab inactive the copy starts inactive too, which leaves room to set
        // uiHandler before the car first becomes active. The prefab is switched back on because it
        // is a shared resource.
        prefab->SetActive(false);
        engine::GameObject& car = scene.engine().instantiate(*prefab);
        prefab->SetActive(true);
        KelvoDamagePersistence& store = *car.component<KelvoDamagePersistence>();
        if (c.named >= 0) {
            // For "Plain" this yields a component that is not a display, so the store has to fall
            // back to the first one in the scene.
            store.uiHandler = objects[c.named]->component<engine::Component>();
        }
        car.SetActive(true);
        scene.frames(1);
        store.DoDamage(4.0f);
        for (int i = 0; i < 2; ++i) {
            // Both displays are checked: the expected one must have received a value and the other
            // must have stayed empty.
            EXPECT_EQ(displays[i]->shown.empty(), i != c.shows) << "display " << i;
        }
        // This test builds its scene without DamageFixture, so it has to remove its folder itself.
        std::error_code ignored;
        std::filesystem::remove_all(scene.engine().files().dataDirectory(), ignored);
    }
}

TEST(CarDamageStore, ImpactsCostHalfTheirValueCappedAtTen) {
    struct Case {
        float start;
        float impact;
        float health;
    };
    // An impact of 8 costs 4 and leaves 96; 50 would cost 25 but is held to 10 and leaves 90; a
    // negative impact costs nothing and does not heal.
    const Case cases[] = {{100.0f, 8.0f, 96.0f}, {100.0f, 50.0f, 90.0f}, {100.0f, -3.0f, 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.impact);
        DamageFixture f;
        f.scene.seconds(0.5f);
        f.store->Health = c.start;
        f.store->DoDamage(c.impact);
        EXPECT_FLOAT_EQ(f.store->Health, c.health);
        // Every surviving hit saves, a costless one too.
        EXPECT_TRUE(std::filesystem::exists(f.File()));
    }
}

TEST(CarDamageStore, FirstSmokeStageShowsDentsAndSavesOnlyTheDentedVertices) {
    DamageFixture f;
    f.scene.seconds(0.5f);
    // Half of the 4 below is 2, so the hit ends at 69, where the first smoke stage shows and the
    // second does not yet.
    f.store->Health = 71.0f;
    // Given out of order on purpose: the file must list the vertices by rising index, 2, 5, 7.
    f.Dent({7, 2, 5}, {0.0f, 0.01f, 0.0f});
    f.store->DoDamage(4.0f);
    EXPECT_FLOAT_EQ(f.store->Health, 69.0f);
    EXPECT_TRUE(f.store->DamageStage1_Particle->activeSelf());
    EXPECT_FALSE(f.store->DamageStage2_Particle->activeSelf());
    EXPECT_TRUE(f.dentMaterial->isKeywordEnabled("_NORMALMAP"));
    EXPECT_EQ(f.dentMaterial->getTexture("_BumpMap"), f.normalMap);
    EXPECT_FLOAT_EQ(f.dentMaterial->getFloat("_BumpScale"), 1.0f);
    EXPECT_FLOAT_EQ(f.dentMaterial->getFloat("_Glossiness"), 0.4f);
    EXPECT_FLOAT_EQ(f.ui->shown.back(), 69.0f);
    EXPECT_EQ(f.LogCount("Saved deformation (Damaged=True, Health=69)"), 1);

    const engine::Json saved = engine::parseJson(ReadText(f.File()));
    std::vector<std::string> keys;
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        keys.push_back(it.key());
    }
    // Alphabetical order would put "health" first, so this fixes the order in which the keys are
    // written.
    EXPECT_EQ(keys, (std::vector<std::string>{"isDamaged", "health", "verts"}));
    // Compares the written text, because a numeric comparison would accept "69.0" as well.
    EXPECT_EQ(saved["health"].dump(), "69");
    ASSERT_EQ(saved["verts"].size(), 3u);
    const int expected[] = {2, 5, 7};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(saved["verts"][i]["meshIndex"].get<int>(), 0);
        EXPECT_EQ(saved["verts"][i]["vertexIndex"].get<int>(), expected[i]);
    }

    // A new instance of the car restores it after 0.2 s of real time.
    const std::vector<Vector3> dented = f.Mesh(0).vertices();
    f.scene.engine().destroy(f.car->gameObject());
    f.scene.frames(1);
    f.Spawn();
    // At 60 frames a second this is 0.1 s, before the delayed load, so the new car is still
    // undamaged. The 9 further frames below bring it to 0.25 s, past the 0.2 s delay.
    f.scene.frames(6);
    EXPECT_FLOAT_EQ(f.store->Health, 100.0f);
    EXPECT_FLOAT_EQ(f.MaxVertexMove(), 0.0f);
    f.scene.frames(9);
    EXPECT_FLOAT_EQ(f.store->Health, 69.0f);
    EXPECT_FALSE(f.car->repaired);
    EXPECT_TRUE(f.store->DamageState);
    // Exact equality: the vertex position has to survive being written as text and read back
    // without rounding.
    EXPECT_EQ(f.Mesh(0).vertices()[5], dented[5]);
    EXPECT_EQ(f.LogCount("Loaded deformation (Damaged=True, Health=69)"), 1);
}

TEST(CarDamageStore, DestroyingHitSavesNothingAndLaterHitsAreIgnored) {
    DamageFixture f;
    f.scene.seconds(0.5f);
    f.store->Health = 5.0f;
    f.store->DoDamage(0.0f);  // saves health 5
    const std::string before = ReadText(f.File());
    int destroyed = 0;
    // The event is static and outlives the fixture, while the handler refers to a local variable.
    // The unsubscribe at the end is therefore required.
    const auto token = KelvoDamagePersistence::OnCarDestroyed.subscribe([&] { ++destroyed; });
    f.store->DoDamage(20.0f);
    // 5 minus the capped cost of 10 gives -5; health is not held at zero.
    EXPECT_FLOAT_EQ(f.store->Health, -5.0f);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(f.LogCount("Car destroyed!"), 1);
    EXPECT_TRUE(f.store->ExplosionParticle->activeSelf());
    // The file still holds health 5 from the earlier hit, byte for byte, so the destroyed state is
    // not stored.
    EXPECT_EQ(ReadText(f.File()), before);

    // Once health is at -5, a further hit changes neither health nor file and does not raise the
    // event again.
    f.store->DoDamage(50.0f);
    EXPECT_FLOAT_EQ(f.store->Health, -5.0f);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(ReadText(f.File()), before);
    KelvoDamagePersistence::OnCarDestroyed.unsubscribe(token);
}

TEST(CarDamageStore, GarageLoadOfADamagedCarShowsSmokeAndDentsWithoutADisplay) {
    const auto dir = FreshDataDir();
    {
        // The inner block closes the stream, so the whole text is on disk before the fixture
        // spawns the car.
        std::ofstream out(dir / "010_Car_damage.json");
        out << R"({"isDamaged": true, "health": 65, "verts": []})";
    }
    // No display is created here, so f.ui is null and the load has to manage without one.
    DamageFixture f(dir, false);
    f.scene.seconds(0.3f);
    EXPECT_FLOAT_EQ(f.store->Health, 65.0f);
    EXPECT_TRUE(f.store->DamageState);
    EXPECT_TRUE(f.store->DamageStage1_Particle->activeSelf());
    EXPECT_TRUE(f.dentMaterial->isKeywordEnabled("_NORMALMAP"));
    EXPECT_FLOAT_EQ(f.dentMaterial->getFloat("_Glossiness"), 0.4f);
}

TEST(CarDamageStore, DamageFileThatDoesNotFitTheCarChangesNothing) {
    // In order: a valid vertex followed by an index out of range, an unknown mesh, zero health, a
    // wrongly typed flag, a coordinate that is not a number, and JSON that is cut short. The first
    // shows that checking comes before applying: the valid vertex must not move either.
    const char* files[] = {
        R"({"isDamaged": true, "health": 50, "verts": [)"
        R"({"meshIndex": 0, "vertexIndex": 1, "position": {"x": 9, "y": 9, "z": 9}},)"
        R"({"meshIndex": 0, "vertexIndex": 99999, "position": {"x": 0, "y": 0, "z": 0}}]})",
        R"({"isDamaged": true, "health": 50, "verts": [{"meshIndex": 42, "vertexIndex": 0,)"
        R"( "position": {"x": 0, "y": 0, "z": 0}}]})",
        R"({"isDamaged": true, "health": 0, "verts": []})",
        R"({"isDamaged": "yes", "health": 50})",
        R"({"isDamaged": true, "health": 50, "verts": [{"meshIndex": 0, "vertexIndex": 0,)"
        R"( "position": {"x": 0, "y": "NaN", "z": 0}}]})",
        R"({"isDamaged": true, "health": 5)",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        const auto dir = FreshDataDir();
        {
            std::ofstream out(dir / "010_Car_damage.json");
            out << text;
        }
        DamageFixture f(dir);
        f.scene.seconds(0.3f);
        EXPECT_FLOAT_EQ(f.store->Health, 100.0f);
        EXPECT_FLOAT_EQ(f.MaxVertexMove(), 0.0f);
        EXPECT_TRUE(f.car->repaired);
        EXPECT_FALSE(f.store->DamageState);
        // Each rejected file is reported once, and it is left on disk rather than deleted.
        EXPECT_EQ(f.LogCount("Damage file"), 1);
        EXPECT_TRUE(std::filesystem::exists(f.File()));
    }
}

TEST(CarDamageStore, HitBeforeTheDelayedLoadKeepsTheSavedDamage) {
    const auto dir = FreshDataDir();
    {
        std::ofstream out(dir / "010_Car_damage.json");
        out << R"({"isDamaged": true, "health": 60, "verts": []})";
    }
    DamageFixture f(dir);
    // Two frames are well short of the 0.2 s delay, so the saved damage has not been read yet.
    f.scene.frames(2);
    f.store->DoDamage(8.0f);
    EXPECT_FLOAT_EQ(f.store->Health, 96.0f);
    // Saving now would overwrite the stored health of 60 with 96 before it was ever loaded.
    EXPECT_EQ(f.LogCount("Saved deformation"), 0);
    f.scene.seconds(0.3f);
    // The load replaces the 96 left by the early hit; the two are not combined.
    EXPECT_FLOAT_EQ(f.store->Health, 60.0f);
}

TEST(CarDamageStore, FailingWriteIsLoggedAndTheHitGoesOn) {
    DamageFixture f;
    // Lets the delayed load finish first; otherwise the hit would skip saving and no write would
    // fail.
    f.scene.seconds(0.5f);
    // A folder where the file should go: the rename cannot replace it.
    std::filesystem::create_directories(f.File() / "blocked");
    f.store->DoDamage(8.0f);
    EXPECT_FLOAT_EQ(f.store->Health, 96.0f);
    EXPECT_EQ(f.LogCount("Could not save the damage"), 1);
    EXPECT_EQ(f.LogCount("Saved deformation"), 0);
}

TEST(CarDamageStore, RepairClearsTheFileTheSmokeAndTheDentLook) {
    DamageFixture f;
    f.scene.seconds(0.5f);
    // The hit takes this to 23, low enough for the second smoke stage, so the repair has something
    // to switch off.
    f.store->Health = 25.0f;
    f.store->DoDamage(4.0f);
    ASSERT_TRUE(f.store->DamageStage2_Particle->activeSelf());
    { std::ofstream(f.File().string() + ".tmp") << "partial"; }
    // RepairCarBody takes no car argument, so the car it should repair is set through this shared
    // reference.
    TheManager::refs.carObject = engine::handleOf(f.car->gameObject());
    // No game time passes in the frames below, so the file, smoke and material must be reset
    // without relying on it.
    f.scene.engine().time().setTimeScale(0.0f);
    TheManager::RepairCarBody();
    EXPECT_TRUE(f.car->repairNow);
    f.scene.frames(16);
    EXPECT_FALSE(std::filesystem::exists(f.File()));
    EXPECT_FALSE(std::filesystem::exists(f.File().string() + ".tmp"));
    EXPECT_FLOAT_EQ(f.store->Health, 100.0f);
    EXPECT_FLOAT_EQ(f.ui->shown.back(), 100.0f);
    EXPECT_FALSE(f.store->DamageStage1_Particle->activeSelf());
    EXPECT_FALSE(f.store->DamageStage2_Particle->activeSelf());
    EXPECT_FALSE(f.store->ExplosionParticle->activeSelf());
    EXPECT_EQ(f.dentMaterial->getTexture("_BumpMap"), nullptr);
    // The intact gloss is 0.8; the dented look uses 0.4.
    EXPECT_FLOAT_EQ(f.dentMaterial->getFloat("_Glossiness"), 0.8f);
    EXPECT_FLOAT_EQ(f.car->rigid->body().drag(), 0.0f);
}

TEST(CarRighting, CarOnItsRoofIsRightedAfterThreeSecondsAndALeaningOneIsLeftAlone) {
    struct Case {
        float roll;
        bool righted;
    };
    for (const Case c : {Case{180.0f, true}, Case{50.0f, false}}) {
        SCOPED_TRACE(c.roll);
        DamageFixture f;
        f.scene.frames(2);
        // Held still in the air: the pose stays exactly what the case sets.
        f.scene.body().setUseGravity(false);
        engine::physics::AxisLocks locks;
        locks.rotationX = locks.rotationY = locks.rotationZ = true;
        f.scene.body().setAxisLocks(locks);
        f.car->transform().setPositionAndRotation({0.0f, 10.0f, 0.0f},
                                                  engine::Quaternion::euler(0.0f, 30.0f, c.roll));
        f.scene.body().setVelocity({});
        f.scene.body().setAngularVelocity({});
        int frame = 0;
        // Righting lifts the car from 10 to about 13, so 12 lies clearly between the two poses.
        // The limit of 400 frames, over 6 s, is twice the waiting time and ends the loop for the
        // car that stays put.
        while (frame < 400 && f.car->transform().position().y < 12.0f) {
            f.scene.frames(1);
            ++frame;
        }
        if (c.righted) {
            // Three seconds at 60 frames each are 180 frames, with up to two more allowed.
            EXPECT_GE(frame, 180);
            EXPECT_LE(frame, 182);
            EXPECT_NEAR(f.car->transform().position().y, 13.0f, 0.05f);
            const Vector3 euler = f.car->transform().eulerAngles();
            // The heading set above is kept; only the roll is undone.
            EXPECT_NEAR(euler.y, 30.0f, 0.1f);
            // An angle just under 360 is as good as level: remainder turns 359.95 into -0.05.
            EXPECT_NEAR(std::fabs(std::remainder(euler.z, 360.0f)), 0.0f, 0.1f);
            EXPECT_FLOAT_EQ(f.car->resetTime, 0.0f);
        } else {
            EXPECT_EQ(frame, 400);
            // A roll of 50 degrees does not even start the timer.
            EXPECT_FLOAT_EQ(f.car->resetTime, 0.0f);
        }
    }
}

TEST(CarSounds, EngineLayersAtIdleAndTheirStopWhenTheEngineIsKilled) {
    DamageFixture f;
    // At full scale the volumes checked below can be read as plain mix fractions.
    f.car->maxEngineSoundVolume = 1.0f;
    auto clip = std::make_shared<engine::AudioClip>("Engine", 1.0f);
    // Takes pointers to the car's own fields so that each source is checked before it is given a
    // clip.
    for (auto* source : {&f.car->engineSoundOn, &f.car->engineSoundOff, &f.car->engineSoundIdle}) {
        ASSERT_TRUE(*source);
        (*source)->clip = clip;
    }
    // Long enough for the engine to settle at its idle speed, on which the figures below depend.
    f.scene.seconds(4.0f);
    EXPECT_NEAR(f.car->engineRPM, 885.06f, 1.0f);
    // At 885.06 rpm this is 1 - 885.06 / 3500, about 0.747. The next line repeats it as a fixed
    // number, and the off layer has the remaining 0.253.
    EXPECT_NEAR(f.car->engineSoundIdle->volume, 1.0f - f.car->engineRPM / 3500.0f, 0.002f);
    EXPECT_NEAR(f.car->engineSoundIdle->volume, 0.747f, 0.002f);
    EXPECT_NEAR(f.car->engineSoundOn->volume, 0.05f, 1e-6f);
    EXPECT_NEAR(f.car->engineSoundOff->volume, 0.253f, 0.002f);
    EXPECT_NEAR(f.car->engineSoundOn->pitch, 0.876f, 0.002f);
    EXPECT_TRUE(f.car->engineSoundIdle->isPlaying());

    f.car->KillEngine();
    // The layers are stopped by the time one frame has run after the kill.
    f.scene.frames(1);
    EXPECT_FALSE(f.car->engineSoundOn->isPlaying());
    EXPECT_FALSE(f.car->engineSoundOff->isPlaying());
    EXPECT_FALSE(f.car->engineSoundIdle->isPlaying());
}

}  // namespace
}  // namespace car_test
