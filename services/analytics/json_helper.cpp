/*
 * Turns the text of a bare JSON array into a list of strings, where one element of another kind
 * fails the whole read.
 */
#include "services/analytics/json_helper.h"

#include "engine/base/json.h"

namespace JsonHelper {

std::vector<std::string> FromJson(const std::string& json) {
    // Given ["a"], the parser sees { "array": ["a"]}; given empty text it sees { "array": } and
    // fails.
    const engine::Json wrapped = engine::parseJson("{ \"array\": " + json + "}");
    const engine::Json& array = wrapped.at("array");
    if (!array.is_array()) {
        throw engine::JsonError("expected a JSON array of texts, not " + array.dump());
    }
    Wrapper<std::string> wrapper;
    for (const engine::Json& element : array) {
        if (!element.is_string()) {
            throw engine::JsonError("expected a JSON array of texts, but it holds " +
                                    element.dump());
        }
        wrapper.array.push_back(element.get<std::string>());
    }
    return wrapper.array;
}

}  // namespace JsonHelper
