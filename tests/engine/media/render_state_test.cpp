#include <gtest/gtest.h>

#include "engine/media/audio/audio_source.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/effects.h"
#include "engine/media/render/renderer.h"
#include "engine/media/toolkit/tweener.h"
#include "engine/media/toolkit/widgets.h"
#include "tests/engine/media/media_fixture.h"

namespace mediatest {
namespace {

using engine::Material;

class RenderStateTest : public MediaTest {
  protected:
    RenderStateTest() { useContent("effects"); }
    template <class T>
    T& on(std::string_view path) {
        auto found = find(path).component<T>();
        EXPECT_TRUE(found) << path;
        return *found;
    }
};

// The main camera is the first camera in scene order that is enabled on an active object
// tagged "MainCamera"; the choice moves on as cameras are switched off and on.
TEST_F(RenderStateTest, MainCameraIsTheFirstEnabledTaggedCamera) {
    struct Case {
        const char* switchOff;  // camera switched off before asking, or nullptr
        const char* switchOn;
        const char* expected;  // nullptr: no main camera
    };
    const Case cases[] = {
        {nullptr, nullptr, "ChaseCamera"},   {"ChaseCamera", nullptr, "LateCamera"},
        {nullptr, "OffCamera", "OffCamera"}, {"OffCamera", nullptr, "LateCamera"},
        {"LateCamera", nullptr, nullptr},    {nullptr, "ChaseCamera", "ChaseCamera"},
    };
    for (const Case& c : cases) {
        if (c.switchOff != nullptr) {
            on<engine::Camera>(c.switchOff).setEnabled(false);
        }
        if (c.switchOn != nullptr) {
            on<engine::Camera>(c.switchOn).setEnabled(true);
        }
        engine::Camera* main = engine::Camera::main(engine());
        if (c.expected == nullptr) {
            EXPECT_EQ(main, nullptr);
        } else {
            ASSERT_NE(main, nullptr) << c.expected;
            EXPECT_EQ(main->gameObject().name(), c.expected);
        }
    }
    find("ChaseCamera").SetActive(false);
    EXPECT_EQ(engine::Camera::main(engine()), nullptr) << "an inactive object's camera is not main";
    auto stored = engine().findPath("StoredCamera");
    ASSERT_TRUE(stored);
    stored->SetActive(true);
    EXPECT_EQ(engine::Camera::main(engine()), stored->component<engine::Camera>().get());
}

// The projection follows the camera's pose: turned to face +x from (0, 2, 0), a point ten
// metres ahead is the screen centre, one to its left (+z) lies left of it, one above lies
// higher, and one behind reads a negative depth.
TEST_F(RenderStateTest, WorldToScreenFollowsTheCameraPose) {
    auto& camera = on<engine::Camera>("ChaseCamera");
    camera.fieldOfView = 90.0f;  // half height = depth
    camera.transform().setPosition({0, 2, 0});
    camera.transform().setEulerAngles({0, 90, 0});
    struct Case {
        engine::Vector3 world;
        engine::Vector3 screen;
    };
    const float aspect = 1920.0f / 1080.0f;
    const Case cases[] = {
        {{10, 2, 0}, {960, 540, 10}},
        {{10, 2, 5}, {960 - 0.5f * 960 / aspect, 540, 10}},
        {{10, 7, 0}, {960, 540 + 0.5f * 540, 10}},
        {{-10, 2, 0}, {960, 540, -10}},
    };
    for (const Case& c : cases) {
        const engine::Vector3 got = camera.worldToScreenPoint(c.world);
        EXPECT_NEAR(got.x, c.screen.x, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(got.y, c.screen.y, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(got.z, c.screen.z, 1e-3f) << c.world.x << "," << c.world.y << "," << c.world.z;
    }
}

TEST_F(RenderStateTest, LightsFlaresProjectorsAndEffectsComeFromContent) {
    EXPECT_FLOAT_EQ(on<engine::Light>("Lamp").range, 25.0f);
    EXPECT_FLOAT_EQ(on<engine::LensFlare>("Lamp").brightness, 0.4f);

    auto& projector = on<engine::Projector>("Shadow");
    EXPECT_FLOAT_EQ(projector.orthographicSize, 2.3f);
    EXPECT_FLOAT_EQ(projector.aspectRatio, 0.55f);
    ASSERT_TRUE(projector.material);
    EXPECT_EQ(projector.material, engine().resources().load<Material>("Materials/blobshadow"));
    EXPECT_EQ(projector.material->shader(), "Projector/Multiply");

    auto& camera = on<engine::Camera>("ChaseCamera");
    EXPECT_FLOAT_EQ(camera.fieldOfView, 70.0f);
    EXPECT_FLOAT_EQ(camera.farClipPlane, 300.0f);
    auto& blur = on<engine::BlurEffect>("ChaseCamera");
    EXPECT_FALSE(blur.enabled());
    EXPECT_FLOAT_EQ(blur.blurSize, 2.5f);

    auto& tunnel = find("Tunnel");
    EXPECT_FALSE(tunnel.activeSelf());
    EXPECT_FLOAT_EQ(tunnel.component<engine::AudioReverbZone>()->maxDistance, 20.0f);

    EXPECT_FALSE(on<engine::UiTexture>("Preview").mainTexture) << "a missing texture is empty";
    EXPECT_TRUE(log().containsSubstring(engine::LogLevel::Warning, "Textures/not-there"));

    auto& scroll = on<engine::UiScrollView>("Maps");
    EXPECT_FLOAT_EQ(scroll.momentumAmount, 12.0f);
    scroll.currentMomentum = {0.5f, 0, 0};
    auto& centre = on<engine::UiCenterOnChild>("Maps");
    EXPECT_EQ(centre.centeredObject(), nullptr);
    centre.centerOn(&find("Maps/City"));
    EXPECT_EQ(centre.centeredObject(), &find("Maps/City"));
    engine().destroy(find("Maps/City"));
    frame();
    EXPECT_EQ(centre.centeredObject(), nullptr) << "a destroyed child is no longer centred";
    EXPECT_EQ(errorCount(), 0u);
}

// Emitters that play on creation start when their object appears and stop when it goes;
// the others wait for play().
TEST_F(RenderStateTest, ParticleSystemsPlayStopAndFollowTheirObject) {
    auto& smoke = on<engine::ParticleSystem>("Smoke");
    auto& sparks = on<engine::ParticleSystem>("Sparks");
    EXPECT_TRUE(smoke.isPlaying());
    EXPECT_FALSE(sparks.isPlaying());
    EXPECT_FALSE(sparks.emissionEnabled);
    EXPECT_FLOAT_EQ(sparks.velocityMultiplierY, 2.0f);
    EXPECT_FLOAT_EQ(sparks.startSpeed, 3.0f);
    EXPECT_EQ(sparks.startColor, engine::Color(1, 0.8f, 0.2f, 1));
    auto& look = on<engine::ParticleSystemRenderer>("Sparks");
    EXPECT_EQ(look.sharedMaterial(), engine().resources().load<Material>("Materials/blobshadow"));
    EXPECT_EQ(find("Sparks").component<engine::Renderer>().get(), &look)
        << "found as the object's renderer";

    sparks.play();
    EXPECT_TRUE(sparks.isPlaying());
    find("Sparks").SetActive(false);
    EXPECT_FALSE(sparks.isPlaying());
    find("Sparks").SetActive(true);
    EXPECT_FALSE(sparks.isPlaying()) << "shown again, it waits for play()";

    smoke.stop();
    EXPECT_FALSE(smoke.isPlaying());
    find("Smoke").SetActive(false);
    find("Smoke").SetActive(true);
    EXPECT_TRUE(smoke.isPlaying()) << "shown again, it plays on its own";
    EXPECT_TRUE(engine().registry().invoke(sparks, "Play"));
    EXPECT_TRUE(sparks.isPlaying());
}

// A renderer with several materials: the array gives this renderer's own copies, each made
// once; handing over a material makes it the renderer's own without copying it again.
TEST_F(RenderStateTest, MaterialArrayCopiesEachSlotOnceAndSetMaterialIsKept) {
    auto body = std::make_shared<Material>();
    body->setName("body");
    auto glass = std::make_shared<Material>();
    glass->setName("glass");
    engine::GameObject& car = engine().createObject("Car");
    auto& renderer = car.AddComponent<engine::MeshRenderer>();
    renderer.setSharedMaterials({body, glass});
    EXPECT_EQ(renderer.sharedMaterial(), body);

    const auto own = renderer.materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], body);
    EXPECT_NE(own[1], glass);
    EXPECT_EQ(own[1]->name(), "glass (Instance)");
    EXPECT_EQ(renderer.materials(), own) << "copies are made once";
    EXPECT_EQ(renderer.material(), own[0]);
    EXPECT_EQ(renderer.sharedMaterials(), own);

    auto paint = std::make_shared<Material>();
    renderer.setMaterial(paint);
    EXPECT_EQ(renderer.material(), paint) << "a handed-over material is used as it is";
    EXPECT_EQ(renderer.sharedMaterials()[1], own[1]);

    renderer.setSharedMaterial(body);
    EXPECT_EQ(renderer.sharedMaterial(), body);
    EXPECT_NE(renderer.material(), body) << "a new shared material is copied again on access";

    engine::GameObject& copy = engine().instantiate(car);
    auto& copied = *copy.component<engine::MeshRenderer>();
    EXPECT_NE(copied.material(), renderer.material()) << "a clone makes its own copy";
}

// Tween components from content: a flash that runs in real time while the game is paused,
// calls the listener content bound by name and switches itself off; a game-time ping-pong
// pulse that holds until time runs again.
TEST_F(RenderStateTest, ContentTweensRunOnTheirClocksAndCallTheirBoundListeners) {
    auto& flash = on<engine::TweenAlpha>("Flash");
    auto& pulse = on<engine::TweenScale>("Pulse");
    EXPECT_TRUE(flash.ignoreTimeScale) << "real time unless content says otherwise";
    EXPECT_FALSE(pulse.ignoreTimeScale);
    engine().time().setTimeScale(0.0f);
    for (int i = 0; i < 6; ++i) {
        frame(0.1f);
    }
    EXPECT_FLOAT_EQ(find("Flash").component<engine::UiSprite>()->color.a, 0.0f);
    EXPECT_FALSE(flash.enabled());
    EXPECT_EQ(find("Flash").component<MediaRecorder>()->calls,
              std::vector<std::string>{"Finished"});
    EXPECT_EQ(find("Pulse").transform().localScale(), engine::Vector3(1, 1, 1));

    engine().time().setTimeScale(1.0f);
    for (int i = 0; i < 7; ++i) {
        frame(0.1f);
    }
    EXPECT_NEAR(find("Pulse").transform().localScale().x, 1.6f, 1e-4f) << "0.7 s: on its way back";
    EXPECT_TRUE(pulse.enabled());

    // A curve from content shapes the factor: rising with slope 2 into its end it is t squared.
    auto& easeIn = on<engine::TweenAlpha>("EaseIn");
    easeIn.Sample(0.5f, false);
    EXPECT_NEAR(find("EaseIn").component<engine::UiSprite>()->alpha(), 0.25f, 1e-5f);
    easeIn.Sample(1.0f, true);
    EXPECT_FLOAT_EQ(find("EaseIn").component<engine::UiSprite>()->alpha(), 1.0f);
    EXPECT_EQ(errorCount(), 0u);
}

}  // namespace
}  // namespace mediatest
