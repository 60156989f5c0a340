/*
 * Turns a slash-separated path such as "Car/Wheel[2]" into a game object, and an object back into
 * such a path. SplitPath cuts the text into segments, PathSearch walks the hierarchy depth first
 * from the scene roots or a given object's children, and the result carries either a handle or a
 * text naming the step that failed. ObjectPathOf writes indexes by the same rule the search reads
 * them with: same-named siblings in order, leaving out those pending destruction.
 */
#include "app/script/object_path.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace app::script {
namespace {

struct Segment {
    // A view into the caller's path text, which must outlive the segments.
    std::string_view name;
    int index = -1;  // -1: every object of that name, in order
};

// "Name[3]" -> {Name, 3}; anything else is a plain name.
Segment ParseSegment(std::string_view text) {
    // For "Wheel[2]" open is 5 and the digits are the one character at 6. "[3]", "Wheel[]",
    // "Wheel[-1]" or an index too big for int keep their brackets and count as plain names.
    if (text.size() >= 3 && text.back() == ']') {
        const auto open = text.rfind('[');
        if (open != std::string_view::npos && open > 0 && open + 2 < text.size()) {
            const std::string_view digits = text.substr(open + 1, text.size() - open - 2);
            int index = 0;
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), index);
            if (ec == std::errc() && end == digits.data() + digits.size() && index >= 0) {
                return {text.substr(0, open), index};
            }
        }
    }
    return {text, -1};
}

std::string SegmentText(const Segment& segment) {
    std::string text(segment.name);
    if (segment.index >= 0) {
        text += "[" + std::to_string(segment.index) + "]";
    }
    return text;
}

std::vector<Segment> SplitPath(std::string_view path) {
    std::vector<Segment> out;
    while (true) {
        const auto slash = path.find('/');
        // Without a slash substr takes all that is left, so even an empty path yields one segment
        // and segments_[0] exists.
        out.push_back(ParseSegment(path.substr(0, slash)));
        if (slash == std::string_view::npos) {
            return out;
        }
        path.remove_prefix(slash + 1);
    }
}

class PathSearch {
  public:
    explicit PathSearch(std::vector<Segment> segments) : segments_(std::move(segments)) {}

    // `at(i)` for i below `count` are the candidates for segment `depth`.
    engine::GameObject* search(std::size_t depth, int count,
                               const std::function<engine::GameObject&(int)>& at) {
        const Segment& segment = segments_[depth];
        int seen = 0;
        for (int i = 0; i < count; ++i) {
            engine::GameObject& candidate = at(i);
            if (candidate.destroyPending() || candidate.name() != segment.name) {
                continue;
            }
            // seen counts only candidates that passed the name test above. For index 1 the first
            // compares 0 and is skipped, the second compares 1 and goes on.
            if (segment.index >= 0 && seen++ != segment.index) {
                continue;
            }
            if (depth + 1 == segments_.size()) {
                return &candidate;
            }
            // A dead end below an unindexed name is not final: the loop goes on to the next object
            // of that name.
            if (engine::GameObject* found = search(
                    depth + 1, candidate.childCount(),
                    [&candidate](int c) -> engine::GameObject& { return candidate.childAt(c); })) {
                return found;
            }
            // An index fits one candidate only, so no later sibling can succeed.
            if (segment.index >= 0) {
                break;
            }
        }
        // Deeper levels fail before the ones above them, so max keeps the deepest. For
        // "Car/Wheel/Rim" with no Rim, depth 2 is recorded first and the later 1 and 0 do not
        // lower it.
        failedDepth_ = std::max(failedDepth_, depth);
        return nullptr;
    }

    // Meaningful only after search has returned nullptr. The parent is spelled from the path's own
    // segments, so it does not tell which of several same-named objects was tried.
    std::string problem(std::string_view path, std::string_view base) const {
        const std::string text = "'" + std::string(path) + "' names nothing: ";
        if (failedDepth_ == 0) {
            return text + "no object '" + SegmentText(segments_[0]) + "' " + std::string(base);
        }
        std::string parent;
        for (std::size_t i = 0; i < failedDepth_; ++i) {
            parent += (i ? "/" : "") + SegmentText(segments_[i]);
        }
        return text + "no '" + SegmentText(segments_[failedDepth_]) + "' under '" + parent + "'";
    }

  private:
    std::vector<Segment> segments_;
    std::size_t failedDepth_ = 0;
};

}  // namespace

ObjectPathResult FindObjectPath(engine::Engine& engine, std::string_view path) {
    PathSearch search(SplitPath(path));
    engine::World& world = engine.world();
    if (engine::GameObject* found =
            search.search(0, world.rootCount(),
                          [&world](int i) -> engine::GameObject& { return world.rootAt(i); })) {
        return {engine::handleOf(*found), {}};
    }
    return {{}, search.problem(path, "in the loaded scenes")};
}

ObjectPathResult FindChildPath(engine::GameObject& from, std::string_view path) {
    PathSearch search(SplitPath(path));
    if (engine::GameObject* found =
            search.search(0, from.childCount(),
                          [&from](int i) -> engine::GameObject& { return from.childAt(i); })) {
        return {engine::handleOf(*found), {}};
    }
    return {{}, search.problem(path, "under '" + ObjectPathOf(from) + "'")};
}

std::string ObjectPathOf(const engine::GameObject& object) {
    // Same-named siblings before it; a template's root is among no scene roots and gets none.
    int sameBefore = 0;
    bool found = false;
    auto count = [&](const engine::GameObject& sibling) {
        if (&sibling == &object) {
            found = true;
        } else if (sibling.name() == object.name() && !sibling.destroyPending()) {
            ++sameBefore;
        }
        // Returning false ends the loops below once the object itself is met, so siblings after it
        // are not counted.
        return !found;
    };
    if (const engine::GameObject* parent = object.parent()) {
        for (int i = 0; i < parent->childCount() && count(parent->childAt(i)); ++i) {
        }
    } else {
        const engine::World& world = object.engine().world();
        for (int i = 0; i < world.rootCount() && count(world.rootAt(i)); ++i) {
        }
    }
    std::string segment = object.name();
    // The first of its name gets no index, since the search tries it first; the third "Wheel"
    // becomes "Wheel[2]". When found is false the loop ran over all the roots, and its count says
    // nothing about this object's place.
    if (found && sameBefore > 0) {
        segment += "[" + std::to_string(sameBefore) + "]";
    }
    if (const engine::GameObject* parent = object.parent()) {
        return ObjectPathOf(*parent) + "/" + segment;
    }
    return segment;
}

}  // namespace app::script
