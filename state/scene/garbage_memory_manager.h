#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace engine {
class MemoryControl;
}

// Replaces automatic garbage collection with a budgeted one: one incremental step once the heap
// has grown 8 MiB past the last release, and a full collection while it is above 128 MiB.
class GarbageMemoryManager : public engine::Component {
  public:
    void Start() override;
    void Update() override;

    // One frame's decision against the given collector.
    void Step(engine::MemoryControl& memory);

    std::int64_t lastFrameMemory = 0;
    std::int64_t nextCollectAt = 0;

  private:
    static constexpr std::int64_t kCollectAfterAllocating = 8388608;  // 8 MiB
    static constexpr std::int64_t kHighWater = 134217728;             // 128 MiB
};
