/*
 * Builds resource paths and preference lookups from an event's type, number and level. The level
 * from StoredLevel is passed by the caller to the path builders, which do not read the preferences
 * themselves.
 */
#include "driving/events/event_paths.h"

#include <charconv>

#include "driving/events/event_properties.h"
#include "engine/base/prefs.h"
#include "state/prefs/pref_keys.h"
#include "state/the_manager.h"

namespace event_paths {

int EventNumber(const std::string& eventNo) {
    int value = 0;
    const char* end = eventNo.data() + eventNo.size();
    // The whole text must be digits with an optional minus: "12a" stops early and gives 0.
    if (std::from_chars(eventNo.data(), end, value).ptr != end) {
        return 0;
    }
    return value;
}

int StoredLevel(const engine::Prefs& prefs, const EventProperties& event) {
    return prefs.getInt(PrefKeys::EventLevel(TheManager::currentPlayerName, event.eventType,
                                             EventNumber(event.eventNo)),
                        0);
}

std::string Course(int level, const EventProperties& event) {
    // Level 2, "Parkour" and "7" give "Events/2/Parkours/7_Parkour".
    return "Events/" + std::to_string(level) + "/" + event.eventType + "s/" + event.eventNo + "_" +
           event.eventType;
}

std::string StarterTemplate(int level, const EventProperties& event) {
    return "Events/EventStarters/" + std::to_string(level) + "/" + event.eventType + "/" +
           event.eventNo;
}

}  // namespace event_paths
