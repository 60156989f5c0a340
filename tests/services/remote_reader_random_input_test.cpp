#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/error.h"
#include "platform/firebase/config_value.h"
#include "services/analytics/json_helper.h"

namespace {

// Texts built from the characters remote values are made of, so the readers meet near-misses:
// half-finished arrays, stray quotes, exponents, signs, case variants.
std::string RandomText(std::mt19937& random) {
    static const std::vector<std::string> pieces{
        "[", "]",  "\"", ",", "a",   "RU",  "1",     "0",     "-",    "+",
        "e", "E",  ".",  "9", "nan", "inf", "true",  "False", "yes",  "off",
        " ", "\n", "{",  "}", ":",   "\\",  "\\u00", "null",  "1e999"};
    std::uniform_int_distribution<std::size_t> length(0, 12);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string text;
    for (std::size_t i = length(random); i > 0; --i) {
        text += pieces[pick(random)];
    }
    return text;
}

// Every reader of a remote text either answers or throws the engine's error: never anything
// else, never a crash (run under the sanitizers in CI).
TEST(RemoteReaderRandomInput, ReadersAnswerOrRaiseTheEngineErrorOnly) {
    std::mt19937 random(20261227);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = RandomText(random);
        const firebase::ConfigValue value(text);
        try {
            (void)value.BooleanValue();
        } catch (const engine::EngineError&) {
        }
        try {
            (void)value.DoubleValue();
        } catch (const engine::EngineError&) {
        }
        try {
            for (const std::string& element : JsonHelper::FromJson(text)) {
                EXPECT_LE(element.size(), text.size());
            }
        } catch (const engine::EngineError&) {
        }
    }
}

}  // namespace
