/*
 * Builds the garage menu's simplified car from saved preferences and checks the objects that
 * result. The fixture starts an engine on a content folder of its own, with the shared statics
 * cleared at both ends of its life. The test saves the car's parts, has TheManager create the menu
 * car, then reads wheels, shadow and layers back through TheManager's references. Preferences and
 * wide-body width go in before the car is created, since the build works from them.
 */
#include <gtest/gtest.h>

#include "engine/media/render/effects.h"
#include "engine/media/render/renderer.h"
#include "state/car/car_part_holders.h"
#include "state/car/mesh_shadow_editor.h"
#include "state/car/part_properties.h"
#include "state/prefs/pref_access.h"
#include "tests/state/car/car_scene.h"

namespace car_test {
namespace {

// A simplified menu car and its shadow, over the game's cars, wheels and materials.
class MenuScene {
  public:
    // The statics outlive each engine, so references left by an earlier test could point into an
    // engine that is gone. They are cleared before start() so that whatever starting up sets is
    // kept.
    MenuScene() : engine_(Config()) {
        ResetStateStatics();
        ResetCarStatics();
        engine::mediaOf(engine_);
        engine_.start();
    }
    // This body runs before engine_ is destroyed, so the static references are dropped while the
    // objects they name still exist.
    ~MenuScene() {
        ResetStateStatics();
        ResetCarStatics();
    }
    engine::Engine& engine() { return engine_; }

  private:
    static engine::EngineConfig Config() {
        engine::EngineConfig config;
        config.contentDir = std::filesystem::path(DRIFTYARD_TEST_DATA) / "car_menu";
        config.registrations = {&engine::RegisterMediaComponents,
                                &engine::RegisterPhysicsComponents, &RegisterStateComponents,
                                &RegisterCarComponents};
        return config;
    }
    engine::Engine engine_;
};

TEST(CarMenuAssembly, TheSimplifiedCarGetsItsWheelsShadowAndLayers) {
    MenuScene scene;
    engine::Engine& e = scene.engine();
    SetPref(e.prefs(), PrefKeys::CurrentCarID, "010");
    SetPref(e.prefs(), PrefKeys::CurrentRimID, "020", "010");
    SetPref(e.prefs(), PrefKeys::CurrentTireSizeID, "060", "010");
    SetPref(e.prefs(), PrefKeys::CurrentTireType, "Standard", "010");
    TheManager::currentWideBodyWidth = 2.0f;  // 0.1 m wider on each side
    engine::GameObject& at = e.createObject("MenuCarPosition");
    at.transform().setPosition({3.0f, 0.0f, 0.0f});
    TheManager::CreateCarForMenu(at.transform(), true);
    EXPECT_EQ(e.log().count(engine::LogLevel::Exception), 0u);

    engine::GameObject& simple = *TheManager::refs.carPartsSimple;
    EXPECT_EQ(simple.name(), "010_PartsSimple");
    EXPECT_EQ(TheManager::refs.currentPartKeeperSimple.get(),
              simple.component<PartKeeperSimple>().get());
    // Left wheels sit at negative x and right wheels at positive x, so index 1 is a right wheel,
    // in step with the caliper checked below. Each 0.9 is 0.8 plus the 0.1 of widening. Positions
    // are local to the parent, so the menu spot at x = 3 does not enter.
    const std::array<float, 4> x = {-0.9f, 0.9f, -0.9f, 0.9f};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::GameObject& anchor = *TheManager::refs.currentWheelPositions[i];
        EXPECT_NEAR(anchor.transform().localPosition().x, x[i], 1e-5f);
        EXPECT_EQ(TheManager::refs.rims[i]->parent(), &anchor);
        EXPECT_EQ(TheManager::refs.rims[i]->component<PartProperties>()->partNo, "020");
        EXPECT_NEAR(TheManager::refs.rims[i]->transform().localScale().y, 0.8f, 1e-5f);
        EXPECT_EQ(TheManager::refs.tires[i]->parent(), &anchor);
    }
    ASSERT_EQ(TheManager::refs.calipers.size(), 4u);
    EXPECT_EQ(TheManager::refs.calipers[1]->name(), "FrontRightCaliper");

    engine::Transform* shadow = simple.transform().findChild("010");
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->gameObject().component<engine::Projector>());

    auto body =
        simple.transform().findChild("Parts/Body")->gameObject().component<engine::MeshRenderer>();
    EXPECT_EQ(body->shadowCastingMode, engine::ShadowCasting::On);
    EXPECT_FALSE(body->receiveShadows);
    EXPECT_EQ(simple.transform().findChild("Parts/FrontLeftAnchor")->gameObject().layer(), 9);
    EXPECT_TRUE(TheManager::carInstantiated);
    // No driving-scene parts on the menu car.
    EXPECT_FALSE(TheManager::refs.headLightsParent);

    // The check waits for one frame: the shadow editor may exist during assembly but must not
    // outlast the first frame.
    e.runFrame(1.0f / 60.0f);
    EXPECT_FALSE(simple.component<MeshShadowEditor>());
}

}  // namespace
}  // namespace car_test
