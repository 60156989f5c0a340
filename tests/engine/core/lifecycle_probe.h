#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"

// A component that writes each callback it receives into a journal as "<label>.<Callback>".
struct Probe : engine::Component {
    static std::vector<std::string>& journal() {
        static std::vector<std::string> entries;
        return entries;
    }
    // Entries of the journal that start with `label`.
    static std::vector<std::string> of(const std::string& label) {
        std::vector<std::string> out;
        for (const auto& e : journal()) {
            if (e.rfind(label + ".", 0) == 0) {
                out.push_back(e.substr(label.size() + 1));
            }
        }
        return out;
    }

    // Defaults to the object's name.
    std::string label;
    std::string throwIn;  // name of a callback that throws
    int updates = 0;

    void note(const char* what) {
        journal().push_back(who() + "." + what);
        if (throwIn == what) {
            throw std::runtime_error("probe failure");
        }
    }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override {
        ++updates;
        note("Update");
    }
    void LateUpdate() override { note("LateUpdate"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { note("Quit"); }
    void Ping() { note("Ping"); }
    void Say(std::string text) { journal().push_back(who() + ".Say " + text); }
    std::string who() const { return label.empty() ? gameObject().name() : label; }
};

// Runs before every Probe in each pass.
struct EarlyProbe : Probe {};

inline void registerProbes(engine::ComponentRegistry& reg) {
    reg.add<Probe>("Probe")
        .field("label", &Probe::label)
        .field("throwIn", &Probe::throwIn)
        .method("Ping", &Probe::Ping)
        .method("Say", &Probe::Say);
    reg.add<EarlyProbe, Probe>("EarlyProbe").priority(-10);
}
