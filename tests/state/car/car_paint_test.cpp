/*
 * Checks how saved colours and finishes reach the shared materials and how the car's lights follow
 * gear, braking and camera distance. The paint tests save values for car 010, call TheManager's
 * paint functions and read the material properties back; since renderers draw with those same
 * material objects, that is also what the car shows. The light tests build a driving car, or a
 * bare flare object, and look at flare activity and brightness. Materials have to be fetched
 * before anything paints them, and the paint fixture does so.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/media/render/effects.h"
#include "engine/media/render/material.h"
#include "engine/media/render/renderer.h"
#include "engine/media/render/texture.h"
#include "state/car/car_lens_flares.h"
#include "state/prefs/saved_color.h"
#include "tests/state/car/car_assembly_scene.h"

namespace car_test {
namespace {

using engine::Color;
using engine::Material;
constexpr float kEps = 1e-5f;

void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, kEps);
    EXPECT_NEAR(actual.g, expected.g, kEps);
    EXPECT_NEAR(actual.b, expected.b, kEps);
    EXPECT_NEAR(actual.a, expected.a, kEps);
}

// Each fixture saves the car first, then loads the materials and the current values, so a test
// starts with TheManager ready to paint.
struct PaintFixture {
    PaintFixture() {
        s.SaveCar("010");
        TheManager::GetMaterials();
        TheManager::GetCurrentCarValues(true);
    }
    void Save(const ColorPref& key, const Color& color) { SetPref(s.prefs(), key, color, "010"); }
    void Save(const FloatPref& key, float value) { SetPref(s.prefs(), key, value, "010"); }
    AssemblyScene s;
};

TEST(CarPaint, MaterialsAreTheSharedAssetsInTableOrder) {
    PaintFixture f;
    engine::Resources& res = f.s.engine().resources();
    // The table holds pointers to TheManager's own references, so the loop sees what it has loaded
    // now. The brake light's path ends in the car ID, while the other materials have fixed paths.
    const std::vector<std::pair<TheManager::MaterialRef*, std::string>> table = {
        {&TheManager::carMainMaterial, "CarMaterials/carpaint_main"},
        {&TheManager::hoodMat, "CarMaterials/carpaint_hood"},
        {&TheManager::roofMat, "CarMaterials/carpaint_roof"},
        {&TheManager::spoilerMat, "CarMaterials/carpaint_spoiler"},
        {&TheManager::caliperMat, "CarMaterials/caliper"},
        {&TheManager::windowMat, "CarMaterials/carpaint_windows"},
        {&TheManager::sideBackWindowMat, "CarMaterials/carpaint_windows_sideback"},
        {&TheManager::rimMat, "CarMaterials/rim"},
        {&TheManager::tireSideMat, "CarMaterials/tire_side"},
        {&TheManager::brakeLightMat, "BrakeLightMaterials/010"},
        {&TheManager::diskMat, "CarMaterials/disk"},
        {&TheManager::diskMatDiffuse, "CarMaterials/diskDiffuse"},
        {&TheManager::wheelsLOD, "CarMaterials/WheelsLOD"},
        {&TheManager::carLedMat, "CarMaterials/carled"},
    };
    for (const auto& [material, path] : table) {
        ASSERT_TRUE(*material) << path;
        // Compares addresses: loading the same path again must give the very object TheManager
        // holds, or paint applied to one would not show on the other.
        EXPECT_EQ(material->get(), res.load<Material>(path).get()) << path;
    }
    // The car's renderers draw with the same objects.
    engine::GameObject& car = f.s.Template("010");
    auto body =
        car.transform().findChild("c/Chassis/Body")->gameObject().component<engine::MeshRenderer>();
    EXPECT_EQ(body->sharedMaterial().get(), TheManager::carMainMaterial.get());
    auto brake = car.transform()
                     .findChild("c/Chassis/BrakeLightLeft")
                     ->gameObject()
                     .component<engine::MeshRenderer>();
    EXPECT_EQ(brake->sharedMaterial().get(), TheManager::brakeLightMat.get());
}

TEST(CarPaint, SavedFinishReachesTheSharedMaterials) {
    PaintFixture f;
    f.Save(PrefKeys::CurrentBodyColor, {0.2f, 0.4f, 0.6f, 1.0f});
    f.Save(PrefKeys::CurrentBodySoftness, 0.97f);
    f.Save(PrefKeys::CurrentBodyMetallic, 0.3f);
    f.Save(PrefKeys::CurrentSpoilerSoftness, 0.6f);
    f.Save(PrefKeys::CurrentCaliperColor, {1.0f, 0.0f, 0.0f, 1.0f});
    f.Save(PrefKeys::CurrentCaliperSoftness, 0.5f);
    f.Save(PrefKeys::CurrentVinylColor, {0.0f, 1.0f, 0.0f, 1.0f});
    f.Save(PrefKeys::CurrentWindowColor, {0.0f, 0.0f, 0.0f, 0.4f});
    f.Save(PrefKeys::CurrentRimColor, {0.5f, 0.5f, 0.5f, 1.0f});
    f.Save(PrefKeys::CurrentRimSoftness, 0.7f);
    f.Save(PrefKeys::CurrentRimMetallic, 0.9f);
    SetPref(f.s.prefs(), PrefKeys::CurrentVinylType, "Plain", "010");
    SetPref(f.s.prefs(), PrefKeys::CurrentVinylName, "000", "010");
    TheManager::GetCurrentCarValues(true);
    // Read before painting, because the caliper's softness must change its gloss and leave this
    // property as it was.
    const float caliperReflection = TheManager::caliperMat->getFloat("_ReflectionGlossiness");
    TheManager::SetPartColors();
    ASSERT_EQ(f.s.Errors(), 0u);

    Material& body = *TheManager::carMainMaterial;
    ExpectColor(body.color(), {0.2f, 0.4f, 0.6f, 1.0f});
    // Softness 0.97 is used in two ways: scaled by 0.92 for the gloss (0.97 * 0.92 = 0.8924) and
    // unscaled for the reflection gloss.
    EXPECT_NEAR(body.getFloat("_Glossiness"), 0.8924f, kEps);
    EXPECT_NEAR(body.getFloat("_ReflectionGlossiness"), 0.97f, kEps);
    EXPECT_NEAR(body.getFloat("_Metallic"), 0.3f, kEps);

    // A part with nothing saved gets transparent black and zero finish.
    ExpectColor(TheManager::hoodMat->color(), {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(TheManager::hoodMat->getFloat("_Glossiness"), 0.0f);

    // The path is made of the saved vinyl type and name, "Plain" and "000".
    const std::shared_ptr<engine::Texture> vinyl =
        f.s.engine().resources().load<engine::Texture>("Vinyls/Plain/000");
    ASSERT_TRUE(vinyl);
    // One vinyl and one vinyl colour cover body, hood and roof. The spoiler is painted too but
    // must get no overlay.
    for (Material* m : {&body, TheManager::hoodMat.get(), TheManager::roofMat.get()}) {
        EXPECT_EQ(m->getTexture("_OverlayMainTex"), vinyl);
        ExpectColor(m->getColor("_OverlayColor"), {0.0f, 1.0f, 0.0f, 1.0f});
    }
    EXPECT_FALSE(TheManager::spoilerMat->getTexture("_OverlayMainTex"));
    // The same 0.92 factor as on the body: 0.6 * 0.92 = 0.552, and for the caliper below 0.5 *
    // 0.92 = 0.46.
    EXPECT_NEAR(TheManager::spoilerMat->getFloat("_Glossiness"), 0.552f, kEps);
    EXPECT_NEAR(TheManager::spoilerMat->getFloat("_ReflectionGlossiness"), 0.6f, kEps);

    ExpectColor(TheManager::caliperMat->color(), {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(TheManager::caliperMat->getFloat("_Glossiness"), 0.46f, kEps);
    EXPECT_EQ(TheManager::caliperMat->getFloat("_ReflectionGlossiness"), caliperReflection);

    // A single saved window colour, with its alpha, goes to both window materials.
    for (Material* m : {TheManager::windowMat.get(), TheManager::sideBackWindowMat.get()}) {
        ExpectColor(m->color(), {0.0f, 0.0f, 0.0f, 0.4f});
    }
    ExpectColor(TheManager::rimMat->color(), {0.5f, 0.5f, 0.5f, 1.0f});
    // The rim's softness is used as saved, without the 0.92 factor of the painted parts.
    EXPECT_NEAR(TheManager::rimMat->getFloat("_Glossiness"), 0.7f, kEps);
    EXPECT_NEAR(TheManager::rimMat->getFloat("_Metallic"), 0.9f, kEps);
}

TEST(CarPaint, TheLedColourChangesOnlyWhileTheUnderglowIsOn) {
    struct Case {
        int enabled;
        Color expected;
    };
    const Color saved{0.0f, 0.0f, 1.0f, 1.0f};
    // With the underglow off the material must stay white although blue is saved. A new fixture
    // for each case keeps the paint of one from showing in the next.
    for (const Case& c : {Case{0, Color{1.0f, 1.0f, 1.0f, 1.0f}}, Case{1, saved}}) {
        PaintFixture f;
        f.Save(PrefKeys::CurrentCarLedColor, saved);
        SetPref(f.s.prefs(), PrefKeys::CarLedEnabled, c.enabled, "010");
        TheManager::SetPartColors();
        ExpectColor(TheManager::carLedMat->color(), c.expected);
    }
}

TEST(CarPaint, AnUnreadableSavedColourPaintsBlackAndTheRestStillApplies) {
    PaintFixture f;
    // Written as a raw string under the full key, which is the car ID followed by the preference's
    // name, because the typed setter could not store malformed text.
    f.s.prefs().setString("010CurrentBodyColor", "not a colour");
    f.Save(PrefKeys::CurrentRimMetallic, 0.9f);
    // GetCurrentCarValues is not called again after the saves, so the rim value checked below
    // shows that painting reads the preferences itself.
    TheManager::SetPartColors();
    ExpectColor(TheManager::carMainMaterial->color(), {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(TheManager::rimMat->getFloat("_Metallic"), 0.9f, kEps);
    EXPECT_EQ(f.s.engine().log().count(engine::LogLevel::Exception), 0u);
}

TEST(CarPaint, AMissingMaterialStopsThePaintWithAnError) {
    PaintFixture f;
    TheManager::windowMat.reset();
    EXPECT_THROW(TheManager::SetPartColors(), engine::EngineError);
    // Dropped only after the first check, so each of the two throws comes from one missing
    // material.
    TheManager::brakeLightMat.reset();
    EXPECT_THROW(TheManager::SetBrakeMaterial(1.0f), engine::EngineError);
}

TEST(CarLights, BrakeEmissionIsTwiceTheGivenValue) {
    PaintFixture f;
    for (const auto& [emission, intensity] :
         std::vector<std::pair<float, float>>{{0.5f, 1.0f}, {1.0f, 2.0f}, {0.0f, 0.0f}}) {
        TheManager::SetBrakeMaterial(emission);
        // An exact comparison is fine here, since doubling these values loses nothing in binary
        // floating point.
        EXPECT_EQ(TheManager::brakeLightMat->getFloat("_Intensity"), intensity);
    }
}

TEST(CarLights, BrakeFlaresGoingForwardReverseFlaresInReverse) {
    struct Case {
        int direction;
        bool active;
        bool brake;
        bool reverse;
    };
    AssemblyScene s;
    s.Build();
    ASSERT_EQ(s.Errors(), 0u);
    const std::vector<Case> cases = {{1, true, true, false},
                                     {1, false, false, false},
                                     {-1, true, false, true},
                                     {-1, false, false, false}};
    for (const Case& c : cases) {
        // Both flares start in the opposite of the expected state, so a call that changes nothing
        // fails in each case, including those where both must end up off.
        TheManager::refs.brakeLensFlares->SetActive(!c.brake);
        TheManager::refs.reverseLensFlares->SetActive(!c.reverse);
        s.controller().direction = c.direction;
        TheManager::SetActiveLensFlares(c.active);
        EXPECT_EQ(TheManager::refs.brakeLensFlares->activeSelf(), c.brake) << c.direction;
        EXPECT_EQ(TheManager::refs.reverseLensFlares->activeSelf(), c.reverse) << c.direction;
    }
}

TEST(CarLights, ShiftingIntoReverseAndPullingAwayDriveTheRearLights) {
    AssemblyScene s;
    TheManager::GetMaterials();
    s.Build();
    ASSERT_EQ(s.Errors(), 0u);
    Kelvo_CarControllerV3& c = s.controller();
    s.frames(2);
    // The gear change is a routine spread over frames, and 30 frames give it half a second to
    // finish. In reverse the intensity of 2 corresponds to a brake emission of 1, as the material
    // shows twice the value it is given.
    c.StartRoutine(c.ChangingGear(-1));
    s.frames(30);
    EXPECT_EQ(c.direction, -1);
    EXPECT_TRUE(TheManager::refs.reverseLensFlares->activeSelf());
    EXPECT_FALSE(TheManager::refs.brakeLensFlares->activeSelf());
    EXPECT_EQ(TheManager::brakeLightMat->getFloat("_Intensity"), 2.0f);

    // Back in forward gear the direction is 1 again and the intensity falls to 1, an emission of
    // 0.5. The brake flares must stay off as well, so leaving reverse does not simply swap one
    // pair for the other.
    c.StartRoutine(c.ChangingGear(0));
    s.frames(30);
    EXPECT_EQ(c.direction, 1);
    EXPECT_FALSE(TheManager::refs.reverseLensFlares->activeSelf());
    EXPECT_FALSE(TheManager::refs.brakeLensFlares->activeSelf());
    EXPECT_EQ(TheManager::brakeLightMat->getFloat("_Intensity"), 1.0f);
    EXPECT_EQ(s.Errors(), 0u);
}

// A flare object as the car templates carry it, with the camera at `distance` behind its pivot.
template <class Fade>
float FadedBrightness(AssemblyScene& s, float startBrightness, float distance) {
    engine::GameObject& pivot = s.engine().createObject("Pivot");
    engine::GameObject& camera = s.engine().createObject("Camera");
    camera.transform().setPosition({0.0f, 0.0f, -distance});
    Fade::pivot = engine::handleOf(pivot.transform());
    TheManager::refs.cameraPosition = engine::handleOf(camera.transform());
    engine::GameObject& flare = s.engine().createObject("Flare");
    flare.SetActive(false);
    flare.AddComponent<engine::LensFlare>().brightness = startBrightness;
    Fade& fade = flare.AddComponent<Fade>();
    flare.SetActive(true);
    s.frames(1);
    EXPECT_EQ(fade.lf.get(), flare.component<engine::LensFlare>().get());
    // Two flares are found although only one is added by name above; the fade must work on the one
    // carrying the starting brightness.
    EXPECT_EQ(flare.components<engine::LensFlare>().size(), 2u);
    EXPECT_EQ(fade.sb, startBrightness);
    return fade.lf->brightness;
}

TEST(CarLights, FlaresFadeWithTheCameraDistance) {
    struct Case {
        float distance;
        float brightness;
        float tolerance;
    };
    // The expected values fit 1 - d * d / 70, held at zero from about 8.37 on. At 5 that is 1 - 25
    // / 70 = 0.642857. At 10 the formula would give about -0.43, so the exact 0 there proves the
    // floor. The two rounded distances get a wider tolerance.
    const std::vector<Case> cases = {{0.0f, 1.0f, kEps},   {5.0f, 0.642857f, kEps},
                                     {10.0f, 0.0f, kEps},  {5.92f, 0.5f, 1e-3f},
                                     {8.37f, 0.0f, 1e-3f}, {20.0f, 0.0f, kEps}};
    for (const Case& c : cases) {
        AssemblyScene s;
        EXPECT_NEAR(FadedBrightness<RearLensFlare>(s, 1.0f, c.distance), c.brightness, c.tolerance)
            << c.distance;
    }
    AssemblyScene s;
    TheManager::currentHeadLensFlareStrenght = 0.5f;
    // The front flare is also scaled by the headlight strength: 0.5 * 0.642857 = 0.321429 at the
    // same distance of 5.
    EXPECT_NEAR(FadedBrightness<FrontLens>(s, 1.0f, 5.0f), 0.321429f, kEps);
}

}  // namespace
}  // namespace car_test
