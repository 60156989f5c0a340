/*
 * Checks calls made by method name: which components receive them, in what order, how failures are
 * logged, and that engine calls from a worker thread are refused. SetUp builds one small tree, and
 * the tests reach it through root and read the results from the probes' shared journal. The thread
 * tests catch the engine's error inside the worker, since an exception leaving a thread's function
 * would end the program.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/core/delayed_calls.h"
#include "tests/engine/core/lifecycle_probe.h"
#include "tests/support/engine_test.h"

using engine::GameObject;
using engine::LogLevel;
using engine::MessageOptions;
using testsupport::EngineTest;
using Journal = std::vector<std::string>;

namespace {

class MessagesTest : public EngineTest {
  protected:
    // Builds root with the children a (which has its own child a1), off and b, at indices 0, 1 and
    // 2. The journal is cleared again at the end to drop the Awake and OnEnable entries written
    // while building.
    void SetUp() override {
        Probe::journal().clear();
        registerProbes(engine().registry());
        root = &engine().createObject("root");
        GameObject& a = child(*root, "a");
        child(a, "a1");
        GameObject& off = child(*root, "off");
        // The probe on this object was already created while active, so its later silence comes
        // from the object being inactive and not from a missing Awake.
        off.SetActive(false);
        child(*root, "b");
        root->AddComponent<Probe>();
        Probe::journal().clear();
    }
    // The probe gets no label, so its entries carry the object's name.
    GameObject& child(GameObject& parent, const std::string& name) {
        GameObject& o = engine().createObject(name);
        o.transform().setParent(&parent.transform());
        o.AddComponent<Probe>();
        return o;
    }
    GameObject* root = nullptr;
};

TEST_F(MessagesTest, SendReachesEveryComponentWithTheMethodDisabledOnesToo) {
    GameObject& a = root->transform().child(0).gameObject();
    // The registry names Probe as the base of EarlyProbe, which adds no methods of its own. Both
    // components lack a label, so two equal entries mean that each received the message.
    a.AddComponent<EarlyProbe>().setEnabled(false);  // inherits Ping
    Probe::journal().clear();
    a.SendMessage("Ping");
    EXPECT_EQ(Probe::journal(), (Journal{"a.Ping", "a.Ping"}));
    a.SendMessage("Say", std::string("hi"));
    EXPECT_EQ(Probe::journal().back(), "a.Say hi");
}

TEST_F(MessagesTest, BroadcastGoesPreOrderOverActiveObjectsOnly) {
    root->BroadcastMessage("Ping");
    EXPECT_EQ(Probe::journal(), (Journal{"root.Ping", "a.Ping", "a1.Ping", "b.Ping"}));
    Probe::journal().clear();
    root->transform().child(1).gameObject().SendMessage("Ping");
    EXPECT_TRUE(Probe::journal().empty());  // inactive objects receive nothing
    // Sending to an inactive object is silent: it is not reported as a missing receiver.
    EXPECT_EQ(log().count(LogLevel::Error), 0u);
}

TEST_F(MessagesTest, MissingReceiversAndWrongArgumentsAreLoggedNotThrown) {
    root->SendMessage("Nothing");
    EXPECT_TRUE(log().contains(LogLevel::Error, "SendMessage Nothing has no receiver on 'root'."));
    root->SendMessage("Nothing", {}, MessageOptions::DontRequireReceiver);
    // Still the one error from the first call, so the option suppressed the second.
    EXPECT_EQ(log().count(LogLevel::Error), 1u);
    root->SendMessage("Say", 5);
    EXPECT_TRUE(log().contains(LogLevel::Error,
                               "Method \"Say\" on Probe on 'root' takes string, not int."));
    // Calling the registry directly reports an unknown method through its return value.
    EXPECT_FALSE(engine().registry().invoke(*root->component<Probe>(), "Ghost"));
}

TEST_F(MessagesTest, AThrowingReceiverDoesNotStopTheOthers) {
    root->AddComponent<Probe>();
    root->component<Probe>()->throwIn = "Ping";
    Probe::journal().clear();
    root->SendMessage("Ping");
    // The probe writes its entry before throwing, so two entries show that both components were
    // called.
    EXPECT_EQ(Probe::journal(), (Journal{"root.Ping", "root.Ping"}));
    EXPECT_TRUE(log().containsSubstring(LogLevel::Exception, "in Ping of Probe on 'root'"));
}

TEST_F(MessagesTest, EngineCallsFromAnotherThreadAreRefused) {
    bool threw = false;
    std::thread worker([&] {
        try {
            root->SetActive(false);
        } catch (const engine::EngineError&) {
            threw = true;
        }
    });
    // Joining first makes it sound to read the plain bool and the log from this thread.
    worker.join();
    EXPECT_TRUE(threw);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(
        log().contains(LogLevel::Error, "SetActive may only be called on the main thread."));
}

}  // namespace

namespace {

TEST_F(MessagesTest, EveryEngineEntryPointRefusesOtherThreads) {
    Probe& probe = *root->component<Probe>();
    // Pairs each engine call with the name expected in its error line, which for the scene load is
    // a phrase and not the method's name.
    const struct {
        const char* what;  // the name in the error line
        std::function<void()> call;
    } cases[] = {
        {"SetActive", [&] { root->SetActive(false); }},
        {"AddComponent", [&] { root->AddComponent<Probe>(); }},
        {"createObject", [&] { engine().createObject("stray"); }},
        {"instantiate", [&] { engine().instantiate(*root); }},
        {"destroy", [&] { engine().destroy(*root); }},
        {"SendMessage", [&] { root->SendMessage("Ping"); }},
        {"BroadcastMessage", [&] { root->BroadcastMessage("Ping"); }},
        {"Invoke", [&] { probe.Invoke("Ping", 0.0f); }},
        {"CancelInvoke", [&] { probe.CancelInvoke("Ping"); }},
        {"StartRoutine", [&] { probe.StartRoutine("Nothing"); }},
        {"StopAllRoutines", [&] { probe.StopAllRoutines(); }},
        {"load scene", [&] { engine().scenes().load(0); }},
        {"applicationPause", [&] { engine().applicationPause(true); }},
        {"runFrame", [&] { engine().runFrame(0.1f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool refused = false;
        // A new thread for each case, joined before the checks, keeps one call's result from
        // mixing with the next.
        std::thread worker([&] {
            try {
                c.call();
            } catch (const engine::EngineError&) {
                refused = true;
            }
        });
        worker.join();
        EXPECT_TRUE(refused);
        EXPECT_TRUE(log().contains(
            LogLevel::Error, std::string(c.what) + " may only be called on the main thread."));
    }
    // Nothing happened: the hierarchy, the calls and the clocks are as they were.
    EXPECT_TRUE(root->activeSelf());
    EXPECT_FALSE(root->destroyPending());
    // A call that got through would show in one of these values: a second component from
    // AddComponent, extra roots from createObject or instantiate, a pending call from Invoke, a
    // counted frame from runFrame, or a Ping in the journal.
    EXPECT_EQ(root->componentCount(), 1);
    EXPECT_EQ(engine().world().rootCount(), 1);
    EXPECT_EQ(engine().delayedCalls().pendingCount(), 0u);
    EXPECT_EQ(engine().time().frameCount(), 0);
    EXPECT_FALSE(engine().paused());
    EXPECT_TRUE(Probe::journal().empty());
}

}  // namespace
