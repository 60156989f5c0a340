/*
 * Holds the JSON layer to exact text on the way out and to forgiving reads on the way in. Values
 * built in memory are dumped and compared as strings, then text is parsed and its members are
 * fetched by name into caller variables. The scalar readers return Read, Missing or WrongType and
 * leave the variable as it was unless the value was usable, so a default set beforehand survives.
 * Malformed text is different: it throws instead of giving a status.
 */
#include "engine/base/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace engine {
namespace {

// The names are not in alphabetical order (topSpeedLevel comes before enginePowerLevel), so an
// object type that sorts its members would fail here.
TEST(JsonTest, CompactFormKeepsOrderAndHasNoWhitespace) {
    Json item = Json::object();
    for (const char* name : {"topSpeedLevel", "enginePowerLevel", "brakingPowerLevel",
                             "torqueLevel", "selectedTyreIndex", "selectedColorIndex"}) {
        item[name] = 0;
    }
    item["paintColor"] = Json::array();
    Json root = Json::object();
    root["items"] = Json::array({item});
    EXPECT_EQ(dumpCompact(root),
              R"({"items":[{"topSpeedLevel":0,"enginePowerLevel":0,"brakingPowerLevel":0,)"
              R"("torqueLevel":0,"selectedTyreIndex":0,"selectedColorIndex":0,"paintColor":[]}]})");
}

// Whole floats are written without a fraction, so -2 and not -2.0, while 69.5 and 0.5 keep theirs.
TEST(JsonTest, IndentedFormUsesFourSpaces) {
    Json root = Json::object();
    root["isDamaged"] = true;
    root["health"] = floatJson(69.5f);
    root["position"] = vector3Json({1, 0.5f, -2});
    EXPECT_EQ(dumpIndented(root),
              "{\n    \"isDamaged\": true,\n    \"health\": 69.5,\n    \"position\": {\n"
              "        \"x\": 1,\n        \"y\": 0.5,\n        \"z\": -2\n    }\n}");
}

TEST(JsonTest, FloatsAreWrittenFromTheFloatValueAndReadBackBitIdentical) {
    const float values[] = {
        0.1f,        1.0f / 3.0f, 69.0f,  -0.0001f, 3.4028235e38f, 1.17549435e-38f,
        123456.789f, 7.7671f,     1e-45f, -0.0f};
    for (float v : values) {
        Json j = Json::object();
        j["v"] = floatJson(v);
        const Json back = parseJson(dumpCompact(j));
        float read = 0.0f;
        ASSERT_EQ(readFloat(back, "v", read), FieldRead::Read);
        // Comparing bits catches a lost sign: -0.0f == 0.0f is true for floats, yet their bit
        // patterns differ.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(v)) << v;
    }
    // Widened to double first, 0.1f would print as 0.10000000149011612; the shortest text for the
    // float itself is 0.1.
    EXPECT_EQ(dumpCompact(floatJson(0.1f)), "0.1");
    EXPECT_EQ(dumpCompact(floatJson(5.0f)), "5");
    float nan = 0.0f;
    ASSERT_EQ(readFloat(parseJson(R"({"v":)" + dumpCompact(floatJson(NAN)) + "}"), "v", nan),
              FieldRead::Read);
    EXPECT_TRUE(std::isnan(nan));
}

TEST(JsonTest, ReadersKeepDefaultsForMissingOrWrongMembers) {
    const Json record = parseJson(R"({"verts":[{"a":1},{"a":"x"},{"a":3}],"health":"lots",
                                      "name":"car","extra":1,"isDamaged":true,"count":4.0})");
    float health = 100.0f;
    bool damaged = false;
    std::string name;
    std::int32_t count = 0;
    std::int32_t missing = 7;
    EXPECT_EQ(readFloat(record, "health", health), FieldRead::WrongType);
    EXPECT_EQ(health, 100.0f);
    EXPECT_EQ(readBool(record, "isDamaged", damaged), FieldRead::Read);
    EXPECT_TRUE(damaged);
    EXPECT_EQ(readString(record, "name", name), FieldRead::Read);
    // The text says 4.0, which still reads as an integer because nothing is lost.
    EXPECT_EQ(readInt(record, "count", count), FieldRead::Read);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(readInt(record, "nothing", missing), FieldRead::Missing);
    EXPECT_EQ(missing, 7);
    std::vector<int> as;
    EXPECT_EQ(readArray(record, "verts", as,
                        [](const Json& e, int& out) {
                            // Returning false drops the element, not the array: {"a":"x"} is
                            // skipped, 1 and 3 stay, and the array as a whole still counts as
                            // Read.
                            std::int32_t a = 0;
                            const bool ok = readInt(e, "a", a) == FieldRead::Read;
                            out = a;
                            return ok;
                        }),
              FieldRead::Read);
    EXPECT_EQ(as, (std::vector<int>{1, 3}));
    // The leftover 9 shows that a missing array empties its output, unlike the scalar readers,
    // which keep the old value.
    std::vector<int> none{9};
    EXPECT_EQ(readArray(record, "absent", none, [](const Json&, int&) { return true; }),
              FieldRead::Missing);
    EXPECT_TRUE(none.empty());
    Vector3 v{1, 2, 3};
    // Members are read one by one, so with y alone given, x and z keep 1 and 3.
    EXPECT_EQ(readVector3(parseJson(R"({"p":{"y":5}})"), "p", v), FieldRead::Read);
    EXPECT_EQ(v, Vector3(1, 5, 3));
    // A record that is not an object has no members, so the answer is Missing and not an
    // exception.
    EXPECT_EQ(readInt(Json(5), "count", count), FieldRead::Missing);
}

enum class Provider { None = 0, Alpha = 1, Beta = 2 };
constexpr EnumName<Provider> kProviders[] = {
    {"None", Provider::None}, {"Alpha", Provider::Alpha}, {"Beta", Provider::Beta}};

TEST(JsonTest, EnumsAcceptNameNumberOrNumberText) {
    const struct {
        const char* json;
        Provider expected;
    } cases[] = {{R"("Beta")", Provider::Beta},
                 {"1", Provider::Alpha},
                 {R"("2")", Provider::Beta},
                 {R"("0")", Provider::None}};
    for (const auto& c : cases) {
        EXPECT_EQ(enumFromJson<Provider>(parseJson(c.json), kProviders), c.expected) << c.json;
    }
    // In turn: a name outside the table, a type that is neither text nor number, a number with a
    // fraction, and a known name in the wrong case.
    for (const char* bad : {R"("Gamma")", "true", "1.5", R"("beta")"}) {
        EXPECT_THROW(enumFromJson<Provider>(parseJson(bad), kProviders), JsonError) << bad;
    }
    Provider p = Provider::None;
    EXPECT_EQ(readEnum<Provider>(parseJson(R"({"p":"Alpha"})"), "p", p, kProviders),
              FieldRead::Read);
    EXPECT_EQ(p, Provider::Alpha);
}

TEST(JsonTest, ParseErrorsThrowACatchableEngineError) {
    for (const char* bad : {"", "{ \"array\": }", "{\"a\":1", "[1,2,,]", "nul"}) {
        EXPECT_THROW(parseJson(bad), JsonError) << bad;
        try {
            // Parses again to catch through the base class, so a handler for EngineError alone
            // also sees parse failures.
            parseJson(bad);
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find("Invalid JSON"), std::string::npos);
        }
    }
    // Valid JSON that is not an object gives an empty optional, while broken text still throws, so
    // a caller has two failures to handle.
    EXPECT_FALSE(parseJsonObject("5").has_value());
    EXPECT_FALSE(parseJsonObject("[]").has_value());
    EXPECT_TRUE(parseJsonObject("{}").has_value());
    EXPECT_THROW(parseJsonObject("{"), JsonError);
}

}  // namespace
}  // namespace engine
