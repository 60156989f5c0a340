#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr bool operator==(const Keyframe&) const = default;
};

// A keyframe curve evaluated with cubic Hermite segments. Before the first key it holds the
// first value; after the last key it holds the last value. Keys stay sorted by time and no two
// share a time.
class Curve {
  public:
    Curve() = default;
    // Keys are sorted; of keys sharing a time the first is kept.
    explicit Curve(std::vector<Keyframe> keys);

    // Adds a key at (time, value) with smooth tangents from its neighbours (the slope between
    // the neighbouring keys, or towards the single neighbour at an end; flat when alone).
    // Existing keys keep their tangents. Returns the new key's index, or -1 when a key already
    // sits at that time.
    int addKey(float time, float value);
    // Adds a key with the tangents given. Same index rules as above.
    int addKey(const Keyframe& key);
    // Replaces key 'index' with 'key' and re-sorts. Returns the key's new index. When another
    // key already holds key.time the time is left unchanged (value and tangents still move).
    // An index out of range throws IndexOutOfRangeError.
    int moveKey(int index, const Keyframe& key);
    void removeKey(int index);

    float evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

  private:
    int indexOfTime(float time) const;
    int insertSorted(const Keyframe& key);

    std::vector<Keyframe> keys_;
};

}  // namespace engine
