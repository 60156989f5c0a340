// Hostile JSON: depth, number ranges, duplicate names and huge values in messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/json.h"

namespace engine {
namespace {

std::string nested(int depth, char open, char close, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), open) + inner +
           std::string(static_cast<std::size_t>(depth), close);
}

TEST(JsonLimitsTest, NestingBeyondTheLimitIsRefusedBeforeATreeIsBuilt) {
    // At the limit it still reads; one deeper, or far deeper (which used to exhaust the
    // stack of every reader that copied or printed the tree), is a JsonError.
    EXPECT_NO_THROW(parseJson(nested(kMaxJsonDepth, '[', ']')));
    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"arrays one deeper", nested(kMaxJsonDepth + 1, '[', ']')},
        {"arrays 100k deep", nested(100000, '[', ']')},
        {"objects 100k deep",
         [] {
             std::string t;
             for (int i = 0; i < 100000; ++i)
                 t += "{\"a\":";
             return t + "1" + std::string(100000, '}');
         }()},
        {"unterminated 100k deep", std::string(100000, '[')},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            parseJson(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find("Invalid JSON"), std::string::npos);
        }
    }
}

TEST(JsonLimitsTest, NumbersOutsideTheTargetRangeAreRefusedNotWrapped) {
    const struct {
        const char* text;
        bool intOk;
        bool floatOk;
    } cases[] = {
        {"18446744073709551615", false, true},  // 2^64-1 once read as -1
        {"18446744071562067968", false, true},  // once read as INT_MIN
        {"2147483648", false, true},
        {"-2147483649", false, true},
        {"2147483647", true, true},
        {"-2147483648", true, true},
        {"1e300", false, false},  // once read as Infinity
        {"-1e300", false, false},
        {"3.4028235e38", false, true},  // the largest float's shortest text
        {"3.5e38", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Json v = parseJson(c.text);
        EXPECT_EQ(intFromJson(v).has_value(), c.intOk);
        EXPECT_EQ(floatFromJson(v).has_value(), c.floatOk);
        std::int32_t i = 7;
        const FieldRead r = readInt(Json{{"k", v}}, "k", i);
        EXPECT_EQ(r == FieldRead::Read, c.intOk);
        if (!c.intOk) {
            EXPECT_EQ(i, 7);
        }
    }
    std::int64_t wide = 0;
    EXPECT_EQ(readInt64(parseJson(R"({"k":18446744073709551615})"), "k", wide),
              FieldRead::WrongType);
}

TEST(JsonLimitsTest, DuplicateNamesAreReportedAndTheLastHolds) {
    std::vector<std::string> warnings;
    const Json j = parseJson(R"({"a":1,"b":{"x":1,"x":2},"a":3})", &warnings);
    EXPECT_EQ(j["a"], 3);
    EXPECT_EQ(j["b"]["x"], 2);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("\"x\""), std::string::npos);
    EXPECT_NE(warnings[1].find("\"a\""), std::string::npos);
    // The same name in sibling objects is no duplicate.
    warnings.clear();
    parseJson(R"([{"a":1},{"a":2}])", &warnings);
    EXPECT_TRUE(warnings.empty());
}

TEST(JsonLimitsTest, ExcerptsOfHugeValuesAreShort) {
    const Json big = std::string(100000, 'x');
    const std::string text = jsonExcerpt(big);
    EXPECT_LE(text.size(), 210u);
    EXPECT_TRUE(text.ends_with("..."));
    EXPECT_EQ(jsonExcerpt(Json(5)), "5");
    // A cut never splits a two-byte character: the opening quote, then whole characters.
    std::string e;
    for (int i = 0; i < 150; ++i)
        e += "\xC3\xA9";
    const std::string excerpt = jsonExcerpt(Json(e), 100);
    EXPECT_EQ((excerpt.size() - 3 - 1) % 2, 0u);
}

}  // namespace
}  // namespace engine
