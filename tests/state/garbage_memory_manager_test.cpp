#include "state/scene/garbage_memory_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/base/memory.h"
#include "engine/core/engine.h"
#include "state/scene/scene_loader_manager.h"
#include "state_engine.h"

namespace {

constexpr std::int64_t MiB = 1024 * 1024;

// Frame by frame: heap size in, what ran and where the next budgeted collection sits.
TEST(GarbageMemoryManager, CollectsByBudgetBelowTheHighWaterAndFullyAbove) {
    struct Frame {
        std::int64_t heap;
        int incremental;  // cumulative
        int full;         // cumulative
        std::int64_t nextCollectAt;
    };
    const Frame frames[] = {
        {100 * MiB, 1, 0, 0},        // nothing released yet: threshold 0 is reached
        {60 * MiB, 1, 0, 68 * MiB},  // released: next budgeted collection at 68 MiB
        {67 * MiB, 1, 0, 68 * MiB},
        {68 * MiB, 2, 0, 68 * MiB},  // reached: one step
        {70 * MiB, 3, 0, 68 * MiB},
        {129 * MiB, 3, 1, 68 * MiB},  // above 128 MiB: a full collection every frame
        {129 * MiB, 3, 2, 68 * MiB},
        {128 * MiB, 3, 2, 136 * MiB},  // released again: threshold moves up
    };
    engine::FakeMemoryControl memory;
    memory.setIncrementalSliceNs(3'000'000);
    GarbageMemoryManager manager;
    for (const Frame& f : frames) {
        memory.setHeapBytes(f.heap);
        manager.Step(memory);
        EXPECT_EQ(memory.incrementalCalls, f.incremental) << f.heap / MiB;
        EXPECT_EQ(memory.generation0Collections, f.full) << f.heap / MiB;
        EXPECT_EQ(manager.nextCollectAt, f.nextCollectAt) << f.heap / MiB;
        EXPECT_EQ(manager.lastFrameMemory, f.heap);
    }
    EXPECT_EQ(memory.lastIncrementalBudgetNs, 3);
}

// In the game: automatic collection goes off once, and a heap above the high water is
// collected every frame until it drops.
TEST(GarbageMemoryManager, TakesOverCollectionInTheGarage) {
    auto memory = std::make_shared<engine::FakeMemoryControl>();
    memory->setIncrementalSliceNs(3'000'000);
    state_test::StateEngine game(state_test::StateFlowContent(), {}, memory);
    ASSERT_TRUE(game->start());
    game->scenes().load("MainMenuGarage");
    game.frames(1);
    memory->setHeapBytes(129 * MiB);
    game.frames(3);
    EXPECT_FALSE(memory->automaticCollection());
    EXPECT_EQ(memory->setAutomaticCalls, 1);
    EXPECT_EQ(memory->generation0Collections, 3);
    memory->setHeapBytes(20 * MiB);
    game.frames(3);
    EXPECT_EQ(memory->generation0Collections, 3);
}

// Collection already switched off (another scene's manager did it) is left as it is.
TEST(GarbageMemoryManager, LeavesCollectionAloneWhenItIsAlreadyOff) {
    auto memory = std::make_shared<engine::FakeMemoryControl>();
    memory->setAutomaticCollection(false);
    memory->setAutomaticCalls = 0;
    state_test::StateEngine game(state_test::StateFlowContent(), {}, memory);
    ASSERT_TRUE(game->start());
    game->scenes().load("MainMenuGarage");
    game.frames(2);
    EXPECT_FALSE(memory->automaticCollection());
    EXPECT_EQ(memory->setAutomaticCalls, 0);
}

// The Loader frees unused assets and collects fully once, as it starts.
TEST(GarbageMemoryManager, LoaderReleasesAndCollectsOnEntry) {
    auto memory = std::make_shared<engine::FakeMemoryControl>();
    state_test::StateEngine game(state_test::StateFlowContent(), {}, memory);
    ASSERT_TRUE(game->start());
    SceneLoaderManager::sceneNameToLoad = "GamePlayScene";
    game->scenes().load("Loader");
    game.seconds(1.0f);
    EXPECT_EQ(memory->fullCollections, 1);
    EXPECT_EQ(game->resources().unloadUnusedCalls(), 1);
}

// A collector that fails on the Loader's full collection: the failure is reported and the
// Loader still goes on to its target.
struct FailingFullCollection : engine::FakeMemoryControl {
    void collectFull() override { throw std::runtime_error("collector out of order"); }
};

TEST(GarbageMemoryManager, LoaderGoesOnWhenTheCollectionFails) {
    state_test::StateEngine game(state_test::StateFlowContent(), {},
                                 std::make_shared<FailingFullCollection>());
    ASSERT_TRUE(game->start());
    SceneLoaderManager::sceneNameToLoad = "GamePlayScene";
    game->scenes().load("Loader");
    game.seconds(3.5f);
    EXPECT_EQ(game.activeScene(), "GamePlayScene");
    EXPECT_TRUE(
        game->log().containsSubstring(engine::LogLevel::Exception, "collector out of order"));
}

}  // namespace
