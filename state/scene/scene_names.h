#pragma once

#include <string_view>

// Scene names the game moves between.
namespace SceneNames {
inline constexpr std::string_view Loader = "Loader";
inline constexpr std::string_view MainMenuGarage = "MainMenuGarage";
inline constexpr std::string_view GamePlayScene = "GamePlayScene";
inline constexpr int kFirstSceneIndex = 0;
inline constexpr int kGarageSceneIndex = 1;
}  // namespace SceneNames
