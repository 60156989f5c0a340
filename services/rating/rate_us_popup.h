#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
}

// The five-star rate prompt of the garage. It comes after 60 s of game time the first time,
// then every remote "Rate_us_popup" seconds of game time during which no prompt panel is
// shown. Four or five stars send the player to the in-app review and end the prompt for good.
class RateUsPopup : public engine::Component {
  public:
    engine::Handle<engine::GameObject> rateUsBG;
    engine::Handle<engine::GameObject> rateUsPanel;
    engine::Handle<engine::GameObject> thankYouPanel;
    std::vector<engine::Handle<engine::GameObject>> stars;  // the lit star images, in order
    float timerCount = 0.0f;

    static bool IsRated();
    static void SetIsRated(bool rated);
    static bool IsFirstTimeRateUsDisplayed();
    static void SetIsFirstTimeRateUsDisplayed(bool shown);

    void Awake() override;
    void Update() override;
    // Bound to the star buttons; 0 is the first star.
    void StarClick(int index);

  private:
    void ShowPrompt();
    engine::Routine FewStars();
    engine::Routine ManyStars(int index);
};
