#pragma once

#include <array>
#include <string_view>

struct ColorPref;
struct FloatPref;

// The seventeen part menus of the older customisation screen: paint, plating, LEDs, tint and
// the vinyl categories. One row per menu; the garage opens and installs them from this table.
enum class PartTarget { FullBody, Rim, Caliper, Hood, Roof, Spoiler, Led, Windows, Vinyl };
enum class PartMenuKind { Paint, Metal, Leds, WindowTint, Vinyls };

struct PartCamera {
    float rotationY, positionZ, positionY, positionX, rotationX;
};

struct PartMenuRow {
    std::string_view name;
    std::string_view paintingType;
    PartTarget target;
    PartCamera camera;
    // Paint: times the car level; plating: times the preset's multiplier, then the car level.
    int priceBase;
    std::string_view installText;
    std::string_view menuState;
    PartMenuKind kind;
    // The saved colour, softness and metallic of the part (null where the menu has none).
    const ColorPref* colorKey;
    const FloatPref* softnessKey;
    const FloatPref* metallicKey;
    // Vinyls: the saved type and the resource folder of its textures.
    std::string_view vinylType;
};

inline constexpr std::size_t kPartMenuCount = 17;
const std::array<PartMenuRow, kPartMenuCount>& PartMenus();
// The row of a customisation name, or null.
const PartMenuRow* FindPartMenu(std::string_view customizationName);
