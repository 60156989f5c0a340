/*
 * Checks how a typed event delivers a raise to its subscribers: in which order, with changes made
 * while it runs, after an owner is destroyed, when a listener throws, and with subscriptions
 * arriving from other threads. The fixture holds an engine, one int event and a list of strings.
 * Listeners append to that list, so comparing it after a raise shows who ran and in what order.
 * Tests that check two raises clear the list in between.
 */
#include "engine/core/static_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
namespace {

EngineConfig configWith(std::function<void(ComponentRegistry&)> registration) {
    EngineConfig config;
    config.registrations.push_back(std::move(registration));
    return config;
}

struct Listener : Component {};

class StaticEventTest : public ::testing::Test {
  protected:
    // Declared first, so it is built before the event and destroyed after it. Listener is
    // registered through the config, before a test creates objects.
    Engine engine{configWith([](ComponentRegistry& reg) { reg.add<Listener>("Listener"); })};
    StaticEvent<int> cashAdded;
    std::vector<std::string> calls;

    Listener& makeListener(const std::string& name) {
        return engine.createObject(name).AddComponent<Listener>();
    }
};

TEST_F(StaticEventTest, ARaiseCallsASnapshotInSubscriptionOrder) {
    // Declared ahead of the first listener, which captures it by reference; the real token is
    // assigned below, before the first raise reads it.
    StaticEventToken second;
    cashAdded.subscribe([&](int amount) {
        calls.push_back("first " + std::to_string(amount));
        // Changes made during a raise apply from the next raise.
        cashAdded.unsubscribe(second);
        cashAdded.subscribe([&](int) { calls.push_back("added during raise"); });
    });
    second = cashAdded.subscribe(
        [&](int amount) { calls.push_back("second " + std::to_string(amount)); });

    cashAdded.raise(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 100", "second 100"}));

    calls.clear();
    // The first listener unsubscribes the same, already removed token again here, and the listener
    // it adds this time has to wait for a later raise.
    cashAdded.raise(5);
    EXPECT_EQ(calls.size(), 2u);  // first (adds another), then the one it added last time
    EXPECT_EQ(calls[1], "added during raise");
}

TEST_F(StaticEventTest, OwnerKeyPairsUnsubscribeTheirLatestCopyAndDeadOwnersAreSkipped) {
    Listener& hud = makeListener("Hud");
    Listener& shop = makeListener("Shop");
    cashAdded.subscribe(hud, "OnCash", [&](int) { calls.push_back("hud"); });
    cashAdded.subscribe(hud, "OnCash", [&](int) { calls.push_back("hud again"); });
    cashAdded.subscribe(shop, "OnCash", [&](int) { calls.push_back("shop"); });

    // Removes the later of hud's two copies, so "hud" stays and "hud again" does not run.
    EXPECT_TRUE(cashAdded.unsubscribe(hud, "OnCash"));
    EXPECT_FALSE(cashAdded.unsubscribe(hud, "OtherKey"));
    cashAdded.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"hud", "shop"}));

    calls.clear();
    engine.destroy(shop.gameObject());
    engine.runFrame(1.0f / 60.0f);
    cashAdded.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"hud"}));
    // The dead owner's subscription is skipped but not removed by the raise, so shop still counts
    // beside hud.
    EXPECT_EQ(cashAdded.listenerCount(), 2u);
}

TEST_F(StaticEventTest, AThrowingListenerIsLoggedAndTheRestStillRun) {
    Listener& owner = makeListener("Speedometer");
    cashAdded.subscribe(owner, "OnSpeed", [](int) { throw std::runtime_error("no display"); });
    cashAdded.subscribe([&](int) { calls.push_back("after"); });
    engine.log().clear();

    cashAdded.raise(3);

    EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
    EXPECT_TRUE(engine.log().containsSubstring(LogLevel::Error, "no display") ||
                engine.log().containsSubstring(LogLevel::Exception, "no display"));
}

TEST_F(StaticEventTest, SubscribingFromOtherThreadsWhileTheMainThreadRaisesIsSafe) {
    std::atomic<int> received{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                const auto token = cashAdded.subscribe([&](int v) { received += v; });
                if (i % 2 == 0) {
                    cashAdded.unsubscribe(token);
                }
            }
        });
    }
    // Four workers make 2000 subscriptions each and drop the even ones, leaving 4 x 1000. The
    // count can touch 4000 early, while a worker's subscription from i = 1998 still awaits its
    // removal, so the joins must come before the exact check.
    while (cashAdded.listenerCount() < 4000) {
        cashAdded.raise(1);
    }
    for (auto& w : workers) {
        w.join();
    }
    // The loop's raises added an unpredictable amount, so the test compares the gain from one more
    // raise: 1 from each of the 4000 listeners.
    const int before = received.load();
    cashAdded.raise(1);
    EXPECT_EQ(received.load() - before, 4000);

    cashAdded.clear();
    EXPECT_EQ(cashAdded.listenerCount(), 0u);
}

}  // namespace
}  // namespace engine
