/*
 * Exercises the random generator, the device, screen and application records, the concurrent queue
 * and the two memory controls. Each test builds its own objects, so nothing carries over between
 * them. Most checks follow a sequence in which earlier calls decide later results: random draws
 * advance a seeded stream, a URL opened before a listener is set is recorded but not heard, and
 * scripted heap sizes are used up one read at a time. Only the queue test starts threads, and it
 * joins them before reading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

#include "engine/base/concurrent_queue.h"
#include "engine/base/device.h"
#include "engine/base/memory.h"
#include "engine/base/random.h"

namespace engine {
namespace {

TEST(RandomTest, RangesAndDeterminism) {
    // Equal seeds give equal sequences only while both generators receive the same calls in the
    // same order.
    Random a(7);
    Random b(7);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
    }
    Random r(1);
    std::set<int> seen;
    // The range holds five integers, -2 to 2, since the upper bound is excluded. 2000 draws are
    // ample to see each one, and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(-2, 3);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 3);
        seen.insert(v);
        // Float arguments pick the other overload, whose upper bound may be returned; hence LE
        // here and LT above.
        const float f = r.range(1.5f, 2.5f);
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 2.5f);
        const float u = r.value();
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
        EXPECT_LE(r.insideUnitCircle().sqrMagnitude(), 1.0f);
        EXPECT_LE(r.insideUnitSphere().sqrMagnitude(), 1.0f);
    }
    EXPECT_EQ(seen.size(), 5u);
    // An empty or reversed range returns its first argument instead of failing: range(5, 2) gives
    // 5.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    // A range of width one at the lowest int has a single possible result, which guards the
    // arithmetic at the edge of the type.
    EXPECT_EQ(r.range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
    EXPECT_EQ(r.range(3.0f, 3.0f), 3.0f);
}

TEST(RandomTest, GuidIs32LowercaseHexDigits) {
    Random r(3);
    const std::string a = r.guid();
    const std::string b = r.guid();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    for (char c : a) {
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << a;
    }
}

TEST(DeviceTest, DefaultsAndUnknownBattery) {
    DeviceInfo device;
    EXPECT_TRUE(device.isAndroid);
    // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
    // the string is free.
    EXPECT_EQ(device.operatingSystem.rfind("Android OS 10 / API-29", 0), 0u);
    EXPECT_EQ(device.batteryLevel(), 1.0f);
    const struct {
        float set;
        float read;
    } cases[] = {{0.15f, 0.15f}, {-1.0f, 1.0f}, {NAN, 1.0f}, {0.0f, 0.0f}, {2.0f, 1.0f}};
    // Negative and NaN levels read as full, 2.0 is capped at 1.0, and 0.0 stays 0.0: an empty
    // battery is not taken for an unknown one.
    for (const auto& c : cases) {
        device.setBatteryLevel(c.set);
        EXPECT_EQ(device.batteryLevel(), c.read) << c.set;
    }
    device.setBatteryUnknown();
    EXPECT_EQ(device.batteryLevel(), 1.0f);

    ScreenInfo screen;
    EXPECT_EQ(screen.safeArea(), Rect(0, 0, 1920, 1080));
    // Until a safe area is set, it follows the current screen size. After setSafeArea the given
    // rectangle is returned.
    screen.width = 2400;
    EXPECT_EQ(screen.safeArea().width, 2400.0f);
    screen.setSafeArea({80, 0, 2240, 1080});
    EXPECT_EQ(screen.safeArea().x, 80.0f);

    ApplicationInfo app;
    EXPECT_FALSE(app.quitRequested());
    // No listener exists yet, so this URL goes into openedUrls() but is not replayed once one is
    // set; heard therefore starts with the second URL.
    app.openUrl("https://example.org/a");
    std::vector<std::string> heard;
    app.setListener([&](ApplicationInfo::Action action, const std::string& url) {
        heard.push_back(action == ApplicationInfo::Action::Quit ? "quit" : url);
    });
    app.openUrl("https://example.org/b");
    app.quit();
    EXPECT_EQ(app.openedUrls(),
              (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));
    EXPECT_EQ(app.quitRequestCount(), 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"https://example.org/b", "quit"}));
}

TEST(DeviceTest, PermissionsAreGrantedUnlessDeniedAndNetworksHaveNames) {
    DeviceInfo device;
    EXPECT_TRUE(device.permissionGranted("android.permission.CAMERA"));
    // The map holds exceptions: a permission with no entry counts as granted, and only a stored
    // false denies it.
    device.permissions["android.permission.CAMERA"] = false;
    EXPECT_FALSE(device.permissionGranted("android.permission.CAMERA"));
    for (auto network : {NetworkReachability::None, NetworkReachability::CarrierData,
                         NetworkReachability::LocalNetwork}) {
        EXPECT_EQ(parseNetworkName(networkName(network)), network);
    }
    EXPECT_EQ(parseNetworkName("wifi"), std::nullopt);
}

TEST(ConcurrentQueueTest, ManyProducersOneConsumerKeepsPerProducerOrder) {
    ConcurrentQueue<std::pair<int, int>> queue;
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        // p is captured by value because the loop changes it while threads run. The queue is
        // captured by reference and must outlive them.
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < 500; ++i) {
                queue.push({p, i});
            }
        });
    }
    // Joining first makes the size final at 4 × 500 = 2000 and leaves this thread as the sole user
    // of the queue.
    for (auto& t : producers) {
        t.join();
    }
    EXPECT_EQ(queue.size(), 2000u);
    // Starting at -1 makes 0 the first value expected from each producer. Items of different
    // producers may interleave freely; a gap, repeat or swap within one producer fails.
    int last[4] = {-1, -1, -1, -1};
    while (auto item = queue.tryPop()) {
        EXPECT_EQ(item->second, last[item->first] + 1);
        last[item->first] = item->second;
    }
    EXPECT_TRUE(queue.empty());
    queue.push({0, 0});
    queue.clear();
    EXPECT_FALSE(queue.tryPop().has_value());
}

TEST(MemoryTest, FakeScriptsHeapAndCountsCalls) {
    FakeMemoryControl memory;
    constexpr std::int64_t kMiB = 1024 * 1024;
    memory.scriptHeapBytes({100 * kMiB, 60 * kMiB, 129 * kMiB});
    EXPECT_EQ(memory.usedHeapBytes(), 100 * kMiB);
    EXPECT_EQ(memory.usedHeapBytes(), 60 * kMiB);
    EXPECT_EQ(memory.usedHeapBytes(), 129 * kMiB);
    EXPECT_EQ(memory.usedHeapBytes(), 129 * kMiB);  // the last size repeats
    memory.setAutomaticCollection(false);
    EXPECT_FALSE(memory.automaticCollection());
    // Two units of work give two true results, then false. The false call is still counted and its
    // budget of 2000 is still recorded.
    memory.setIncrementalWork(2);
    EXPECT_TRUE(memory.collectIncremental(1000));
    EXPECT_TRUE(memory.collectIncremental(1000));
    EXPECT_FALSE(memory.collectIncremental(2000));
    EXPECT_EQ(memory.incrementalCalls, 3);
    EXPECT_EQ(memory.lastIncrementalBudgetNs, 2000);
    memory.collectFull();
    memory.collectGeneration0();
    EXPECT_EQ(memory.fullCollections, 1);
    EXPECT_EQ(memory.generation0Collections, 1);
    EXPECT_EQ(memory.heapReads, 4);

    ProcessMemoryControl process;
    // The real process heap depends on the host, so only its sign is checked.
    EXPECT_GE(process.usedHeapBytes(), 0);
    EXPECT_FALSE(process.collectIncremental(1000));
    EXPECT_GT(process.incrementalSliceNs(), 0);
}

}  // namespace
}  // namespace engine
