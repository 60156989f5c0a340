/*
 * Reports process memory from Linux's /proc, and offers a scripted counterpart that replays set
 * values and counts its calls.
 */
#include "engine/base/memory.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace engine {

std::int64_t ProcessMemoryControl::usedHeapBytes() const {
    std::ifstream statm("/proc/self/statm");
    std::int64_t sizePages = 0;
    std::int64_t residentPages = 0;
    // The first two fields are total and resident pages. The result is the resident size of the
    // whole process; a failed read gives 0.
    if (!(statm >> sizePages >> residentPages)) {
        return 0;
    }
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? residentPages * pageSize : 0;
}

std::int64_t FakeMemoryControl::usedHeapBytes() const {
    ++heapReads;
    if (script_.empty()) {
        return 0;
    }
    // The last entry repeats once the script runs out: {10, 20} reads 10, 20, 20. The empty check
    // must come first, as size() - 1 would wrap.
    const std::int64_t bytes = script_[std::min(next_, script_.size() - 1)];
    if (next_ < script_.size()) {
        ++next_;
    }
    return bytes;
}

bool FakeMemoryControl::collectIncremental(std::int64_t budgetNs) {
    ++incrementalCalls;
    lastIncrementalBudgetNs = budgetNs;
    // Returns true once per remaining unit of work, whatever the budget.
    if (incrementalWorkLeft_ > 0) {
        --incrementalWorkLeft_;
        return true;
    }
    return false;
}

}  // namespace engine
