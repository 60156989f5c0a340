#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

// Cycles the avatars: exactly the one at currentIndex is shown.
class GenderSelector : public engine::Component {
  public:
    std::vector<engine::Handle<engine::GameObject>> Genders;
    int currentIndex = 0;  // not saved

    void Start() override;

    // Both wrap around the ends; with no avatars they do nothing.
    void NextGender();
    void PreviousGender();
    int GetCurrentGenderIndex() const { return currentIndex; }

  private:
    void ShowCurrent();
};
