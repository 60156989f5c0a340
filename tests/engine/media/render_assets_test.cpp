/*
 * Tests how meshes, materials, cameras and sounds loaded from content behave once objects use
 * them. Assets are shared by path until a renderer or mesh filter is asked for its own copy; the
 * tests change either side and check that the other stays as it was. The camera test changes the
 * target and screen and reads the projection again. The audio tests step fixed frames of game time
 * against a clip of 1.5 s.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/media/audio/audio_source.h"
#include "engine/media/render/camera.h"
#include "engine/media/render/renderer.h"
#include "tests/engine/media/media_fixture.h"

namespace mediatest {
namespace {

using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::Vector3;

class RenderAssetsTest : public MediaTest {
  protected:
    RenderAssetsTest() { useContent("render"); }
    engine::MeshRenderer& rendererOf(std::string_view path) {
        // The result is dereferenced unchecked, so the path must name an object that carries the
        // component.
        return *find(path).component<engine::MeshRenderer>();
    }
    engine::MeshFilter& filterOf(std::string_view path) {
        return *find(path).component<engine::MeshFilter>();
    }
};

TEST_F(RenderAssetsTest, MaterialIsOneObjectPerPathAndARenderersOwnCopyIsAnother) {
    auto& resources = engine().resources();
    const auto paint = resources.load<Material>("Materials/carpaint");
    ASSERT_TRUE(paint);
    EXPECT_EQ(resources.load<Material>("Materials/carpaint"), paint);
    const auto carTemplate = resources.loadObject("Cars/Car");
    EXPECT_EQ(carTemplate->component<engine::Renderer>()->sharedMaterial(), paint);
    EXPECT_EQ(rendererOf("CarA").sharedMaterial(), paint);

    // Asking for the material makes the copy and puts it in the renderer's shared slot too. The
    // check that CarA still shares paint therefore has to come before this call.
    auto own = rendererOf("CarA").material();
    EXPECT_NE(own, paint);
    EXPECT_EQ(rendererOf("CarA").material(), own) << "made once, then reused";
    EXPECT_EQ(rendererOf("CarA").sharedMaterial(), own);

    own->setColor(Color(0, 0, 1, 1));
    EXPECT_EQ(paint->color(), Color(0.8f, 0.1f, 0.1f, 1.0f));
    // The shared material reaches CarB at once, while CarA's copy keeps the 0.6 it had when it was
    // made.
    paint->setFloat("_Glossiness", 0.9f);
    EXPECT_FLOAT_EQ(rendererOf("CarB").sharedMaterial()->getFloat("_Glossiness"), 0.9f);
    EXPECT_FLOAT_EQ(own->getFloat("_Glossiness"), 0.6f);
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(RenderAssetsTest, MaterialPropertiesKeywordsAndTexturesFromContent) {
    const auto paint = engine().resources().load<Material>("Materials/carpaint");
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->shader(), "Car Paint");
    for (const char* declared :
         {"_Color", "_MainTex", "_Glossiness", "_BumpScale", "_OverlayColor", "_BumpMap"}) {
        EXPECT_TRUE(paint->hasProperty(declared)) << declared;
    }
    EXPECT_FALSE(paint->hasProperty("_Metallic"));
    // Reading a property the material lacks gives 0, so hasProperty is the way to tell a missing
    // value from a stored zero.
    EXPECT_FLOAT_EQ(paint->getFloat("_Metallic"), 0.0f);
    EXPECT_EQ(paint->getColor("_OverlayColor"), Color(1, 1, 1, 0));
    EXPECT_FALSE(paint->getTexture("_BumpMap"));
    EXPECT_EQ(paint->getTextureScale("_BumpMap"), engine::Vector2(2, 2));
    ASSERT_TRUE(paint->mainTexture());
    EXPECT_EQ(paint->mainTexture()->name(), "stripes");
    EXPECT_EQ(paint->mainTexture()->width, 256);
    EXPECT_EQ(paint->mainTexture(), engine().resources().load<engine::Texture>("Textures/stripes"));

    EXPECT_TRUE(paint->isKeywordEnabled("_NORMALMAP"));
    paint->disableKeyword("_NORMALMAP");
    EXPECT_FALSE(paint->isKeywordEnabled("_NORMALMAP"));
    paint->setMainTextureOffset({0.25f, 0.0f});
    EXPECT_EQ(paint->mainTextureOffset(), engine::Vector2(0.25f, 0.0f));
}

TEST_F(RenderAssetsTest, DentingOneCarsMeshLeavesTheTemplateAndOtherCarsAlone) {
    const auto body = engine().resources().load<Mesh>("Meshes/body");
    ASSERT_TRUE(body);
    ASSERT_EQ(body->vertexCount(), 5);
    EXPECT_EQ(body->bounds().size(), Vector3(2, 1, 4));
    EXPECT_EQ(filterOf("CarA").sharedMesh(), body);

    // Like a renderer's material, the filter's own mesh is made on first access and returned again
    // afterwards; the loaded mesh stays with the template and CarB.
    auto dented = filterOf("CarA").mesh();
    EXPECT_NE(dented, body);
    EXPECT_EQ(filterOf("CarA").mesh(), dented);
    auto vertices = dented->vertices();
    vertices[4].y = 0.5f;
    // The vertices were edited in a copy, so the dent reaches the mesh only here. Normals and
    // bounds are recalculated afterwards because they are derived from the stored vertices.
    dented->setVertices(vertices);
    dented->recalculateNormals();
    dented->recalculateBounds();
    EXPECT_EQ(dented->normalRecalculations(), 1);
    EXPECT_EQ(dented->boundsRecalculations(), 1);

    EXPECT_EQ(body->vertices()[4], Vector3(0, 1, 0));
    EXPECT_EQ(filterOf("CarB").sharedMesh(), body);
    const auto carTemplate = engine().resources().loadObject("Cars/Car");
    // The template is checked as well as CarB, since a dent there would show up in cars made from
    // it later.
    EXPECT_EQ(carTemplate->component<engine::MeshFilter>()->sharedMesh()->vertices()[4],
              Vector3(0, 1, 0));
}

TEST_F(RenderAssetsTest, PrimitiveMeshesAndShadowSettingsComeFromContent) {
    auto& crate = filterOf("Crate");
    ASSERT_TRUE(crate.sharedMesh());
    EXPECT_GT(crate.sharedMesh()->vertexCount(), 0);
    EXPECT_EQ(crate.sharedMesh()->bounds().size(), Vector3(2, 1, 4));
    EXPECT_EQ(rendererOf("Crate").shadowCastingMode, engine::ShadowCasting::Off);
    EXPECT_FALSE(rendererOf("Crate").receiveShadows);
    EXPECT_EQ(rendererOf("CarA").shadowCastingMode, engine::ShadowCasting::TwoSided);
    EXPECT_TRUE(rendererOf("CarA").receiveShadows);
}

TEST_F(RenderAssetsTest, MainCameraAspectTargetAndProjection) {
    engine::Camera* main = engine::Camera::main(engine());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(&main->gameObject(), &find("MainCamera"));
    EXPECT_FLOAT_EQ(main->farClipPlane, 500.0f);
    // With no target texture the aspect follows the screen, here 1920 by 1080.
    EXPECT_FLOAT_EQ(main->aspect(), 1920.0f / 1080.0f);

    // A point straight ahead lands on the middle of the screen, (1920 / 2, 1080 / 2), and z
    // carries its distance from the camera.
    const Vector3 ahead = main->worldToScreenPoint({0, 0, 10});
    EXPECT_FLOAT_EQ(ahead.x, 960.0f);
    EXPECT_FLOAT_EQ(ahead.y, 540.0f);
    EXPECT_FLOAT_EQ(ahead.z, 10.0f);
    // At the top edge of a 60 degree view: y = distance * tan(30 degrees).
    const Vector3 top = main->worldToScreenPoint({0, 10.0f * std::tan(0.5235988f), 10});
    // The top edge reads 1080, so screen y grows upwards from the bottom.
    EXPECT_NEAR(top.y, 1080.0f, 0.05f);

    // A target texture takes over from the screen: 512 / 512 = 1. It is reset below so that the
    // following checks read the screen again.
    main->targetTexture = std::make_shared<engine::RenderTexture>("capture", 512, 512);
    EXPECT_FLOAT_EQ(main->aspect(), 1.0f);
    main->targetTexture.reset();

    engine().screen().width = 1620;  // 1.5
    // The width is read afresh on every call: 1620 / 1080 = 1.5, with no cached value from the
    // wider screen.
    EXPECT_LE(main->aspect(), 1.5f);

    main->setEnabled(false);
    EXPECT_EQ(engine::Camera::main(engine()), nullptr) << "an untagged camera is never main";
}

TEST_F(RenderAssetsTest, SourcesPlaySilentlyForTheirClipLengthInGameTime) {
    harness().setFrameTime(0.25f);
    auto& horn = *find("CarA").component<engine::AudioSource>();
    ASSERT_TRUE(horn.clip);
    EXPECT_FLOAT_EQ(horn.clip->length, 1.5f);
    EXPECT_FALSE(horn.isPlaying()) << "content turned play-on-creation off";

    horn.play();
    // Four frames of 0.25 s make 1 s of the 1.5 s clip.
    frames(4);
    EXPECT_TRUE(horn.isPlaying());
    engine().time().setTimeScale(0.0f);
    // These frames would add 2.5 s, well past the end, if the source counted real time.
    frames(10);
    EXPECT_TRUE(horn.isPlaying()) << "game time holds";
    engine().time().setTimeScale(1.0f);
    // Three more frames bring the game time to 1.75 s, past the clip's end.
    frames(3);
    EXPECT_FALSE(horn.isPlaying());

    horn.pitch = 2.0f;
    horn.play();
    // At double pitch two frames use up 1 s of the clip and four would use 2 s, so it ends between
    // the two checks.
    frames(2);
    EXPECT_TRUE(horn.isPlaying());
    frames(2);
    EXPECT_FALSE(horn.isPlaying()) << "double pitch halves the time";

    horn.pitch = 1.0f;
    horn.loop = true;
    horn.play();
    // Five seconds is over three lengths of the clip, so only looping can keep it playing.
    frames(20);
    EXPECT_TRUE(horn.isPlaying());
    // Disabling stops even a looping source.
    horn.setEnabled(false);
    EXPECT_FALSE(horn.isPlaying());

    const auto sounds = engine().resources().loadAll<engine::AudioClip>("Sounds");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], horn.clip) << "a folder load gives the same clip as the path";

    auto& other = *find("CarB").component<engine::AudioSource>();
    other.playOneShot(horn.clip, 0.4f);
    // A null clip is ignored, which is why the list below holds one entry and not two.
    other.playOneShot(nullptr);
    ASSERT_EQ(other.oneShots().size(), 1u);
    EXPECT_EQ(other.oneShots()[0].clip, horn.clip);
    EXPECT_FLOAT_EQ(other.oneShots()[0].volumeScale, 0.4f);
    EXPECT_FALSE(other.isPlaying()) << "a one-shot leaves the source's own clip alone";
}

// Pausing the listener holds every source where it is: a clip neither ends nor moves on
// until the listener plays again, and then it plays out its remaining length.
TEST_F(RenderAssetsTest, PausedListenerHoldsSourcesUntilItPlaysAgain) {
    harness().setFrameTime(0.25f);
    auto& horn = *find("CarA").component<engine::AudioSource>();
    horn.play();
    frames(2);
    EXPECT_FLOAT_EQ(horn.time(), 0.5f);
    auto& audio = media().audio();
    audio.listenerPaused = true;
    frames(12);
    EXPECT_TRUE(horn.isPlaying()) << "3 s passed, but the listener was paused";
    EXPECT_FLOAT_EQ(horn.time(), 0.5f);
    audio.listenerPaused = false;
    // Time goes on from 0.5 s, not from the start: three frames add 0.75 s and give 1.25 s.
    frames(3);
    EXPECT_TRUE(horn.isPlaying());
    EXPECT_FLOAT_EQ(horn.time(), 1.25f);
    // This frame reaches 1.5 s, the clip's full length, and that already counts as ended.
    frames(1);
    EXPECT_FALSE(horn.isPlaying());
    // Pausing is separate from volume, which keeps its full value throughout.
    EXPECT_FLOAT_EQ(audio.listenerVolume, 1.0f);
}

}  // namespace
}  // namespace mediatest
