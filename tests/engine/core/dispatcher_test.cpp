#include "engine/core/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct DispatcherFixture : ::testing::Test {
    std::vector<std::string> errors;
    Dispatcher dispatcher{[this](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    }};
};

TEST_F(DispatcherFixture, RunsInPostOrderAndLeavesTasksPostedDuringADrainForTheNext) {
    std::vector<std::string> ran;
    dispatcher.post([&] { ran.push_back("a"); });
    dispatcher.post([&] {
        ran.push_back("b");
        dispatcher.post([&] { ran.push_back("posted while draining"); });
    });
    dispatcher.post([&] { ran.push_back("c"); });

    EXPECT_EQ(dispatcher.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(dispatcher.pendingCount(), 1u);

    EXPECT_EQ(dispatcher.drain(), 1u);
    EXPECT_EQ(ran.back(), "posted while draining");
    EXPECT_EQ(dispatcher.drain(), 0u);
}

TEST_F(DispatcherFixture, AThrowingTaskIsReportedAndTheNextStillRuns) {
    bool nextRan = false;
    dispatcher.post([] { throw std::runtime_error("sdk callback failed"); });
    dispatcher.post([&] { nextRan = true; });

    dispatcher.drain();

    EXPECT_EQ(errors, (std::vector<std::string>{"sdk callback failed"}));
    EXPECT_TRUE(nextRan);
}

TEST_F(DispatcherFixture, TasksFromManyThreadsAllRunOnTheDrainingThreadInPerThreadOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMainThread{0};

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                dispatcher.post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) {
                        ++offMainThread;
                    }
                    seen[t].push_back(i);
                });
            }
        });
    }
    // Drain while the producers are still posting, then once more after they are joined.
    while (dispatcher.pendingCount() == 0) {
        std::this_thread::yield();
    }
    dispatcher.drain();
    for (auto& producer : producers) {
        producer.join();
    }
    dispatcher.drain();

    EXPECT_EQ(offMainThread.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) {
            ASSERT_EQ(seen[t][i], i);
        }
    }
}

TEST_F(DispatcherFixture, ClearDropsPendingTasks) {
    bool ran = false;
    dispatcher.post([&] { ran = true; });
    dispatcher.clear();
    EXPECT_EQ(dispatcher.drain(), 0u);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace engine
