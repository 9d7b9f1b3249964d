// The fast message reader must agree with the shared parser whenever it answers.
#include <gtest/gtest.h>

#include <string>

#include "extensions/native-host/message_json.h"

namespace velmora::nativehost {
namespace {

TEST(MessageJsonTest, ReadsWhatTheParserReads) {
    struct Case {
        const char* fault;
        std::string text;
        bool readHere;  // false: the reader leaves it to the parser
    };
    // Cases marked true must be answered by the fast reader. Cases marked false are declined and
    // left to the full parser, which may accept or refuse them. The last two cases differ by a
    // single bracket pair, which pins the nesting depth at which the reader stops.
    const Case cases[] = {
        {"plain message misread", R"({"action":"get","key":"duskveil"})", true},
        {"whitespace misread", " \t\r\n{ \"a\" : \"b\" , \"c\" :\"d\" } \n", true},
        {"empty object misread", "{}", true},
        {"escapes misread", R"({"a":"q\"b\\s\/f\bf\fn\nr\rt\tu\u00e9\u20AC\ud83d\ude00\u0000"})",
         true},
        {"UTF-8 misread", "{\"a\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\"}", true},
        {"nested values misread",
         R"({"value":{"a":[1,2.5,-3e2,true,null,"x]}"]},"n":-0,"b":false})", true},
        {"repeated key misread", R"({"a":"1","b":"2","a":"3"})", true},
        {"long string misread", "{\"data\":\"" + std::string(100000, 'Q') + "\"}", true},
        {"top-level array taken", "[1]", false},
        {"byte-order mark taken", "\xEF\xBB\xBF{\"a\":\"b\"}", false},
        {"unclosed string taken", R"({"a":"b)", false},
        {"control character taken", "{\"a\":\"b\x01\"}", false},
        {"bad escape taken", R"({"a":"\x"})", false},
        {"lone low surrogate taken", R"({"a":"\udc00"})", false},
        {"lone high surrogate taken", R"({"a":"\ud800x"})", false},
        {"overlong UTF-8 taken", "{\"a\":\"\xC0\xAF\"}", false},
        {"encoded surrogate taken", "{\"a\":\"\xED\xA0\x80\"}", false},
        {"code point past U+10FFFF taken", "{\"a\":\"\xF4\x90\x80\x80\"}", false},
        {"trailing garbage taken", R"({"a":"b"}x)", false},
        {"missing comma taken", R"({"a":"b" "c":"d"})", false},
        {"trailing comma taken", R"({"a":"b",})", false},
        {"bad number taken", R"({"a":01})", false},
        {"number with a space taken", R"({"a":1 2})", false},
        {"byte-order mark inside taken",
         "{\"a\":\xEF\xBB\xBF"
         "1}",
         false},
        {"unquoted key taken", R"({a:"b"})", false},
        {"too deep taken", "{\"a\":" + std::string(512, '[') + std::string(512, ']') + "}", false},
        {"deepest allowed refused", "{\"a\":" + std::string(511, '[') + std::string(511, ']') + "}",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto read = readMessageObject(c.text);
        // Checks that the reader answers exactly when expected, not merely that it agrees when it
        // does answer.
        EXPECT_EQ(read.has_value(), c.readHere);
        const auto parsed = parseJson(c.text);
        if (read) {
            ASSERT_TRUE(parsed);
            EXPECT_EQ(*read, *parsed);
            // Dumps are compared as well as values, so the two results must also serialise alike.
            EXPECT_EQ(dumpJson(*read), dumpJson(*parsed));
        }
        // parseMessage must give the parser's result on every case, including the ones the fast
        // reader declines, which covers its fallback path.
        EXPECT_EQ(parseMessage(c.text), parsed);
    }
}

}  // namespace
}  // namespace velmora::nativehost
