/*
 * Checks that Dispatcher accepts tasks from several threads and runs them on the thread that calls
 * drain, in post order. A drain runs the tasks that were waiting when it began and returns their
 * number; what those tasks post waits for the next drain. Exceptions go to the handler given at
 * construction. The last test runs the same path through a whole engine, where the frame does the
 * draining.
 */
#include "engine/core/dispatcher.h"

#include "tests/support/engine_test.h"
#include "tests/support/worker_thread.h"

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
    // An exception_ptr has to be rethrown to get at its message. Only types derived from
    // std::exception are caught, so a task that throws anything else would let it escape from this
    // handler.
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

    // The task posted by b is not among the 3 and stays pending. If it were run here, a task that
    // posts itself again would keep the drain from ending.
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
    // Needs no lock: tasks write to it only while the main thread drains, and the producers merely
    // post.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMainThread{0};

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads are already
        // running.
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
    // How many tasks this takes differs from run to run, so results are checked only after the
    // second drain, when all 4 x 500 have run.
    dispatcher.drain();
    for (auto& producer : producers) {
        producer.join();
    }
    dispatcher.drain();

    EXPECT_EQ(offMainThread.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) {
            // Order is promised per producer only; tasks of different threads may interleave in
            // any way.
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

TEST(DispatcherEngineTest, AnswersFromAWorkerThreadRunOnTheMainThreadAtTheNextFrame) {
    testsupport::EngineHarness harness;
    Engine& engine = harness.engine();
    std::vector<std::string> answers;
    std::vector<std::thread::id> ranOn;
    {
        testsupport::WorkerThread sdk;
        for (const char* answer : {"loaded", "shown", "closed"}) {
            sdk.deliver([&engine, &answers, &ranOn, answer] {
                // The worker only posts. The vectors are touched by the posted task alone, so they
                // stay on the main thread without a lock.
                engine.dispatcher().post([&answers, &ranOn, answer] {
                    answers.push_back(answer);
                    ranOn.push_back(std::this_thread::get_id());
                });
            });
        }
        sdk.deliver([] { throw std::runtime_error("sdk failure"); });
        // The throwing delivery counts as handled too: three answers plus one failure make 4.
        EXPECT_EQ(sdk.waitIdle(), 4u);
        EXPECT_EQ(sdk.failures(), 1u);
        EXPECT_NE(sdk.id(), std::this_thread::get_id());
    }
    EXPECT_TRUE(answers.empty()) << "nothing runs on the worker or before the frame";
    EXPECT_EQ(engine.dispatcher().pendingCount(), 3u);
    harness.frame();
    EXPECT_EQ(answers, (std::vector<std::string>{"loaded", "shown", "closed"}));
    for (const auto& id : ranOn) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}

}  // namespace
}  // namespace engine
