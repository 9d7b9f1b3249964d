/*
 * Checks the content-blocker's text helpers. compactRuleList turns rule-list text into compact
 * JSON text or nullopt; allowedHosts, allowListRule and appendRule turn typed allow-list entries
 * into one ignore-previous-rules rule added at the end of a list. Each table pairs an input with
 * its expected result and is labelled by the fault the case would catch. The compactor cases
 * require output that keeps key order, number spellings and wide integers exactly, emits only the
 * escapes it needs, and maps valid JSON that is not a list of objects to an empty list.
 */
#include "extensions/content-blocker/rule_list_compactor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "extensions/content-blocker/allow_list_rule.h"
#include "shared/json.h"

namespace velmora::content_blocker {
namespace {

// A rule list whose deepest value sits `depth` containers deep (the list itself is the first).
std::string nested(int depth) {
    // The list and its object take two levels, and inner arrays fill the rest: nested(4) gives
    // [{"a":[[]]}] with four containers, and nested(2) puts the number 0 in the object.
    const int inner = depth - 2;
    const std::string value =
        inner > 0 ? std::string(inner, '[') + std::string(inner, ']') : std::string("0");
    return "[{\"a\":" + value + "}]";
}

TEST(RuleListCompactorTest, RewritesRuleListsCompactlyAndKeepsEveryValue) {
    struct Case {
        const char* fault;
        std::string input;
        std::string expected;
    } cases[] = {
        {"white space kept", "[\n  { \"trigger\" : {\"url-filter\" :\t\".*\"} } ,\r\n {} ]\n",
         R"([{"trigger":{"url-filter":".*"}},{}])"},
        {"empty list lost", " [ ] ", "[]"},
        {"commas misplaced in nested containers",
         R"([{"a":[1,[2,{}],[]],"b":{},"c":[{"d":null}]}])",
         R"([{"a":[1,[2,{}],[]],"b":{},"c":[{"d":null}]}])"},
        {"key order changed", R"([{"z":1,"a":2,"m":3}])", R"([{"z":1,"a":2,"m":3}])"},
        {"scalars changed", R"([{"t":true,"f":false,"n":null,"i":-42,"u":18446744073709551615}])",
         R"([{"t":true,"f":false,"n":null,"i":-42,"u":18446744073709551615}])"},
        {"decimal digits changed", R"([{"x":1.50,"y":-2.5e-3,"z":1E2}])",
         R"([{"x":1.50,"y":-2.5e-3,"z":1E2}])"},
        {"integer too large for 64 bits lost", R"([{"big":123456789012345678901234567890}])",
         R"([{"big":123456789012345678901234567890}])"},
        {"needed escapes dropped", R"([{"s":"q\" b\\ n\n t\t r\r b\b f\f c\u0001 d\u007f"}])",
         "[{\"s\":\"q\\\" b\\\\ n\\n t\\t r\\r b\\b f\\f c\\u0001 d\x7f\"}]"},
        {"needless escapes kept", R"([{"s":"\/ \u00e9 \ud83c\udf6a \u0041"}])",
         "[{\"s\":\"/ \xc3\xa9 \xf0\x9f\x8d\xaa A\"}]"},
        {"escapes in keys dropped", R"([{"k\"ey\n":1}])", R"([{"k\"ey\n":1}])"},
        {"UTF-8 altered", "[{\"s\":\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\xaa\"}]",
         "[{\"s\":\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\xaa\"}]"},
        {"NUL in a string cut", R"([{"s":"a\u0000b"}])", R"([{"s":"a\u0000b"}])"},
        {"byte order mark refused", "\xef\xbb\xbf[{}]", "[{}]"},
        {"deepest allowed nesting refused", nested(kMaxJsonDepth), nested(kMaxJsonDepth)},
        // Valid JSON that is no list of rule objects gives an empty list, not a failure.
        {"top-level object taken for rules", R"({"trigger":{}})", "[]"},
        {"top-level string taken for rules", R"("[{}]")", "[]"},
        {"top-level number taken for rules", "7", "[]"},
        {"top-level null taken for rules", "null", "[]"},
        {"string element taken for a rule", R"([{},"x"])", "[]"},
        {"array element taken for a rule", R"([[{}]])", "[]"},
        {"null element taken for a rule", R"([{},null])", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(compactRuleList(c.input), std::optional<std::string>(c.expected));
    }
}

// Anything but exactly one valid JSON value gives nullopt, including invalid or overlong UTF-8,
// lone surrogates, an infinite number and nesting one past kMaxJsonDepth. 100000 open brackets
// must also be refused. The NUL case needs the length argument because the literal would otherwise
// end at the NUL.
TEST(RuleListCompactorTest, RefusesWhatIsNotOneValidJsonValue) {
    struct Case {
        const char* fault;
        std::string input;
    } cases[] = {
        {"empty text accepted", ""},
        {"blank text accepted", "  \n"},
        {"unterminated array accepted", "[{}"},
        {"unterminated string accepted", R"([{"a":"b}])"},
        {"mismatched brackets accepted", "[{]}"},
        {"trailing comma accepted", "[{},]"},
        {"trailing garbage accepted", "[{}] x"},
        {"second value accepted", "[] []"},
        {"single quotes accepted", "[{'a':1}]"},
        {"comment accepted", "[{}] // rules"},
        {"bare word accepted", "[{\"a\":undefined}]"},
        {"NaN accepted", "[{\"a\":NaN}]"},
        {"infinite number accepted", "[{\"a\":1e400}]"},
        {"leading zero accepted", "[{\"a\":01}]"},
        {"raw control character accepted", "[{\"a\":\"x\ty\"}]"},
        {"invalid UTF-8 byte accepted", "[{\"a\":\"\xff\"}]"},
        {"overlong UTF-8 accepted", "[{\"a\":\"\xc0\xaf\"}]"},
        {"encoded surrogate accepted", "[{\"a\":\"\xed\xa0\x80\"}]"},
        {"truncated UTF-8 accepted", "[{\"a\":\"\xe2\x82\"}]"},
        {"lone surrogate escape accepted", R"([{"a":"\ud800"}])"},
        {"bad escape accepted", R"([{"a":"\x41"}])"},
        {"nesting past the limit accepted", nested(kMaxJsonDepth + 1)},
        {"deep nesting without rules accepted", std::string(100000, '[')},
        {"NUL byte after the value accepted", std::string("[]\0", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(compactRuleList(c.input), std::nullopt);
    }
}

TEST(AllowListRuleTest, TakesTheHostsNormalizedHostGivesInOrderWithDuplicates) {
    EXPECT_EQ(allowedHosts({"  HTTPS://www.Example.COM/a?b#c ", "intranet", "", "news.example.org",
                            "example.com", "localhost:8080", "www.www.example.net"}),
              (std::vector<std::string>{"example.com", "news.example.org", "example.com",
                                        "localhost", "www.example.net"}));
    EXPECT_TRUE(allowedHosts({"intranet", " ", "http://"}).empty());
}

// Each host gets a leading star in if-domain, duplicates are kept, and the rule comes out as
// compact text with trigger before action.
TEST(AllowListRuleTest, IgnoresEarlierRulesOnEveryHostAndItsSubdomains) {
    EXPECT_EQ(allowListRule({"example.com", "example.com", "news.example.org"}),
              std::optional<std::string>(
                  R"({"trigger":{"url-filter":".*","if-domain":["*example.com","*example.com",)"
                  R"("*news.example.org"]},"action":{"type":"ignore-previous-rules"}})"));
}

// The new rule goes before the closing bracket, after a comma only when the list already has
// rules; empty text yields a one-rule list.
TEST(AllowListRuleTest, AppendsAsTheLastElement) {
    struct Case {
        const char* fault;
        std::string list;
        std::string expected;
    } cases[] = {
        {"comma before the only rule", "[]", "[{\"r\":1}]"},
        {"comma missing after the rules", R"([{},{"a":[]}])", R"([{},{"a":[]},{"r":1}])"},
        {"broken text on an empty string", "", "[{\"r\":1}]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(appendRule(c.list, R"({"r":1})"), c.expected);
    }
}

}  // namespace
}  // namespace velmora::content_blocker
