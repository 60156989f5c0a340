/*
 * Checks what the window layer reads from and writes to disk, along with the text and matrix
 * helpers it relies on. The loaders must always hand back something usable: a bad file or member
 * falls back to defaults, and the log's error count shows whether that was reported. Most tests
 * write small files into a temporary folder, but one reads the real content folder and ties the
 * key bindings, the driving scene and the car's settings together.
 */
#include <fstream>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/window/font_atlas.h"
#include "engine/window/gl_math.h"
#include "engine/window/input_bindings.h"
#include "engine/window/screenshot.h"
#include "engine/window/window_look.h"
#include "tests/support/engine_test.h"

namespace {

using engine::window::InputBindings;
using engine::window::WindowLook;

// The stream is a temporary, so the file is flushed and closed when the statement ends and a
// loader can read it right away. Binary mode keeps the bytes exactly as given.
void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(WindowLookTest, ReadsGivenMembersAndKeepsTheRestOrAllOnABrokenFile) {
    testsupport::TempDir dir;
    engine::Log log;
    write(dir.path() / "look.json",
          R"({"skyTop": [0.1, 0.2, 0.3], "sunIntensity": 2, "sliderFill": "red",
              "referenceWidth": -5, "frameRateCap": 30})");
    const WindowLook look = engine::window::loadWindowLook(dir.path() / "look.json", log);
    // The file gives three numbers for the colour, and the missing alpha becomes 1.
    EXPECT_EQ(look.skyTop, engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_FLOAT_EQ(look.sunIntensity, 2.0f);
    EXPECT_EQ(look.sliderFill, WindowLook{}.sliderFill) << "a wrong type keeps the default";
    EXPECT_EQ(look.frameRateCap, 30);
    EXPECT_FLOAT_EQ(look.referenceWidth, 1920.0f) << "a non-positive reference is refused";
    // Both sliderFill and referenceWidth are refused, yet the whole file leaves a single error in
    // the log.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);

    // The first text does not parse, and the second is valid JSON but not an object. Each gets a
    // fresh log so that its one error is counted alone.
    for (const char* text : {"{not json", "[1, 2]"}) {
        engine::Log quiet;
        write(dir.path() / "bad.json", text);
        const WindowLook fallback = engine::window::loadWindowLook(dir.path() / "bad.json", quiet);
        EXPECT_EQ(fallback.skyTop, WindowLook{}.skyTop) << text;
        EXPECT_EQ(quiet.count(engine::LogLevel::Error), 1u) << text;
    }
    engine::Log missing;
    engine::window::loadWindowLook(dir.path() / "none.json", missing);
    EXPECT_EQ(missing.count(engine::LogLevel::Error), 1u);
}

TEST(InputBindingsTest, SkipsIncompleteEntriesAndSurvivesABrokenFile) {
    testsupport::TempDir dir;
    engine::Log log;
    write(dir.path() / "input.json",
          R"({"controls": [{"key": "up", "control": "Canvas/Gas"}, {"key": "down"}],
              "buttons": [{"button": "a", "key": "space"}, {"key": "n"}, 5],
              "stickDeadZone": 0.3})");
    const InputBindings b = engine::window::loadInputBindings(dir.path() / "input.json", log);
    ASSERT_EQ(b.controls.size(), 1u);
    EXPECT_EQ(b.controls[0].control, "Canvas/Gas");
    ASSERT_EQ(b.buttons.size(), 1u);
    EXPECT_EQ(b.buttons[0].key, "space");
    EXPECT_FLOAT_EQ(b.stickDeadZone, 0.3f);
    // Entries that lack a member, and the bare 5 among the buttons, are dropped without being
    // logged as errors.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);

    write(dir.path() / "broken.json", "{");
    const InputBindings none = engine::window::loadInputBindings(dir.path() / "broken.json", log);
    EXPECT_TRUE(none.buttons.empty());
    EXPECT_EQ(none.steerAxis, "Horizontal");
    // The log is shared with the first file, which left it at 0, so this error comes from
    // broken.json.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
}

// The shipped bindings: every key presses a control the driving scene has, no key presses
// two, and none is also one of the car's own keyboard bindings (which act at the same time
// when the car is driven by the keyboard).
TEST(InputBindingsTest, ShippedKeysPressExistingControlsAndNeverTheCarsOwnKeys) {
    // These are the real content files, so renaming a scene object or rebinding a car key can fail
    // this test without any code change.
    const std::filesystem::path content = std::filesystem::path(DRIFTYARD_SOURCE_DIR) / "content";
    engine::Log log;
    const InputBindings b = engine::window::loadInputBindings(content / "window/input.json", log);
    // Stops here on an error, since the checks below would otherwise judge fallback bindings.
    ASSERT_EQ(log.count(engine::LogLevel::Error), 0u);

    std::set<std::string> paths;
    // Gathers the path of every object in the tree, such as Canvas/Gas. A lambda cannot name
    // itself, so it receives itself as the argument self. An object without a name counts as "?",
    // which keeps its children reachable.
    const auto collect = [&paths](const auto& self, const engine::Json& object,
                                  const std::string& parent) -> void {
        const auto name = object.find("name");
        const std::string path =
            parent + (name != object.end() && name->is_string() ? name->template get<std::string>()
                                                                : std::string("?"));
        paths.insert(path);
        if (const auto children = object.find("children");
            children != object.end() && children->is_array()) {
            for (const auto& child : *children) {
                self(self, child, path + "/");
            }
        }
    };
    const engine::Json scene =
        engine::parseJson(engine::readWholeFile(content / "scenes/GamePlayScene.json"));
    for (const auto& root : scene.at("objects")) {
        // Roots start from an empty parent, so paths carry no leading slash, just as the bindings
        // write them.
        collect(collect, root, "");
    }
    const engine::Json settings = engine::parseJson(
        engine::readWholeFile(content / "resources/KelvoAssets/Kelvo_Settings.json"));
    std::set<std::string> carKeys;
    for (const auto& [field, value] : settings.at("fields").items()) {
        // Key fields are recognised by name alone. A new key setting that fits none of these
        // patterns would escape the clash check below.
        const bool key =
            field.ends_with("KB") || field == "NGear" || field.starts_with("shiftGear");
        if (key && value.is_string()) {
            carKeys.insert(value.get<std::string>());
        }
    }
    // Guards against an empty check: if the fields were renamed, carKeys would be empty and no
    // clash could be found.
    ASSERT_GT(carKeys.size(), 10u);

    std::map<std::string, std::string> pressed;
    ASSERT_FALSE(b.controls.empty());
    for (const auto& binding : b.controls) {
        EXPECT_TRUE(paths.count(binding.control)) << binding.key << " -> " << binding.control;
        // Space is the one key that may belong to both the bindings and the car.
        EXPECT_FALSE(carKeys.count(binding.key) && binding.key != "space")
            << binding.key << " is also one of the car's own keys";
        // emplace keeps the first entry, so at points to the control seen earlier. Binding a key
        // twice to the same control passes, while a second, different control fails.
        const auto [at, fresh] = pressed.emplace(binding.key, binding.control);
        EXPECT_TRUE(fresh || at->second == binding.control) << binding.key << " presses two";
    }
    EXPECT_EQ(pressed.count("n"), 1u);  // nitro
    EXPECT_FALSE(carKeys.count("n"));
}

TEST(FontAtlasTest, MeasuresByGlyphAndDegradesToNoTextWithoutAFont) {
    std::string error;
    const engine::window::FontAtlas font(WindowLook{}.font, 32.0f, error);
    // The result depends on the machine's fonts. Skipping leaves the test at once, so the
    // missing-font checks below run only where the font is present.
    if (!font.hasGlyphs()) {
        GTEST_SKIP() << "the system font is not installed: " << error;
    }
    EXPECT_LT(font.measure("ii", 20.0f), font.measure("WW", 20.0f));
    // Width must scale in proportion to the requested size, whatever size the atlas was built
    // with.
    EXPECT_FLOAT_EQ(font.measure("WW", 40.0f), 2.0f * font.measure("WW", 20.0f));
    EXPECT_EQ(font.layout("a b", 20.0f, 0, 0).size(), 2u) << "a space moves on but draws nothing";

    std::string missingError;
    const engine::window::FontAtlas none("/no/such/font.ttf", 32.0f, missingError);
    EXPECT_FALSE(none.hasGlyphs());
    EXPECT_FALSE(missingError.empty());
    // Without a font, text takes no room and yields nothing to draw, so callers need no special
    // case.
    EXPECT_FLOAT_EQ(none.measure("text", 20.0f), 0.0f);
    EXPECT_TRUE(none.layout("text", 20.0f, 0, 0).empty());
}

TEST(RichTextTest, StripsKnownTagsOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"<b>GO</b>", "GO"},
        {"<color=#ff0000>120</color> km/h", "120 km/h"},
        {"<size=40>big</size>", "big"},
        {"a < b > c", "a < b > c"},  // not a tag
        {"<unknown>x", "<unknown>x"},
        {"<b", "<b"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(engine::window::stripRichText(in), out) << in;
    }
}

TEST(RichTextTest, SplitsLinesAtLineBreaks) {
    using Lines = std::vector<std::string_view>;
    // The number of lines is the number of breaks plus one, so empty text is one empty line and a
    // closing break adds another. The carriage return of a Windows line end belongs to neither
    // line.
    const std::pair<const char*, Lines> cases[] = {
        {"", {""}},
        {"ONE", {"ONE"}},
        {"BEST\n1,553", {"BEST", "1,553"}},
        {"a\r\nb", {"a", "b"}},
        {"end\n", {"end", ""}},
        {"\n\n", {"", "", ""}},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(engine::window::splitLines(in), out) << in;
    }
}

TEST(PngTest, WritesAndReadsBackAndRefusesNothingOrBadPlaces) {
    testsupport::TempDir dir;
    // One red and one blue pixel, both opaque, at four bytes each: 2 * 1 * 4 = 8 bytes.
    engine::window::Picture picture{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    std::string error;
    ASSERT_TRUE(engine::window::writePng(picture, dir.path() / "shot.png", error)) << error;
    const auto back = engine::window::readPng(dir.path() / "shot.png", error);
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.rgba, picture.rgba);

    EXPECT_FALSE(engine::window::writePng({}, dir.path() / "empty.png", error));
    // The writer does not create missing folders; it reports failure through its result and the
    // error text.
    EXPECT_FALSE(engine::window::writePng(picture, dir.path() / "no/such/dir.png", error));
    EXPECT_FALSE(error.empty());
    // A failed read is recognised by a width of 0, as readPng returns a picture and not a flag.
    EXPECT_EQ(engine::window::readPng(dir.path() / "missing.png", error).width, 0);
}

TEST(Mat4Test, ViewAndPerspectiveMapTheFrustumToClipSpace) {
    using engine::Vector3;
    using engine::window::Mat4;
    // A camera at (0, 0, -10) looking along +z.
    const Mat4 vp = Mat4::perspective(90.0f, 2.0f, 1.0f, 100.0f) *
                    Mat4::view({0, 0, -10}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    struct Case {
        Vector3 world, ndc;
    };
    // The camera stands at z = -10, so a point at z = 0 is 10 m ahead. Depth is not linear: 101/99
    // - 200/(99 * 10) gives 0.8182 there. The aspect of 2 doubles the half width from 10 to 20.
    const Case cases[] = {
        {{0, 0, -9}, {0, 0, -1}},       // on the near plane
        {{0, 0, 90}, {0, 0, 1}},        // on the far plane
        {{0, 10, 0}, {0, 1, 0.8182f}},  // top edge at 45 degrees up, 10 m ahead
        {{20, 0, 0}, {1, 0, 0.8182f}},  // right edge: twice as wide
    };
    for (const Case& c : cases) {
        const Vector3 p = vp.project(c.world);
        EXPECT_NEAR(p.x, c.ndc.x, 1e-4f);
        EXPECT_NEAR(p.y, c.ndc.y, 1e-4f);
        EXPECT_NEAR(p.z, c.ndc.z, 1e-3f);
    }
}

}  // namespace
