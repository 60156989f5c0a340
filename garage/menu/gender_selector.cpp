/*
 * Steps through a list of avatars as a ring and shows one at a time. Each public step settles
 * currentIndex first and then lets ShowCurrent apply it to the whole list.
 */
#include "garage/menu/gender_selector.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

// An index set outside the avatars would show none of them.
void GenderSelector::Start() {
    const int count = static_cast<int>(Genders.size());
    if (count > 0 && (currentIndex < 0 || currentIndex >= count)) {
        engine().log().error("GenderSelector on " + gameObject().name() + ": currentIndex " +
                             std::to_string(currentIndex) + " is not one of the " +
                             std::to_string(count) + " avatars; starting at 0");
        currentIndex = 0;
    }
    ShowCurrent();
}

void GenderSelector::NextGender() {
    if (Genders.empty()) {
        return;
    }
    const int count = static_cast<int>(Genders.size());
    // With three avatars the index goes 0, 1, 2 and back to 0.
    currentIndex = currentIndex + 1 >= count ? 0 : currentIndex + 1;
    ShowCurrent();
}

void GenderSelector::PreviousGender() {
    if (Genders.empty()) {
        return;
    }
    const int count = static_cast<int>(Genders.size());
    // With three avatars, a step back from 0 lands on 2.
    currentIndex = currentIndex - 1 < 0 ? count - 1 : currentIndex - 1;
    ShowCurrent();
}

void GenderSelector::ShowCurrent() {
    // The whole list is visited, so avatars that were already active get hidden too. An empty
    // handle is skipped but keeps its place in the count.
    for (std::size_t i = 0; i < Genders.size(); ++i) {
        if (engine::GameObject* avatar = Genders[i].get()) {
            avatar->SetActive(static_cast<int>(i) == currentIndex);
        }
    }
}
