#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// The game's view of the managed-memory collector: it can switch automatic collection off,
// watch the heap and spend a time budget on incremental work itself.
class MemoryControl {
  public:
    virtual ~MemoryControl() = default;

    virtual void setAutomaticCollection(bool enabled) = 0;
    virtual bool automaticCollection() const = 0;
    // Bytes currently used by the heap.
    virtual std::int64_t usedHeapBytes() const = 0;
    // Spends up to budgetNs on incremental collection; true while more work remains.
    virtual bool collectIncremental(std::int64_t budgetNs) = 0;
    // The incremental time slice configured for the platform, in ns.
    virtual std::int64_t incrementalSliceNs() const = 0;
    virtual void collectFull() = 0;
    virtual void collectGeneration0() = 0;
};

// Production: native memory has no collector, so collection calls do nothing and the heap
// reads as the process's resident size (0 when unavailable).
class ProcessMemoryControl : public MemoryControl {
  public:
    void setAutomaticCollection(bool enabled) override { automatic_ = enabled; }
    bool automaticCollection() const override { return automatic_; }
    std::int64_t usedHeapBytes() const override;
    bool collectIncremental(std::int64_t) override { return false; }
    std::int64_t incrementalSliceNs() const override { return sliceNs_; }
    void setIncrementalSliceNs(std::int64_t ns) { sliceNs_ = ns; }
    void collectFull() override {}
    void collectGeneration0() override {}

  private:
    bool automatic_ = true;
    std::int64_t sliceNs_ = 3'000'000;
};

// Test double: heap sizes are scripted, calls are counted.
class FakeMemoryControl : public MemoryControl {
  public:
    // Each read of usedHeapBytes() takes the next scripted size; the last one repeats.
    void scriptHeapBytes(std::vector<std::int64_t> sizes) {
        script_ = std::move(sizes);
        next_ = 0;
    }
    void setHeapBytes(std::int64_t bytes) { scriptHeapBytes({bytes}); }
    // How many incremental calls report remaining work before one reports done.
    void setIncrementalWork(int stepsWithWorkLeft) { incrementalWorkLeft_ = stepsWithWorkLeft; }
    void setIncrementalSliceNs(std::int64_t ns) { sliceNs_ = ns; }

    void setAutomaticCollection(bool enabled) override {
        automatic_ = enabled;
        ++setAutomaticCalls;
    }
    bool automaticCollection() const override { return automatic_; }
    std::int64_t usedHeapBytes() const override;
    bool collectIncremental(std::int64_t budgetNs) override;
    std::int64_t incrementalSliceNs() const override { return sliceNs_; }
    void collectFull() override { ++fullCollections; }
    void collectGeneration0() override { ++generation0Collections; }

    int setAutomaticCalls = 0;
    int incrementalCalls = 0;
    std::int64_t lastIncrementalBudgetNs = 0;
    int fullCollections = 0;
    int generation0Collections = 0;
    mutable int heapReads = 0;

  private:
    bool automatic_ = true;
    std::vector<std::int64_t> script_{0};
    mutable std::size_t next_ = 0;
    int incrementalWorkLeft_ = 0;
    std::int64_t sliceNs_ = 3'000'000;
};

}  // namespace engine
