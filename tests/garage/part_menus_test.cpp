// The part menus of the older customisation screen (paint, plating, LEDs, tint, vinyls), the
// colour setter's previews, the picker's messages, the sliders and the install, on the two-car
// fixture with car "020" (level 3) shown unless a test says otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "customise_helpers.h"
#include "engine/core/transform.h"
#include "engine/media/media.h"
#include "engine/media/render/material.h"
#include "engine/media/render/texture.h"
#include "engine/media/toolkit/widgets.h"
#include "garage/customisation/color_picker.h"
#include "garage/customisation/part_menus.h"
#include "garage/customisation/tuning_sliders.h"
#include "garage/customisation/tuning_stance_setter.h"
#include "garage/garage_ui.h"
#include "state/car/car_part_holders.h"
#include "state/prefs/pref_access.h"
#include "state/prefs/saved_color.h"

namespace {

using engine::Color;
using engine::Material;
using garage_test::Click;
using garage_test::GarageScene;
using garage_test::OpenOn;
using garage_test::Setter;
using garage_test::Shown;
using garage_test::Text;
using MaterialStatic = TheManager::MaterialRef*;

// Drives the garage scene by clicking widgets and calling the manager, then compares widgets,
// materials and saved preferences with tables of expected values. A menu click fills the manager's
// name, price and state and the colour setter's type and target. The setter's preview paints
// materials from those fields, and the install writes keys under the car's id and takes the price.
// The current part, level and materials live in statics of TheManager, so the table tests open a
// fresh scene for each row and read the statics only after that.
constexpr const char* kVisual = "GarageUI/Visual/";

// One row per menu: the clicks that reach it, then what the manager, the colour setter, the labels
// and the camera must hold once it is open.
struct MenuCase {
    // An empty string means the menu's button sits directly in the visual row, so the test makes
    // one click fewer.
    const char* category;  // the category button, or "" for a menu of the visual row
    const char* button;
    const char* name;
    const char* type;
    // A pointer to the static, not to the material itself: the table is built before a scene is
    // open, and the static is read only after the menu click. Null skips the check, for menus that
    // paint a fixed set of materials or none through this field.
    MaterialStatic target;  // materialToSet, where the menu sets it
    PartCamera camera;
    // Prices depend on the car's level. Hood plating with the first preset is 90 here at level 3,
    // and 60 at level 2 in the next test, which is 30 per level.
    int price;  // car level 3; plating with the first preset (multiplier 3)
    const char* installText;
    const char* state;
};

// The row count is asserted against kPartMenuCount first, so a new menu without a row here fails
// the test before a scene is opened.
TEST(PartMenus, EachMenuSetsItsNameTypeTargetCameraPriceAndState) {
    // clang-format off
    const MenuCase cases[] = {
        {"PaintButton", "PaintButtons/FullBody", "FULL BODY PAINT", "fullBody", nullptr,
         {-140, -4, 0.2f, 1, 5}, 3000, "PAINT", "Paint"},
        {"PaintButton", "PaintButtons/Rims", "RIMS PAINT", "singlePart", &TheManager::rimMat,
         {-120, -4, 0.2f, 1, 5}, 3000, "PAINT", "Paint"},
        {"PaintButton", "PaintButtons/Caliper", "CALIPER PAINT", "singlePart", &TheManager::caliperMat,
         {-100, -4.5f, 0.2f, 0.8f, 5}, 150, "PAINT", "Paint"},
        {"PaintButton", "PaintButtons/Hood", "HOOD PAINT", "singlePart", &TheManager::hoodMat,
         {-155, -4, 0.45f, 0.6f, 5}, 300, "PAINT", "Paint"},
        {"PaintButton", "PaintButtons/Roof", "ROOF PAINT", "singlePart", &TheManager::roofMat,
         {-140, -2.5f, 1, 0, 5}, 300, "PAINT", "Paint"},
        {"PaintButton", "PaintButtons/Spoiler", "SPOILER PAINT", "singlePart", &TheManager::spoilerMat,
         {-20, -4.5f, 0.5f, 0, 5}, 300, "PAINT", "Paint"},
        {"MetalButton", "MetalButtons/FullBody", "FULL BODY METAL", "metallicFull", nullptr,
         {-140, -4, 0.2f, 0.7f, 5}, 450, "PLATE", "Metal"},
        {"MetalButton", "MetalButtons/Rims", "RIMS METAL", "metallicSingle", &TheManager::rimMat,
         {-120, -4, 0.2f, 0.6f, 5}, 135, "PLATE", "Metal"},
        {"MetalButton", "MetalButtons/Hood", "HOOD METAL", "metallicSingle", &TheManager::hoodMat,
         {-155, -3.7f, 0.45f, 0.6f, 5}, 90, "PLATE", "Metal"},
        {"MetalButton", "MetalButtons/Roof", "ROOF METAL", "metallicSingle", &TheManager::roofMat,
         {-140, -3, 0.9f, 0, 5}, 90, "PLATE", "Metal"},
        {"MetalButton", "MetalButtons/Spoiler", "SPOILER METAL", "metallicSingle", &TheManager::spoilerMat,
         {-20, -4, 0.5f, 0, 5}, 63, "PLATE", "Metal"},
        {"MetalButton", "MetalButtons/Caliper", "CALIPER METAL", "metallicSingle", &TheManager::caliperMat,
         {-100, -4, 0.2f, 0.7f, 5}, 36, "PLATE", "Metal"},
        {"", "VisualButtons/LedsButton", "LEDS", "carLed", &TheManager::carLedMat,
         {-130, -4, 0.2f, 1.1f, 5}, 1500, "INSTALL", "Leds"},
        {"", "VisualButtons/WindowTintButton", "WINDOW TINT", "windows", nullptr,
         {-130, -4, 0.5f, 0.6f, 9}, 600, "APPLY", "WindowTint"},
        {"VinylsButton", "VinylButtons/Plain", "PLAIN VINYLS", "vinyl", nullptr,
         {-130, -5, 0.2f, 1.1f, 9}, 1800, "PAINT", "Vinyls"},
        {"VinylsButton", "VinylButtons/Colorful", "COLORFUL VINYLS", "vinyl", nullptr,
         {-130, -5, 0.2f, 1.1f, 9}, 2100, "PAINT", "Vinyls"},
        {"VinylsButton", "VinylButtons/Camouflage", "CAMOUFLAGE VINYLS", "vinyl", nullptr,
         {-130, -5, 0.2f, 1.1f, 9}, 2100, "PAINT", "Vinyls"},
    };
    // clang-format on

    ASSERT_EQ(std::size(cases), kPartMenuCount);
    // A fresh scene for each row keeps the last menu's name, price, target material and camera
    // from passing for the next one's.
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        GarageScene s;
        OpenOn(s, "020", 100000);
        MainGarageManager& g = s.garage();
        Click(s, "GarageUI/FirstMenu/CustomizeButton");
        // Tests the first character: an empty category holds only its terminator, which is zero,
        // so the category click is left out.
        if (*c.category) {
            Click(s, std::string(kVisual) + "VisualButtons/" + c.category);
        }
        Click(s, std::string(kVisual) + c.button);
        // A plating menu has no price until a preset is chosen, so the cost label must be hidden
        // at first. Choosing the first preset gives the row's price.
        if (std::string(c.state) == "Metal") {
            EXPECT_FALSE(Shown(s, "GarageUI/Visual/CostLabel"));
            Click(s, "GarageUI/Visual/MetalSelector/Preset0");
        }
        EXPECT_EQ(g.currentCustomizationName, c.name);
        EXPECT_EQ(Setter(s).paintingType, c.type);
        if (c.target) {
            // Compares the references themselves: the setter must point at the very material the
            // scene uses, since its preview writes straight into it.
            EXPECT_EQ(Setter(s).materialToSet, *c.target);
        }
        EXPECT_EQ(g.currentCustomizationPrice, c.price);
        // The label is compared with the formatted price, while the manager keeps the plain number
        // used for charging.
        EXPECT_EQ(Text(s, "GarageUI/Visual/CostLabel"), garage_ui::N0(c.price));
        EXPECT_EQ(Text(s, "GarageUI/Visual/InstallButton/Label"), c.installText);
        EXPECT_EQ(g.currentCustomizationMenu, c.state);
        // Two levels of state: currentMenu stays "Visual" for the whole screen, and
        // currentCustomizationMenu names the menu open within it. The back step and the install
        // depend on both.
        EXPECT_EQ(g.currentMenu, "Visual");

        // The camera moves to its new place over several frames, so it is given 70 to settle
        // before its angles and position are compared.
        s.frames(70);
        const engine::Vector3 centre = g.cameraCenter->eulerAngles();
        // One heading has several values, such as -140 and 220, so the angles are compared through
        // AngleGap and not by plain subtraction.
        EXPECT_LT(garage_test::AngleGap(centre.y, c.camera.rotationY), 1e-3f);
        EXPECT_LT(garage_test::AngleGap(centre.x, c.camera.rotationX), 1e-3f);
        // The view is split over two objects: the centre carries the rotation, and the camera's
        // local position is its offset from there.
        const engine::Vector3 at = g.myCamera->localPosition();
        EXPECT_NEAR(at.x, c.camera.positionX, 1e-5f);
        EXPECT_NEAR(at.y, c.camera.positionY, 1e-5f);
        EXPECT_NEAR(at.z, c.camera.positionZ, 1e-5f);
        EXPECT_EQ(s.Errors(), 0u);
    }
}

// The paint menus start from the part's saved softness; a preset shows its price and the
// softness label; the install takes exactly the price.
TEST(PartMenus, HoodPlatingOnALevelTwoCarCostsSixtyAndSavesThePreset) {
    GarageScene s;
    // The cash is exactly the price of the plating, so the purchase has to leave 0.
    OpenOn(s, "020", 60);
    // The price is worked out from this static, so it has to change before the clicks below. At
    // the fixture's level 3 the same preset would cost 90.
    TheManager::currentCarLevel = 2;
    MainGarageManager& g = s.garage();
    Click(s, "GarageUI/FirstMenu/CustomizeButton");
    Click(s, "GarageUI/Visual/VisualButtons/MetalButton");
    Click(s, "GarageUI/Visual/MetalButtons/Hood");
    auto softness = s.Find("GarageUI/Visual/SoftnessSlider").component<engine::UiSlider>();
    // The slider does not show softness directly: a softness of 0.97 stands at 0.88. The last
    // digit of the expected value is float rounding from the mapping.
    EXPECT_FLOAT_EQ(softness->value(), 0.8800001f);
    Click(s, "GarageUI/Visual/MetalSelector/Preset0");
    EXPECT_EQ(Text(s, "GarageUI/Visual/SoftnessSlider/Percentage"), "88 %");
    EXPECT_EQ(Text(s, "GarageUI/Visual/CostLabel"), "60");
    const Material& hood = *TheManager::hoodMat;
    EXPECT_EQ(hood.color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    // The gloss value is softness scaled by 0.92: 0.92 x 0.97 = 0.8924. The reflection gloss on
    // the next line takes the softness unscaled.
    EXPECT_FLOAT_EQ(hood.getFloat("_Glossiness"), 0.8924f);
    EXPECT_FLOAT_EQ(hood.getFloat("_ReflectionGlossiness"), 0.97f);
    EXPECT_FLOAT_EQ(hood.getFloat("_Metallic"), 0.8f);

    // One short of the price: the install button must not even open the confirmation.
    s.prefs().setInt("Cash", 59);
    Click(s, "GarageUI/Visual/InstallButton");
    EXPECT_FALSE(Shown(s, "GarageUI/Confirmation"));
    // Cash equal to the price is enough, so the check has to refuse only amounts below it.
    s.prefs().setInt("Cash", 60);
    Click(s, "GarageUI/Visual/InstallButton");
    EXPECT_TRUE(Shown(s, "GarageUI/Confirmation"));
    EXPECT_EQ(g.buyPriceLabel->text, "60");
    // The bank label shows the cash before the purchase. It matches the price label only because
    // both are 60 here.
    EXPECT_EQ(g.buyBankLabel->text, "60");
    g.BuyCustomizationYes();
    EXPECT_FALSE(Shown(s, "GarageUI/Confirmation"));
    EXPECT_EQ(s.prefs().getInt("Cash"), 0);
    // The same text that the install table further down uses for (0.5, 0.5, 0.5, 1), which is the
    // grey the preset put on the hood above. The key is the car's id followed by the part's
    // suffix.
    EXPECT_EQ(s.prefs().getString("020CurrentHoodColor"), "AAAAAD8AAAA/AAAAPwAAgD8=");
    // The saved value is the softness itself, 0.97, and not the slider position 0.88. Saving the
    // position would shift the finish each time the menu was opened again.
    EXPECT_FLOAT_EQ(s.prefs().getFloat("020CurrentHoodSoftness"), 0.97f);
    EXPECT_FLOAT_EQ(s.prefs().getFloat("020CurrentHoodMetallic"), 0.8f);
    // The install's own back step.
    EXPECT_EQ(g.currentCustomizationMenu, "MetalMain");

    // The install has already gone back from the hood to the plating list, so one more step
    // reaches the visual row, where the paint button is.
    Click(s, "GarageUI/BackButton");
    Click(s, "GarageUI/Visual/VisualButtons/PaintButton");
    Click(s, "GarageUI/Visual/PaintButtons/Hood");
    // Paint and plating of the hood share one softness key, so the paint menu opens at the value
    // the plating has just saved.
    EXPECT_EQ(Text(s, "GarageUI/Visual/SoftnessSlider/Percentage"), "88 %");
}

// One painting type of the setter, with the materials and the shader property its preview has to
// write.
struct ColorCase {
    const char* type;
    // The materials that take the working colour (or, for plating, colorToSet).
    std::vector<MaterialStatic> painted;
    // When false, the test requires "_Metallic" to keep the 0 it was reset to, although the setter
    // holds 0.3.
    bool finish;   // "_Glossiness", "_ReflectionGlossiness" and "_Metallic" set as well
    bool plating;  // the colour is colorToSet, not the working colour
    // Vinyls are tinted through "_OverlayColor", which leaves the body paint in "_Color" alone.
    // The other types write "_Color".
    const char* property;
};

// Calls ApplyColor directly, with the setter's fields filled in by hand, so that the result
// depends on the painting type and not on what a menu has prepared.
TEST(TuningColorSetter, ApplyColorPaintsTheTargetsOfEachPaintingType) {
    const Color working{0, 0.5f, 1, 1};  // hue 7/12: round-trips within 1e-6
    // Differs from the working colour in each of red, green and blue, so a type that takes the
    // wrong source cannot pass.
    const Color plating{0.25f, 0.25f, 0.25f, 1};
    // Shared by full-body paint and full-body plating. The vinyl row lists the same materials
    // without the spoiler.
    const std::vector<MaterialStatic> body = {&TheManager::carMainMaterial, &TheManager::hoodMat,
                                              &TheManager::roofMat, &TheManager::spoilerMat};
    const ColorCase cases[] = {
        {"fullBody", body, true, false, "_Color"},
        {"singlePart", {&TheManager::caliperMat}, true, false, "_Color"},
        {"windows",
         {&TheManager::windowMat, &TheManager::sideBackWindowMat},
         false,
         false,
         "_Color"},
        {"vinyl",
         {&TheManager::carMainMaterial, &TheManager::hoodMat, &TheManager::roofMat},
         false,
         false,
         "_OverlayColor"},
        {"metallicFull", body, true, true, "_Color"},
        {"metallicSingle", {&TheManager::caliperMat}, true, true, "_Color"},
        {"carLed", {&TheManager::caliperMat}, false, false, "_Color"},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.type);
        GarageScene s;
        OpenOn(s, "010", 0);
        s.garage().OpenVisual();
        // No menu is opened here, so the setter is switched on by hand. Messages by name do not
        // reach an inactive object, as the missing-receiver test below shows with the strip.
        s.Find("GarageUI/Visual/ColorSetter").SetActive(true);
        TuningColorSetter& setter = Setter(s);
        // A start colour unlike both sources, so that a listed material can only pass if the
        // preview really wrote to it.
        const Color untouched{0.1f, 0.2f, 0.3f, 1};
        for (const MaterialStatic m :
             {&TheManager::carMainMaterial, &TheManager::hoodMat, &TheManager::roofMat,
              &TheManager::spoilerMat, &TheManager::caliperMat, &TheManager::windowMat,
              &TheManager::sideBackWindowMat}) {
            (*m)->setColor(untouched);
            (*m)->setColor("_OverlayColor", untouched);
            (*m)->setFloat("_Metallic", 0.0f);
        }
        setter.paintingType = c.type;
        // The caliper is the target for each type. The single-part, single-plating and LED rows
        // must follow it, while the others paint their own fixed sets.
        setter.materialToSet = TheManager::caliperMat;
        setter.colorToSet = plating;
        // The setter works in hue, saturation and brightness, so the colour is converted here and
        // back again in ApplyColor. That is why it is compared within 1e-6 and not exactly.
        setter.color = working.toHsb();
        setter.transparency = 0.4f;
        setter.softness = 0.9f;
        setter.metallic = 0.3f;
        setter.ApplyColor();
        Color expected = c.plating ? plating : working;
        // Only glass and vinyls take their alpha from the transparency of 0.4. The other types
        // keep alpha 1 although the same transparency is set.
        if (std::string(c.type) == "windows" || std::string(c.type) == "vinyl") {
            expected.a = 0.4f;
        }
        for (const MaterialStatic m : c.painted) {
            const Color got = (*m)->getColor(c.property);
            EXPECT_NEAR(got.r, expected.r, 1e-6f);
            EXPECT_NEAR(got.g, expected.g, 1e-6f);
            EXPECT_NEAR(got.b, expected.b, 1e-6f);
            EXPECT_NEAR(got.a, expected.a, 1e-6f);
            if (c.finish) {
                // 0.92 x 0.9 = 0.828, the same scaling as in the plating test above.
                EXPECT_FLOAT_EQ((*m)->getFloat("_Glossiness"), 0.92f * 0.9f);
                EXPECT_FLOAT_EQ((*m)->getFloat("_ReflectionGlossiness"), 0.9f);
                EXPECT_FLOAT_EQ((*m)->getFloat("_Metallic"), 0.3f);
            } else {
                EXPECT_FLOAT_EQ((*m)->getFloat("_Metallic"), 0.0f);
            }
        }
        // The colour is announced to the receiver beside the picker.
        const Color announced =
            s.Find("GarageUI/Visual/ColorSetter/Receiver").component<ExampleColorReceiver>()->color;
        // The working colour has blue 1 and the plating colour 0.25, so this also shows that
        // plating types announce the working colour, not the one they paint.
        EXPECT_NEAR(announced.b, 1.0f, 1e-6f);
    }
}

TEST(TuningColorSetter, TheNewScreensPreviewPaintsOnlyTheBodyButStillAnnounces) {
    GarageScene s;
    OpenOn(s, "010", 0);
    s.garage().OpenVisual();
    s.Find("GarageUI/Visual/ColorSetter").SetActive(true);
    TuningColorSetter& setter = Setter(s);
    // Both materials and the receiver start black, so red afterwards can only come from the call
    // under test.
    TheManager::carMainMaterial->setColor(Color::black());
    TheManager::caliperMat->setColor(Color::black());
    auto& receiver =
        *s.Find("GarageUI/Visual/ColorSetter/Receiver").component<ExampleColorReceiver>();
    receiver.color = Color::black();
    // The type and target name the caliper on purpose: this preview has to ignore both and paint
    // the body material.
    setter.paintingType = "singlePart";
    setter.materialToSet = TheManager::caliperMat;
    setter.color = Color::red().toHsb();
    setter.ApplyColor_NewCustomization();
    EXPECT_EQ(TheManager::carMainMaterial->color(), Color::red());
    EXPECT_EQ(TheManager::caliperMat->color(), Color::black());
    EXPECT_EQ(receiver.color, Color::red());
}

// The hue strip and the square report the knob's place normalised so that the min corner
// reads 1 and the far side 0, through the messages by method name.
TEST(ColorPicker, DraggingToTheCornersSetsHueSaturationAndBrightness) {
    GarageScene s;
    OpenOn(s, "010", 0);
    Click(s, "GarageUI/FirstMenu/CustomizeButton");
    // The LED menu is one of those that show the colour setter, with its hue strip and square
    // active.
    Click(s, "GarageUI/Visual/VisualButtons/LedsButton");
    TuningColorSetter& setter = Setter(s);
    engine::ToolkitInput& input = engine::mediaOf(s.engine()).toolkitInput();
    // Acts out one drag by hand: press, put the pointer's world hit on a corner, let frames pass,
    // then release. The hit is set after the press, and the frames are needed because the picker
    // reads it while it updates.
    const auto drag = [&](const char* path, bool minCorner) {
        engine::GameObject& area = s.Find(path);
        const engine::Bounds b = area.component<engine::UiWidgetCollider>()->bounds();
        auto& picker = *area.component<ColorPickerButton>();
        picker.OnPress(true);
        // The min point lies one unit outside the area. It must still read 1, so a drag past the
        // edge counts as the edge; the far point lies exactly on the corner.
        input.lastWorldHit = minCorner ? b.min() - engine::Vector3{1, 1, 0} : b.max();
        s.frames(2);  // the knob follows the point one frame later
        picker.OnPress(false);
        s.frames(1);
    };
    drag("GarageUI/Visual/ColorSetter/HueStrip", true);
    EXPECT_NEAR(setter.color.h, 1.0f, 1e-5f);
    drag("GarageUI/Visual/ColorSetter/HueStrip", false);
    EXPECT_NEAR(setter.color.h, 0.0f, 1e-5f);
    drag("GarageUI/Visual/ColorSetter/Square", true);
    EXPECT_NEAR(setter.color.s, 1.0f, 1e-5f);
    EXPECT_NEAR(setter.color.b, 1.0f, 1e-5f);
    EXPECT_TRUE(Shown(s, "GarageUI/Visual/InstallButton"));
    EXPECT_TRUE(Shown(s, "GarageUI/Visual/CostLabel"));
    // The hue retints the square's background with the pure hue.
    setter.colorToSet = Color{0, 0, 1, 1};
    setter.SetThumpPositions();
    const auto square =
        s.Find("GarageUI/Visual/ColorSetter/Square").component<ColorSaturationBrightnessPicker>();
    // The background has full saturation and brightness whatever the colour is, because the square
    // itself stands for those two values.
    EXPECT_EQ(square->backgroundMaterial->color(), Color::fromHsb(2.0f / 3.0f, 1, 1, 1));
    EXPECT_EQ(s.Errors(), 0u);
}

// The picker parts find each other by method name under a shared parent. Each required message
// without a receiver adds one error, so the count goes to 1, 2 and 3 and then stays there.
TEST(ColorPicker, AMissingRequiredReceiverIsLoggedAndAnOptionalOneIsNot) {
    GarageScene s;
    OpenOn(s, "010", 0);
    engine::Engine& e = s.engine();
    // A parent of its own, outside the garage's screens, so that the only possible receivers are
    // the ones added here.
    engine::GameObject& parent = e.createObject("LonePicker");
    engine::GameObject& strip = e.createObject("Strip");
    strip.transform().setParent(&parent.transform(), false);
    ColorHuePicker& hue = strip.AddComponent<ColorHuePicker>();
    // Counted from here, so errors logged while the scene opened would not disturb the steps
    // below.
    const std::size_t before = s.Errors();
    hue.MyOnDrag(engine::Vector3{0.5f, 0, 0});  // "SetHue": nobody under the parent
    EXPECT_EQ(s.Errors(), before + 1);
    hue.SetColor(engine::HsbColor{0.5f, 1, 1, 1});  // "SetDragPoint": no Draggable
    EXPECT_EQ(s.Errors(), before + 2);
    engine::GameObject& setterObject = e.createObject("Setter");
    // A sibling of the strip, since the messages travel through the common parent. From here on
    // the strip has a setter beside it.
    setterObject.transform().setParent(&parent.transform(), false);
    TuningColorSetter& setter = setterObject.AddComponent<TuningColorSetter>();
    setter.SetThumpPositions();  // "SetColor" reaches the strip, which has no Draggable
    EXPECT_EQ(s.Errors(), before + 3);
    // An inactive strip no longer receives "SetColor", so the step that fails for want of a
    // Draggable is not reached.
    strip.SetActive(false);
    setter.SetThumpPositions();  // no receiver left: "SetColor" needs none
    setter.ApplyColor();         // nor does "OnColorChange"
    EXPECT_EQ(s.Errors(), before + 3);
}

// First checks the mappings alone, then the label and the setter behind a real slider.
TEST(TuningSliders, MappingsAndPercentages) {
    // This point and the next pair, 0.88 for 0.97, both fit softness = 0.75 + slider / 4: 0.75 +
    // 0.22 = 0.97. A menu converts one way to place the slider and the other way when it moves, so
    // the two must undo each other.
    EXPECT_FLOAT_EQ(SoftnessOfSlider(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(SoftnessOfSlider(SliderOfSoftness(0.97f)), 0.97f);
    EXPECT_FLOAT_EQ(SliderOfSoftness(0.97f), 0.8800001f);
    EXPECT_FLOAT_EQ(TransparencyOfSlider(SliderOfTransparency(0.5f)), 0.5f);
    // The tint slider is alpha x 1.1, so half-transparent glass stands at 0.55.
    EXPECT_FLOAT_EQ(SliderOfTransparency(0.5f), 0.55f);

    GarageScene s;
    OpenOn(s, "010", 0);
    Click(s, "GarageUI/FirstMenu/CustomizeButton");
    Click(s, "GarageUI/Visual/VisualButtons/PaintButton");
    Click(s, "GarageUI/Visual/PaintButtons/FullBody");
    auto& slider = *s.Find("GarageUI/Visual/SoftnessSlider").component<engine::UiSlider>();
    // Halves go to the even number: 62.5 becomes 62, but 37.5 becomes 38, and 0.5 becomes 0.
    // Ordinary rounding up would give 63 and 1.
    const std::pair<float, const char*> labels[] = {
        {0.625f, "62 %"}, {0.375f, "38 %"}, {1.0f, "100 %"}, {0.0f, "0 %"}, {0.005f, "0 %"}};
    for (const auto& [value, text] : labels) {
        slider.setValue(value);
        EXPECT_EQ(Text(s, "GarageUI/Visual/SoftnessSlider/Percentage"), text) << value;
    }
    slider.setValue(1.0f);
    // Moving the slider also updates the setter, through the same mapping as above, so the preview
    // and the install use what the label shows.
    EXPECT_FLOAT_EQ(Setter(s).softness, 1.0f);
}

// Nothing else shows the install button on the tint and stance screens.
TEST(TuningSliders, TouchingASliderOffersTheInstall) {
    // The second part is the slider's full path, as the stance sliders sit one level deeper than
    // the tint slider.
    const std::pair<const char*, const char*> cases[] = {
        {"WindowTintButton", "GarageUI/Visual/TintSlider"},
        {"StanceButton", "GarageUI/Visual/Stance/CamberSlider"},
        {"StanceButton", "GarageUI/Visual/Stance/HeightSlider"},
    };
    for (const auto& [menu, slider] : cases) {
        SCOPED_TRACE(slider);
        GarageScene s;
        OpenOn(s, "010", 0);
        Click(s, "GarageUI/FirstMenu/CustomizeButton");
        Click(s, std::string("GarageUI/Visual/VisualButtons/") + menu);
        // The button must be hidden before the touch, or the check after it would prove nothing.
        EXPECT_FALSE(Shown(s, "GarageUI/Visual/InstallButton"));
        // Only the press is sent and the value does not move: a touch alone is enough to offer the
        // install.
        s.Find(slider).SendMessage("OnPress", true);
        EXPECT_TRUE(Shown(s, "GarageUI/Visual/InstallButton"));
        EXPECT_TRUE(Shown(s, "GarageUI/Visual/CostLabel"));
    }
}

// Tint: the slider shows alpha x 1.1, and an install straight away keeps the saved alpha even
// when the picker last held an opaque colour from another menu.
TEST(WindowTint, OpensFromTheSavedAlphaAndAnImmediateInstallKeepsIt) {
    GarageScene s;
    OpenOn(s, "010", 1000);
    MainGarageManager& g = s.garage();
    // Written before the menu is opened, because the menu places its slider from this key.
    SetPref(s.prefs(), PrefKeys::CurrentWindowColor, Color{0, 0, 0, 0.5f}, "010");
    // The leftover colour has alpha 1. If the install took its alpha from here, it would save
    // opaque glass instead of 0.5.
    Setter(s).colorToSet = Color{0.2f, 0.4f, 0.6f, 1};
    Click(s, "GarageUI/FirstMenu/CustomizeButton");
    Click(s, "GarageUI/Visual/VisualButtons/WindowTintButton");
    EXPECT_FLOAT_EQ(s.Find("GarageUI/Visual/TintSlider").component<engine::UiSlider>()->value(),
                    0.55f);
    EXPECT_FLOAT_EQ(Setter(s).transparency, 0.5f);
    EXPECT_EQ(Text(s, "GarageUI/Visual/TintSlider/Percentage"), "55 %");
    // Tint costs 200 on this car, against 600 on the level 3 car in the menu table.
    EXPECT_EQ(g.currentCustomizationPrice, 200);
    g.ConfirmationAskCustomization();
    g.ConfirmYes();
    // Read back through the typed accessor, so the alpha is compared as a number and not as
    // encoded text.
    const Color saved = GetPref(s.prefs(), s.engine().log(), PrefKeys::CurrentWindowColor, "010");
    EXPECT_FLOAT_EQ(saved.a, 0.5f);
    EXPECT_EQ(s.prefs().getInt("Cash"), 800);
    EXPECT_EQ(g.currentCustomizationMenu, "Main");

    // Without a saved colour the menu has to fall back to alpha 0, and not keep the 0.5 from the
    // first visit. The install has already returned to the visual row, so the button can be
    // clicked at once.
    s.prefs().deleteKey("010CurrentWindowColor");
    Click(s, "GarageUI/Visual/VisualButtons/WindowTintButton");
    EXPECT_FLOAT_EQ(Setter(s).transparency, 0.0f);
}

// One customisation name and the keys its install has to write. Some rows list only a sample of
// their keys.
struct InstallCase {
    const char* name;
    // The suffix has no car id; the loop puts "010" in front. The type held in the variant decides
    // which getter reads the value back, so an integer key must be given as an int.
    std::vector<std::pair<const char*, std::variant<std::string, float, int>>> keys;
};

// Every install row writes its keys for the current car, charges the price and steps back.
TEST(ApplyChanges, EachRowWritesItsKeys) {
    const std::string red = "AAAAgD8AAAAAAAAAAAAAgD8=";   // (1, 0, 0, 1)
    const std::string grey = "AAAAAD8AAAA/AAAAPwAAgD8=";  // (0.5, 0.5, 0.5, 1)
    const std::string tint = "AAAAgD8AAAAAAAAAAAAAAD8=";  // (1, 0, 0, 0.5)
    const InstallCase cases[] = {
        {"FULL BODY PAINT",
         {{"CurrentBodyColor", red},
          {"CurrentHoodColor", red},
          {"CurrentRoofColor", red},
          {"CurrentSpoilerColor", red},
          {"CurrentBodySoftness", 0.8f},
          {"CurrentHoodSoftness", 0.8f},
          {"CurrentRoofSoftness", 0.8f},
          {"CurrentSpoilerSoftness", 0.8f},
          {"CurrentBodyMetallic", 0.2f},
          {"CurrentHoodMetallic", 0.2f},
          {"CurrentRoofMetallic", 0.2f},
          {"CurrentSpoilerMetallic", 0.2f}}},
        {"FULL BODY METAL",
         {{"CurrentBodyColor", grey},
          {"CurrentSpoilerColor", grey},
          {"CurrentRoofSoftness", 0.8f},
          {"CurrentHoodMetallic", 0.2f}}},
        {"RIMS PAINT",
         {{"CurrentRimColor", red}, {"CurrentRimSoftness", 0.8f}, {"CurrentRimMetallic", 0.2f}}},
        {"CALIPER PAINT", {{"CurrentCaliperColor", red}, {"CurrentCaliperSoftness", 0.8f}}},
        {"HOOD PAINT", {{"CurrentHoodColor", red}, {"CurrentHoodMetallic", 0.2f}}},
        {"ROOF PAINT", {{"CurrentRoofColor", red}, {"CurrentRoofSoftness", 0.8f}}},
        {"SPOILER PAINT", {{"CurrentSpoilerColor", red}, {"CurrentSpoilerMetallic", 0.2f}}},
        {"RIMS METAL", {{"CurrentRimColor", grey}, {"CurrentRimMetallic", 0.2f}}},
        {"CALIPER METAL", {{"CurrentCaliperColor", grey}}},
        {"HOOD METAL", {{"CurrentHoodColor", grey}, {"CurrentHoodSoftness", 0.8f}}},
        {"ROOF METAL", {{"CurrentRoofColor", grey}}},
        {"SPOILER METAL", {{"CurrentSpoilerColor", grey}}},
        {"WINDOW TINT", {{"CurrentWindowColor", tint}}},
        {"LEDS", {{"CurrentCarLedColor", red}, {"CarLedEnabled", 1}}},
        {"PLAIN VINYLS",
         {{"CurrentVinylType", std::string("Plain")},
          {"CurrentVinylName", std::string("002")},
          {"CurrentVinylColor", tint}}},
        {"COLORFUL VINYLS", {{"CurrentVinylType", std::string("Colorful")}}},
        {"CAMOUFLAGE VINYLS", {{"CurrentVinylType", std::string("Camouflage")}}},
        {"RIMS", {{"CurrentRimID", std::string("030")}, {"CurrentTireSizeID", std::string("020")}}},
        {"TUNING STANCE", {{"CurrentCamberValue", 7.5f}, {"CurrentSuspensionHeightValue", 0.1f}}},
    };
    for (const InstallCase& c : cases) {
        SCOPED_TRACE(c.name);
        GarageScene s;
        OpenOn(s, "010", 1000);
        MainGarageManager& g = s.garage();
        TuningColorSetter& setter = Setter(s);
        // Sets currentMenu to "Visual", which the install needs: the next test shows that nothing
        // is saved from "Parts". The name, the price and the inner menu are then set by hand in
        // place of clicks.
        g.OpenVisual();
        g.currentCustomizationMenu = "Main";
        g.currentCustomizationName = c.name;
        g.currentCustomizationPrice = 300;
        // Paint and plating have different sources here, red and grey, so each saved colour tells
        // which one the row used.
        setter.color = Color::red().toHsb();
        setter.colorToSet = Color{0.5f, 0.5f, 0.5f, 1};
        setter.softness = 0.8f;
        setter.metallic = 0.2f;
        setter.transparency = 0.5f;
        // Vinyl rows take their name from the textures and the rim row from the objects, both by
        // the same index. Index 2 gives vinyl "002" and rim "030".
        g.currentShowingTextures = s.engine().resources().loadAll<engine::Texture>("Vinyls/Plain");
        g.currentShowingArray = s.engine().resources().loadAllObjects("Wheels/Rims");
        g.currentArrayNumber = 2;
        g.selectedTireSizeID = "020";
        // Slider positions are converted before they are saved: the stance row expects a camber of
        // 7.5 from 0.5 here and a height of 0.1 from 0.4 on the next line.
        g.tuningStanceSetter->camberSlider->setValue(0.5f);
        g.tuningStanceSetter->heightSlider->setValue(0.4f);
        // The vinyl install saves the working colour, whose alpha is still 1 at this point. The
        // preview has to run first to bring it to 0.5; the window row gets that alpha without a
        // preview.
        if (std::string(c.name).find("VINYLS") != std::string::npos) {
            setter.paintingType = "vinyl";
            setter.ApplyColor();  // the vinyl preview forces the tint alpha
        }
        g.ApplyChanges();
        // Each row is charged the 300 set above and not its menu's real price: 1000 - 300 = 700.
        EXPECT_EQ(s.prefs().getInt("Cash"), 700);
        for (const auto& [suffix, value] : c.keys) {
            const std::string key = std::string("010") + suffix;
            // Asserted before reading, so a key that was never written is reported by name and not
            // as a wrong value.
            ASSERT_TRUE(s.prefs().hasKey(key)) << key;
            if (const auto* text = std::get_if<std::string>(&value)) {
                EXPECT_EQ(s.prefs().getString(key), *text) << key;
            } else if (const auto* f = std::get_if<float>(&value)) {
                EXPECT_NEAR(s.prefs().getFloat(key), *f, 1e-6f) << key;
            } else {
                EXPECT_EQ(s.prefs().getInt(key), std::get<int>(value)) << key;
            }
        }
        // The install ends with one back step: from "Main" to the garage.
        EXPECT_EQ(g.currentMenu, "Garage");
    }
}

// An install that would save nothing charges nothing: an unknown name, or an install through
// the confirmation while the "Parts" menu is open. The back step still runs.
TEST(ApplyChanges, NothingSavedMeansNothingCharged) {
    // The open menu and the name to install, the two things that decide whether a row is saved.
    struct Case {
        const char* menu;
        const char* name;
    };
    // The first case has the right menu but an unknown name. The other two have names that do save
    // on the visual screen, so there the menu is what stops them.
    for (const Case c : {Case{"Visual", "WINDOW STICKERS"}, Case{"Parts", "RIMS"},
                         Case{"Parts", "FULL BODY PAINT"}}) {
        SCOPED_TRACE(std::string(c.menu) + " " + c.name);
        GarageScene s;
        OpenOn(s, "010", 1000);
        MainGarageManager& g = s.garage();
        g.currentMenu = c.menu;
        g.currentCustomizationMenu = "Main";
        g.currentCustomizationName = c.name;
        g.currentCustomizationPrice = 300;
        // Remembered because the last case names the full-body paint, which would overwrite this
        // key if the menu were not checked.
        const std::string bodyBefore = s.prefs().getString("010CurrentBodyColor");
        g.ConfirmYes();
        EXPECT_EQ(s.prefs().getInt("Cash"), 1000);
        EXPECT_EQ(s.prefs().getString("010CurrentBodyColor"), bodyBefore);
        // The log is how a maintainer notices such an install, as the player only sees the screen
        // step back.
        EXPECT_TRUE(s.engine().log().containsSubstring(engine::LogLevel::Warning, "saves nothing"));
    }
}

// This save takes the name as an argument and ignores the price. It shares the saved keys with the
// older install, but not the charge or the back step.
TEST(ApplyChanges, TheNewScreensSaveIsFreeAndStaysInTheMenu) {
    GarageScene s;
    OpenOn(s, "010", 1000);
    MainGarageManager& g = s.garage();
    g.OpenVisual();
    Setter(s).color = Color::red().toHsb();
    g.ApplyChanges_NewCustomization("FULL BODY PAINT");
    // The roof key stands for the whole row: a full-body save also reaches parts other than the
    // body.
    EXPECT_EQ(s.prefs().getString("010CurrentRoofColor"), "AAAAgD8AAAAAAAAAAAAAgD8=");
    g.currentShowingArray = s.engine().resources().loadAllObjects("Wheels/Rims");
    // Index 3 gives rim "040", where index 2 gave "030" in the table above.
    g.currentArrayNumber = 3;
    g.selectedTireSizeID = "060";
    g.ApplyChanges_NewCustomization("RIMS");
    EXPECT_EQ(s.prefs().getString("010CurrentRimID"), "040");
    // The statics follow the save at once, so the car on show and the stored choice agree without
    // loading the car again.
    EXPECT_EQ(TheManager::currentRimID, "040");
    EXPECT_EQ(TheManager::currentTireSizeID, "060");
    EXPECT_FALSE(g.CurrentRimPartProprty);
    g.ApplyChanges_NewCustomization("LEDS");
    // The older install does write this key for LEDS, setting it to 1. Through this path the name
    // must leave it unset.
    EXPECT_FALSE(s.prefs().hasKey("010CarLedEnabled"));
    EXPECT_EQ(s.prefs().getInt("Cash"), 1000);
    EXPECT_EQ(g.currentMenu, "Visual");
}

}  // namespace
