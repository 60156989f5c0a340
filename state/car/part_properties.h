#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {
class ComponentRegistry;
}

// Shop data of a rim or tyre template.
class PartProperties : public engine::Component {
  public:
    std::string partNo;
    int price = 0;
    std::string name;
    bool IsRewardedUnlock = false;
    int VideosToUnlock = 0;

    // Rewarded videos watched for this part, under partNo + "VideosWatched"; a write reaches
    // storage at once.
    int VideosWatched() const;
    void SetVideosWatched(int count);
    bool IsVideoUnlocked() const { return VideosWatched() >= VideosToUnlock; }

    static void Register(engine::ComponentRegistry& registry);
};
