/*
 * Turns a stored seed into a damaged input for the readers under test. Mutate flips a coin between
 * two ways: mutateTree parses the seed, edits nodes and prints it again, so the damage sits in the
 * values, while mutateBytes cuts, splices and overwrites raw text and may break the syntax too.
 * Both take their bad values from hostileValue. Each random choice comes from the caller's
 * generator, so the same build, seeds and generator state give the same input again.
 */
#include <algorithm>
#include <array>
#include <string>

#include "engine/base/json.h"
#include "fuzz_harness.h"

namespace fuzz {
namespace {

// Values that broke readers before, or sit on a boundary.
const std::array<std::string_view, 24> kTokens = {
    "18446744073709551615",
    "18446744071562067968",
    "-9223372036854775809",
    "2147483648",
    "-2147483649",
    "1e300",
    "-1e300",
    "1e38",
    "1e-45",
    "1e-9",
    "0",
    "-0.0",
    "\"NaN\"",
    "\"Infinity\"",
    "\"-Infinity\"",
    "null",
    "true",
    "[]",
    "{}",
    "\"\\u0000\"",
    "\"\\ud800\"",
    "2147483647",
    "65537",
    "-1",
};

// Gives an index from 0 to size - 1. For size 0 it gives 0, since size - 1 would wrap to the
// largest value; a caller that indexes with the result must rule out an empty container itself.
std::size_t pick(std::mt19937_64& random, std::size_t size) {
    return size == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
}

// Builds 1 to 3000 levels around a single 1, as [[1]] or {"a":{"a":1}} for depth 2, to strain
// readers that recurse.
std::string nestedText(std::mt19937_64& random) {
    const std::size_t depth = 1 + pick(random, 3000);
    const bool objects = pick(random, 2) == 0;
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) {
        text += objects ? "{\"a\":" : "[";
    }
    text += "1";
    for (std::size_t i = 0; i < depth; ++i) {
        text += objects ? "}" : "]";
    }
    // One text in four loses its end. The new length is below the old one, so at least one closing
    // sign is missing.
    if (pick(random, 4) == 0) {
        text.resize(pick(random, text.size()));  // unterminated
    }
    return text;
}

// A quarter nested texts, a quarter strings of 1 to 100000 letters, and half tokens, because the
// draws 2 and 3 both reach default.
std::string hostileValue(std::mt19937_64& random) {
    switch (pick(random, 4)) {
        case 0:
            return nestedText(random);
        case 1:
            return "\"" + std::string(1 + pick(random, 100000), 'x') + "\"";
        default:
            return std::string(kTokens[pick(random, kTokens.size())]);
    }
}

// Every node of a tree, parents before children.
void collect(engine::Json& node, std::vector<engine::Json*>& out) {
    out.push_back(&node);
    if (node.is_structured()) {
        for (auto& child : node) {
            collect(child, out);
        }
    }
}

std::string mutateTree(const std::string& seed, std::mt19937_64& random) {
    engine::Json tree;
    try {
        tree = engine::parseJson(seed);
    } catch (const engine::JsonError&) {
        // A seed that is not JSON, such as a script, comes back unchanged; only mutateBytes can
        // alter it.
        return seed;
    }
    const int edits = 1 + static_cast<int>(pick(random, 3));
    for (int i = 0; i < edits; ++i) {
        // Collected anew for each edit, because the edit before may have moved or freed the nodes
        // these pointers lead to. The root is in the list, so it is never empty and the root
        // itself can be picked.
        std::vector<engine::Json*> nodes;
        collect(tree, nodes);
        engine::Json& node = *nodes[pick(random, nodes.size())];
        switch (pick(random, 4)) {
            case 0:
            case 1: {
                try {
                    node = engine::parseJson(hostileValue(random));
                } catch (const engine::JsonError&) {
                    // A nested text that lost its end does not parse; the node becomes null, so
                    // the edit still counts.
                    node = nullptr;
                }
                break;
            }
            case 2:
                if (node.is_object() && !node.empty()) {
                    auto it = node.begin();
                    std::advance(it, static_cast<long>(pick(random, node.size())));
                    const std::string key = it.key();  // erase must not read a dead key
                    node.erase(key);
                } else if (node.is_array() && !node.empty()) {
                    node.erase(pick(random, node.size()));
                }
                break;
            default:
                // The same subtree again, as a sibling or in place of a leaf.
                if (node.is_array() && !node.empty()) {
                    // Copied out first: push_back may move the array's storage while the element
                    // is still being read. [1,2] can become [1,2,1].
                    const engine::Json copy = node[pick(random, node.size())];
                    node.push_back(copy);
                } else if (nodes.size() > 1) {
                    node = *nodes[pick(random, nodes.size())];
                }
                break;
        }
    }
    return engine::dumpCompact(tree);
}

std::string mutateBytes(std::string text, const std::vector<std::string>& seeds,
                        std::mt19937_64& random) {
    const int edits = 1 + static_cast<int>(pick(random, 4));
    for (int i = 0; i < edits; ++i) {
        // The range includes text.size(), so an insertion can also land at the very end.
        const std::size_t at = pick(random, text.size() + 1);
        switch (pick(random, 6)) {
            case 0:
                if (!text.empty()) {
                    text[pick(random, text.size())] = static_cast<char>(pick(random, 256));
                }
                break;
            case 1:
                text.insert(at, hostileValue(random));
                break;
            case 2:
                text.erase(at, pick(random, 64));
                break;
            case 3: {
                const std::size_t from = pick(random, text.size());
                text.insert(at, text.substr(from, pick(random, 128)));
                break;
            }
            case 4: {
                // Needs at least one seed, as pick gives 0 for an empty list. The start of the
                // text is joined to the tail of a seed: "abcd" cut at 2 and "wxyz" taken from 3
                // give "abz".
                const std::string& other = seeds[pick(random, seeds.size())];
                const std::size_t from = pick(random, other.size());
                text = text.substr(0, at) + other.substr(from);
                break;
            }
            default:
                text.resize(at);
                break;
        }
    }
    return text;
}

}  // namespace

std::string Mutate(const std::string& seed, const std::vector<std::string>& seeds,
                   std::mt19937_64& random) {
    return pick(random, 2) == 0 ? mutateTree(seed, random) : mutateBytes(seed, seeds, random);
}

}  // namespace fuzz
