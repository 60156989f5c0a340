#pragma once

#include <string>

namespace engine {
class Prefs;
}
class EventProperties;

// Resource paths of an event's content, by its stored per-event level.
namespace event_paths {

// The stored level of one event (eventType + "Level" + eventNo), 0 when absent.
int StoredLevel(const engine::Prefs& prefs, const EventProperties& event);
// "Events/" + L + "/TimeTrials/" + eventNo + "_TimeTrial" and the three other kinds.
std::string Course(int level, const EventProperties& event);
// "Events/EventStarters/" + L + "/" + eventType + "/" + eventNo.
std::string StarterTemplate(int level, const EventProperties& event);
// An eventNo as a number; text that is not one reads 0.
int EventNumber(const std::string& eventNo);

}  // namespace event_paths
