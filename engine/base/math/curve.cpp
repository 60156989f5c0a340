/*
 * Stores keyframes ordered by time and interpolates between them. Both ways of adding a key, and
 * moveKey(), place it through insertSorted(), which relies on the existing order, as does the
 * binary search in evaluate(). Callers check for a clashing time first, since insertSorted() does
 * not.
 */
#include "engine/base/math/curve.h"

#include <algorithm>
#include <cmath>

#include "engine/base/error.h"

namespace engine {

Curve::Curve(std::vector<Keyframe> keys) {
    // The sort is stable so that, among equal times, the key given first comes first and is the
    // one kept below.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    for (const Keyframe& k : keys) {
        if (keys_.empty() || keys_.back().time != k.time) {
            keys_.push_back(k);
        }
    }
}

// Compares times exactly, so keys that differ by the smallest float step are distinct.
int Curve::indexOfTime(float time) const {
    for (int i = 0; i < length(); ++i) {
        if (keys_[static_cast<std::size_t>(i)].time == time) {
            return i;
        }
    }
    return -1;
}

int Curve::insertSorted(const Keyframe& key) {
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const auto index = it - keys_.begin();
    keys_.insert(it, key);
    return static_cast<int>(index);
}

int Curve::addKey(const Keyframe& key) {
    // A NaN time would break the ordering the binary searches depend on.
    if (!std::isfinite(key.time) || indexOfTime(key.time) >= 0) {
        return -1;
    }
    return insertSorted(key);
}

int Curve::addKey(float time, float value) {
    // Inserted flat first, because the neighbours are known once the index is.
    const int index = addKey(Keyframe{time, value, 0.0f, 0.0f});
    if (index < 0) {
        return index;
    }
    const auto i = static_cast<std::size_t>(index);
    const bool hasPrev = i > 0;
    const bool hasNext = i + 1 < keys_.size();
    float slope = 0.0f;
    if (hasPrev && hasNext) {
        const Keyframe& p = keys_[i - 1];
        const Keyframe& n = keys_[i + 1];
        // The new value plays no part here: neighbours (0, 0) and (2, 4) give slope 2 whatever
        // lies between.
        slope = (n.value - p.value) / (n.time - p.time);
    } else if (hasPrev) {
        slope = (value - keys_[i - 1].value) / (time - keys_[i - 1].time);
    } else if (hasNext) {
        slope = (keys_[i + 1].value - value) / (keys_[i + 1].time - time);
    }
    keys_[i].inTangent = slope;
    keys_[i].outTangent = slope;
    return index;
}

int Curve::moveKey(int index, const Keyframe& key) {
    checkedIndex(keys_, index);
    Keyframe moved = key;
    const int clash = indexOfTime(key.time);
    // Finding the key itself is no clash, so its value can change at an unchanged time. A
    // non-finite time also keeps the old one.
    if ((clash >= 0 && clash != index) || !std::isfinite(key.time)) {
        moved.time = keys_[static_cast<std::size_t>(index)].time;
    }
    // Erased before inserting, so the returned index counts positions without the old entry.
    keys_.erase(keys_.begin() + index);
    return insertSorted(moved);
}

void Curve::removeKey(int index) {
    checkedIndex(keys_, index);
    keys_.erase(keys_.begin() + index);
}

float Curve::evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    // A NaN time yields the first value.
    if (std::isnan(time) || time <= keys_.front().time) {
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    // The returns above leave time strictly inside the range, so the search finds a key that has a
    // predecessor.
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float dt = k1.time - k0.time;
    // A non-finite tangent on either side holds the left value until the next key.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) {
        return k0.value;  // stepped segment
    }
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. Halfway the weights
    // are 0.5, 0.125, 0.5 and -0.125; values 0 and 10 with flat tangents give 5.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
