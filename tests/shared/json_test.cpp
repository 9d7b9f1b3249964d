/*
 * Exercises parseJson and dumpJson, both of which return an optional. Parsing must accept exactly
 * one value with nothing but white space around it, and refuse bad or overlong UTF-8, numbers out
 * of range, NaN, and nesting deeper than kMaxJsonDepth. Dumping writes compact text in key order,
 * refuses a non-finite number at any depth, and replaces invalid UTF-8 rather than failing.
 */
#include "shared/json.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Builds depth arrays nested in one another; nested(3) is "[[[]]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ParseJson, AcceptsOrRefusesText) {
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    } cases[] = {
        {"object", R"({"a":1,"b":[true,null]})", true},
        {"top-level scalar", "12", true},
        {"surrounding white space", " \n{}\t", true},
        {"empty text", "", false},
        {"truncated object", R"({"a":)", false},
        {"trailing garbage", "{} x", false},
        {"two values", "{}{}", false},
        {"NUL after a value", std::string("[]\0junk", 7), false},
        {"NUL inside a string", std::string("[\"a\0b\"]", 7), false},
        {"single quotes", "{'a':1}", false},
        {"comment", "{} // note", false},
        {"number too large for a double", "[1e400]", false},
        {"NaN literal", "[NaN]", false},
        {"invalid UTF-8 in a string", "[\"\xff\"]", false},
        {"overlong UTF-8 in a string", "[\"\xc0\xaf\"]", false},
        {"UTF-8 text", "[\"\xc3\xa9\xe2\x82\xac\"]", true},
        {"nesting at the limit", nested(kMaxJsonDepth), true},
        {"nesting past the limit", nested(kMaxJsonDepth + 1), false},
        {"deep nesting that would exhaust the stack", nested(1'000'000), false},
        {"brackets inside strings do not count",
         "[\"" + std::string(2000, '[') + "\\\"" + std::string(2000, '{') + "\"]", true},
        {"objects count like arrays", std::string(kMaxJsonDepth + 1, '{'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseJson(c.text).has_value(), c.parses);
    }
}

TEST(ParseJson, KeepsKeyOrder) {
    // The keys z, a and m must come back in the order they were written, not sorted.
    const auto parsed = parseJson(R"({"z":1,"a":2,"m":3})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(dumpJson(*parsed), R"({"z":1,"a":2,"m":3})");
}

TEST(DumpJson, RefusesNonFiniteNumbersAnywhere) {
    // Each non-finite value must be refused both on its own and when buried inside an object, an
    // array and another object.
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(dumpJson(Json(bad)));
        EXPECT_FALSE(dumpJson(Json{{"a", Json::array({1, Json::object({{"b", bad}})})}}));
    }
}

TEST(DumpJson, WritesCompactUtf8) {
    const Json value = {{"text", "caf\xc3\xa9"}, {"list", Json::array({1, 2.5})}};
    EXPECT_EQ(dumpJson(value), "{\"text\":\"caf\xc3\xa9\",\"list\":[1,2.5]}");
}

TEST(DumpJson, ReplacesInvalidUtf8InsteadOfFailing) {
    const auto dumped =
        dumpJson(Json("a\xff"
                      "b"));
    ASSERT_TRUE(dumped);
    EXPECT_EQ(*dumped,
              "\"a\xef\xbf\xbd"
              "b\"");
}

}  // namespace
}  // namespace velmora
