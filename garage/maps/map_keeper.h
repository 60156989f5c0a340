#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class UiLabel;
class UiTexture;
}  // namespace engine

class MainGarageManager;

// A map's data: on each map template ("MapObjects/<id>") the designer's title, price and driving
// scene; on each card of the map menu the same values copied over, with the card's widgets.
class MapKeeper : public engine::Component {
  public:
    using Object = engine::Handle<engine::GameObject>;
    using Label = engine::Handle<engine::UiLabel>;

    // On a card, the name of the map template it was made from.
    std::string mapID;
    std::string mapTitle;
    int mapPrice = 0;
    std::string mapSceneName;
    engine::Handle<engine::UiTexture> mapTexture;
    Object lockedParent;
    Object unlockedParent;
    Label titleLabel;
    Label bestScoreLabel;
    // Kept for the designers; nothing writes it.
    Label carBestLabel;
    Label totalDriftLabel;
    Label totalDriftKMLabel;
    Label costLabel;
    bool unlocked = false;
};

// A card's unlock button: only the centred card reacts.
class MapButton : public engine::Component {
  public:
    // Set when the cards are built.
    engine::Handle<MainGarageManager> mgm;

    void OnClick();
};

void RegisterMapComponents(engine::ComponentRegistry& registry);
