/*
 * Holds the fixed table of part menus and finds a row by its name. Rows are filled by position, so
 * the order of the fields in PartMenuRow and PartCamera matters: the camera's five floats would
 * swap meaning without a compile error. The paint and metal rows of a part point to the same
 * colour, softness and metallic keys, so both menus work on one saved finish. LED, tint and vinyl
 * rows have null softness and metallic keys, which must be tested before use.
 */
#include "garage/customisation/part_menus.h"

#include "state/prefs/pref_keys.h"

namespace {

namespace K = PrefKeys;
using T = PartTarget;
using Kind = PartMenuKind;

// clang-format off
// Name, painting type, target, camera (rotation y, position z, y, x, rotation x), price base,
// install text, menu state; kind, saved colour, softness and metallic keys, vinyl type.
constexpr std::array<PartMenuRow, kPartMenuCount> kRows = {{
    {"FULL BODY PAINT", "fullBody", T::FullBody, {-140, -4, 0.2f, 1, 5}, 1000, "PAINT", "Paint",
     Kind::Paint, &K::CurrentBodyColor, &K::CurrentBodySoftness, &K::CurrentBodyMetallic, {}},
    {"RIMS PAINT", "singlePart", T::Rim, {-120, -4, 0.2f, 1, 5}, 1000, "PAINT", "Paint",
     Kind::Paint, &K::CurrentRimColor, &K::CurrentRimSoftness, &K::CurrentRimMetallic, {}},
    {"CALIPER PAINT", "singlePart", T::Caliper, {-100, -4.5f, 0.2f, 0.8f, 5}, 50, "PAINT", "Paint",
     Kind::Paint, &K::CurrentCaliperColor, &K::CurrentCaliperSoftness, &K::CurrentCaliperMetallic, {}},
    {"HOOD PAINT", "singlePart", T::Hood, {-155, -4, 0.45f, 0.6f, 5}, 100, "PAINT", "Paint",
     Kind::Paint, &K::CurrentHoodColor, &K::CurrentHoodSoftness, &K::CurrentHoodMetallic, {}},
    {"ROOF PAINT", "singlePart", T::Roof, {-140, -2.5f, 1, 0, 5}, 100, "PAINT", "Paint",
     Kind::Paint, &K::CurrentRoofColor, &K::CurrentRoofSoftness, &K::CurrentRoofMetallic, {}},
    {"SPOILER PAINT", "singlePart", T::Spoiler, {-20, -4.5f, 0.5f, 0, 5}, 100, "PAINT", "Paint",
     Kind::Paint, &K::CurrentSpoilerColor, &K::CurrentSpoilerSoftness, &K::CurrentSpoilerMetallic, {}},
    {"FULL BODY METAL", "metallicFull", T::FullBody, {-140, -4, 0.2f, 0.7f, 5}, 50, "PLATE", "Metal",
     Kind::Metal, &K::CurrentBodyColor, &K::CurrentBodySoftness, &K::CurrentBodyMetallic, {}},
    {"RIMS METAL", "metallicSingle", T::Rim, {-120, -4, 0.2f, 0.6f, 5}, 15, "PLATE", "Metal",
     Kind::Metal, &K::CurrentRimColor, &K::CurrentRimSoftness, &K::CurrentRimMetallic, {}},
    {"HOOD METAL", "metallicSingle", T::Hood, {-155, -3.7f, 0.45f, 0.6f, 5}, 10, "PLATE", "Metal",
     Kind::Metal, &K::CurrentHoodColor, &K::CurrentHoodSoftness, &K::CurrentHoodMetallic, {}},
    {"ROOF METAL", "metallicSingle", T::Roof, {-140, -3, 0.9f, 0, 5}, 10, "PLATE", "Metal",
     Kind::Metal, &K::CurrentRoofColor, &K::CurrentRoofSoftness, &K::CurrentRoofMetallic, {}},
    {"SPOILER METAL", "metallicSingle", T::Spoiler, {-20, -4, 0.5f, 0, 5}, 7, "PLATE", "Metal",
     Kind::Metal, &K::CurrentSpoilerColor, &K::CurrentSpoilerSoftness, &K::CurrentSpoilerMetallic, {}},
    {"CALIPER METAL", "metallicSingle", T::Caliper, {-100, -4, 0.2f, 0.7f, 5}, 4, "PLATE", "Metal",
     Kind::Metal, &K::CurrentCaliperColor, &K::CurrentCaliperSoftness, &K::CurrentCaliperMetallic, {}},
    {"LEDS", "carLed", T::Led, {-130, -4, 0.2f, 1.1f, 5}, 500, "INSTALL", "Leds",
     Kind::Leds, &K::CurrentCarLedColor, nullptr, nullptr, {}},
    {"WINDOW TINT", "windows", T::Windows, {-130, -4, 0.5f, 0.6f, 9}, 200, "APPLY", "WindowTint",
     Kind::WindowTint, &K::CurrentWindowColor, nullptr, nullptr, {}},
    {"PLAIN VINYLS", "vinyl", T::Vinyl, {-130, -5, 0.2f, 1.1f, 9}, 600, "PAINT", "Vinyls",
     Kind::Vinyls, &K::CurrentVinylColor, nullptr, nullptr, "Plain"},
    {"COLORFUL VINYLS", "vinyl", T::Vinyl, {-130, -5, 0.2f, 1.1f, 9}, 700, "PAINT", "Vinyls",
     Kind::Vinyls, &K::CurrentVinylColor, nullptr, nullptr, "Colorful"},
    {"CAMOUFLAGE VINYLS", "vinyl", T::Vinyl, {-130, -5, 0.2f, 1.1f, 9}, 700, "PAINT", "Vinyls",
     Kind::Vinyls, &K::CurrentVinylColor, nullptr, nullptr, "Camouflage"},
}};
// clang-format on

}  // namespace

// Returns the table itself, not a copy. It is constant and lasts for the whole program, so row
// pointers and references can be kept.
const std::array<PartMenuRow, kPartMenuCount>& PartMenus() {
    return kRows;
}

// Walks the rows in order, which is enough for so small a table. "HOOD PAINT" reaches the fourth
// row, with price base 100 and camera rotation y -155.
const PartMenuRow* FindPartMenu(std::string_view customizationName) {
    for (const PartMenuRow& row : kRows) {
        // The match is exact, case and spaces included: "Hood Paint" finds nothing. A name changed
        // in the table must change wherever it is looked up.
        if (row.name == customizationName) {
            return &row;
        }
    }
    // Reached for an unknown name and for an empty one, as no row has an empty name; callers must
    // test for null before reading the row.
    return nullptr;
}
