/*
 * Maps a MethodArg variant index to the word used in error messages; an index past the table gives
 * "unknown".
 */
#include "engine/core/method_arg.h"

namespace engine {

const char* methodArgTypeName(std::size_t variantIndex) {
    static constexpr const char* kNames[] = {"none",    "int",    "float",     "bool",
                                             "string",  "object", "component", "Vector2",
                                             "Vector3", "Color",  "HsbColor"};
    // Checks the count alone; the order must follow the variant's alternatives by hand.
    static_assert(std::size(kNames) == std::variant_size_v<MethodArg>);
    return variantIndex < std::size(kNames) ? kNames[variantIndex] : "unknown";
}

}  // namespace engine
