/*
 * Checks EventList, which holds two kinds of listener: persistent ones that name a component
 * handle, a registered method and an argument mode, and run-time ones that are plain functions
 * removed by token. The fixture registers Receiver with a real engine so that method names can be
 * resolved, and its methods append object.method entries to a shared list. invoke runs the
 * persistent listeners first and the run-time ones after them, each kind in the order added.
 */
#include "engine/core/event_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
namespace {

EngineConfig configWith(std::function<void(ComponentRegistry&)> registration) {
    EngineConfig config;
    config.registrations.push_back(std::move(registration));
    return config;
}

struct Receiver : Component {
    // Methods that record need calls to be set, which receiver() does right after adding the
    // component.
    void Ping() { record("Ping"); }
    void SetVolume(float v) { record("SetVolume " + std::to_string(v)); }
    void Show(std::string text) { record("Show " + text); }
    void Toggle(bool on) { record(on ? "Toggle on" : "Toggle off"); }
    // Throws without recording, so a failed call leaves no entry in calls.
    void Fail() { throw std::runtime_error("panel missing"); }
    void record(const std::string& what) { calls->push_back(gameObject().name() + "." + what); }
    std::vector<std::string>* calls = nullptr;
};

class EventListTest : public ::testing::Test {
  protected:
    // The strings given here are the names a listener must use; any other name is an unknown
    // method to the list.
    Engine engine{configWith({[](ComponentRegistry& reg) {
        reg.add<Receiver>("Receiver")
            .method("Ping", &Receiver::Ping)
            .method("SetVolume", &Receiver::SetVolume)
            .method("Show", &Receiver::Show)
            .method("Toggle", &Receiver::Toggle)
            .method("Fail", &Receiver::Fail);
    }})};
    std::vector<std::string> calls;
    EventList list;

    Receiver& receiver(const std::string& name) {
        Receiver& r = engine.createObject(name).AddComponent<Receiver>();
        r.calls = &calls;
        return r;
    }
    // Stores a handle, not a reference, so the listener can tell that its target has been
    // destroyed. The fixed value matters only in Fixed mode.
    PersistentListener listener(
        Receiver& target, std::string method,
        PersistentListener::ArgMode mode = PersistentListener::ArgMode::None,
        MethodArg fixed = {}) {
        return PersistentListener{handleOf<Component>(target), std::move(method), mode,
                                  std::move(fixed)};
    }
};

TEST_F(EventListTest, PersistentListenersRunInOrderWithTheirArgumentThenRuntimeOnes) {
    using Mode = PersistentListener::ArgMode;
    Receiver& pause = receiver("PauseMenu");
    Receiver& audio = receiver("Audio");
    // Added before the persistent listeners on purpose: it still has to run last.
    list.addListener([&](const MethodArg& v) {
        calls.push_back("runtime " + std::to_string(std::get<float>(v)));
    });
    list.addPersistent(listener(pause, "Ping"));
    list.addPersistent(listener(audio, "SetVolume", Mode::Dynamic));
    list.addPersistent(listener(pause, "Show", Mode::Fixed, std::string("Paused")));
    list.addPersistent(listener(pause, "Toggle", Mode::Fixed, true));

    // The 0.5 reaches the Dynamic listener and the run-time one; Fixed listeners get their stored
    // value and Ping gets none. std::to_string prints six decimals, hence 0.500000.
    list.invoke(0.5f);

    EXPECT_EQ(calls, (std::vector<std::string>{"PauseMenu.Ping", "Audio.SetVolume 0.500000",
                                               "PauseMenu.Show Paused", "PauseMenu.Toggle on",
                                               "runtime 0.500000"}));
}

TEST_F(EventListTest, DeadTargetsAreSkippedAndFailuresDoNotStopTheRest) {
    Receiver& gone = receiver("Gone");
    Receiver& failing = receiver("Failing");
    Receiver& last = receiver("Last");
    list.addPersistent(listener(gone, "Ping"));
    list.addPersistent(listener(failing, "Fail"));
    list.addPersistent(listener(failing, "NoSuchMethod"));
    list.addPersistent(listener(last, "Ping"));
    list.addListener([](const MethodArg&) { throw std::runtime_error("listener broke"); });
    list.addListener([&](const MethodArg&) { calls.push_back("runtime after"); });
    engine.destroy(gone.gameObject());
    // Destruction completes at the end of the frame, so a frame has to run before the target
    // counts as dead.
    engine.runFrame(1.0f / 60.0f);
    // Emptied so that the count below covers only what invoke logs.
    engine.log().clear();

    list.invoke();

    EXPECT_EQ(calls, (std::vector<std::string>{"Last.Ping", "runtime after"}));
    // The dead target is skipped silently and adds nothing to this sum.
    const auto errors =
        engine.log().count(LogLevel::Error) + engine.log().count(LogLevel::Exception);
    EXPECT_EQ(errors, 3u);  // the throw, the unknown method, the throwing run-time listener
}

TEST_F(EventListTest, RuntimeListenersAreRemovedByTokenAndNotCopied) {
    Receiver& target = receiver("Button");
    list.addPersistent(listener(target, "Ping"));
    const auto first = list.addListener([&](const MethodArg&) { calls.push_back("first"); });
    list.addListener([&](const MethodArg&) { calls.push_back("second"); });
    EXPECT_TRUE(list.removeListener(first));
    EXPECT_FALSE(list.removeListener(first));

    // A copy takes the persistent listeners only, so second runs from the original list but not
    // from this one.
    EventList copy = list;
    copy.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"Button.Ping"}));

    calls.clear();
    list.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"Button.Ping", "second"}));

    calls.clear();
    // Despite the name, persistent listeners stay; only run-time ones are dropped.
    list.removeAllListeners();
    list.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"Button.Ping"}));
}

TEST_F(EventListTest, AListenerAddedOrRemovedDuringInvokeTakesEffectNextTime) {
    // Declared ahead of the first listener, which captures it by reference, because its token
    // exists only once the second one is added.
    EventListenerToken second;
    list.addListener([&](const MethodArg&) {
        calls.push_back("first");
        list.removeListener(second);
        list.addListener([&](const MethodArg&) { calls.push_back("added"); });
    });
    second = list.addListener([&](const MethodArg&) { calls.push_back("second"); });
    // The pass works on the listeners present when it began: second runs although first has just
    // removed it, and added does not run yet.
    list.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace engine
