/*
 * Switches automatic collection off at start, then picks at most one kind of collection per frame
 * from the used heap size.
 */
#include "state/scene/garbage_memory_manager.h"

#include "engine/base/memory.h"
#include "engine/core/engine.h"

void GarbageMemoryManager::Start() {
    engine::MemoryControl& memory = engine().memory();
    if (memory.automaticCollection()) {
        memory.setAutomaticCollection(false);
    }
}

void GarbageMemoryManager::Update() {
    Step(engine().memory());
}

void GarbageMemoryManager::Step(engine::MemoryControl& memory) {
    const std::int64_t used = memory.usedHeapBytes();
    if (used < lastFrameMemory) {
        // Less memory than last frame means something was released: at 50 MiB the next steps wait
        // until 58 MiB.
        nextCollectAt = used + kCollectAfterAllocating;
    }
    if (used > kHighWater) {
        memory.collectGeneration0();
    } else if (used >= nextCollectAt) {
        memory.collectIncremental(memory.incrementalSliceNs() / 1000000);
    }
    lastFrameMemory = used;
}
