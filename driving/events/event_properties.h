#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

// The data of an event starter or a speed camera, all editor-set.
class EventProperties : public engine::Component {
  public:
    std::string eventType;  // "TimeTrial", "Parkour", "StreetShow", "DriftExtreme", "SpeedCamera"
    std::string eventNo;    // names the course and starter resources
    std::string eventName;
    int cashReward = 0;
    int cupReward = 0;
    float time = 0.0f;
    int requiredPointsToComplete = 0;
    bool freeMode = false;
    bool driftCheckpointMode = false;
    engine::Handle<engine::GameObject> cursorForMap;
    engine::Handle<engine::GameObject> cursorForMiniMap;
    int lap = 0;  // 0: a single pass
    int winCash = 0;
    int loseCash = 0;
};

// A scene holder of a level's starters; the event flow never reads it.
class EventKeeper : public engine::Component {
  public:
    using Object = engine::Handle<engine::GameObject>;
    int eventLevel = 0;
    Object cityEventsParent, portEventsParent, airportEventsParent, countrysideEventsParent;
    std::vector<Object> timeTrials, speedCameras, parkours, streetShows, driftExtremes;
};
