// FocusSchedule and Vigilon: the two element records that extension scripts may write partly.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "shared/clock.h"
#include "shared/record_codec.h"
#include "shared/records/stillhour_settings.h"
#include "shared/records/vigilon_settings.h"

namespace velmora {
namespace {

template <class T>
std::optional<T> decode(const char* text) {
    const auto json = parseJson(text);
    if (!json) return std::nullopt;
    return decodeRecord<T>(*json);
}

TEST(FocusSchedule, AbsentOrNullKeysTakeTheirFallbacks) {
    // An empty object and an object whose keys are all null must decode alike. The id falls back
    // to a new 36-character value, days to an empty list, and start and end to 09:00 and 17:00.
    for (const char* text : {"{}", R"({"id":null,"days":null,"start":null,"end":null})"}) {
        SCOPED_TRACE(text);
        const auto schedule = decode<FocusSchedule>(text);
        ASSERT_TRUE(schedule);
        EXPECT_EQ(schedule->id.size(), 36u);
        // No day selected: not the Sunday-to-Thursday of a new schedule.
        EXPECT_TRUE(schedule->days.empty());
        EXPECT_EQ(schedule->start, "09:00");
        EXPECT_EQ(schedule->end, "17:00");
    }
}

TEST(FocusSchedule, ANewScheduleIsSundayToThursdayNineToFive) {
    // A default-constructed schedule differs from a decoded empty one: its days are 0 to 4.
    // Encoding writes id, days, start and end in that order.
    const FocusSchedule schedule;
    EXPECT_EQ(schedule.days, (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(
        encodeRecordBytes(schedule),
        R"({"id":")" + schedule.id + R"(","days":[0,1,2,3,4],"start":"09:00","end":"17:00"})");
}

TEST(FocusSchedule, PresentValuesOfTheWrongTypeFail) {
    struct Case {
        const char* name;
        const char* json;
        bool decodes;
    } cases[] = {
        {"stored values are kept", R"({"id":"X","days":[6,1],"start":"08:30","end":"12:00"})",
         true},
        {"days as a string", R"({"days":"1,2"})", false},
        {"a day as a string", R"({"days":[1,"2"]})", false},
        {"a fractional day", R"({"days":[2.5]})", false},
        {"a null day", R"({"days":[null]})", false},
        {"start as a number", R"({"start":900})", false},
        {"id as a number", R"({"id":7})", false},
        {"not an object", R"([])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode<FocusSchedule>(c.json).has_value(), c.decodes);
    }
    // Dereferencing is sound only because case 0 decodes. Days keep the stored order 6, 1 and are
    // not sorted.
    EXPECT_EQ(decode<FocusSchedule>(cases[0].json)->days, (std::vector<std::int64_t>{6, 1}));
}

TEST(Vigilon, AnObjectWithOnlyAUrlGetsTheFallbacks) {
    // With only url present, every other field takes its fallback: empty texts, enabled true, a
    // 60-minute interval and zero times.
    const auto page = decode<Vigilon>(R"({"url":"https://example.com/news"})");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->id.size(), 36u);
    EXPECT_EQ(page->url, "https://example.com/news");
    EXPECT_TRUE(page->title.empty());
    EXPECT_TRUE(page->selector.empty());
    EXPECT_TRUE(page->label.empty());
    EXPECT_TRUE(page->enabled);
    EXPECT_EQ(page->intervalMinutes, 60);
    EXPECT_TRUE(page->lastText.empty());
    EXPECT_EQ(page->lastChecked, 0);
    EXPECT_EQ(page->lastChanged, 0);
    EXPECT_EQ(page->createdAt, 0);
}

TEST(Vigilon, AMissingIdIsFreshAtEveryDecoding) {
    const char* stored = R"({"url":"https://example.com"})";
    // A missing id is generated anew at each decode, so two decodes of the same text differ, while
    // a stored id is kept as it is.
    EXPECT_NE(decode<Vigilon>(stored)->id, decode<Vigilon>(stored)->id);
    EXPECT_EQ(decode<Vigilon>(R"({"id":"KEPT"})")->id, "KEPT");
}

TEST(Vigilon, ValuesDecodeLenientlyButNotLoosely) {
    struct Case {
        const char* name;
        const char* json;
        bool decodes;
        // These defaults let the failing cases leave both fields out. The interval is a double
        // here so that 15 and 15.0 compare as equal.
        bool enabled = true;
        double intervalMinutes = 60;
    } cases[] = {
        {"null enabled is true", R"({"enabled":null})", true, true},
        {"false enabled stays false", R"({"enabled":false})", true, false},
        {"whole interval", R"({"intervalMinutes":15})", true, true, 15},
        {"interval with a fraction", R"({"intervalMinutes":15.0})", true, true, 15},
        {"interval as a string", R"({"intervalMinutes":"15"})", false},
        {"enabled as a number", R"({"enabled":1})", false},
        {"time as a string", R"({"lastChecked":"0"})", false},
        {"url as a list", R"({"url":["a"]})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = decode<Vigilon>(c.json);
        // ASSERT stops the test at the first mismatch, and continue skips the field checks for
        // cases that must fail.
        ASSERT_EQ(page.has_value(), c.decodes);
        if (!page) continue;
        EXPECT_EQ(page->enabled, c.enabled);
        EXPECT_EQ(page->intervalMinutes, c.intervalMinutes);
    }
}

TEST(Vigilon, OneBadPageFailsTheWholeList) {
    // A single element with the wrong type fails the whole list; the same list with a proper
    // boolean decodes.
    EXPECT_FALSE(decode<VigilonSettings>(R"({"items":[{"url":"a"},{"enabled":"yes"}]})"));
    EXPECT_TRUE(decode<VigilonSettings>(R"({"items":[{"url":"a"},{"enabled":true}]})"));
}

TEST(Vigilon, DisplayNamePrefersLabelThenTitleThenUrl) {
    struct Case {
        const char* name;
        const char* label;
        const char* title;
        const char* expected;
    } cases[] = {
        {"label wins", "Mine", "Title", "Mine"},
        {"title without a label", "", "Title", "Title"},
        {"url without either", "", "", "https://a.com"},
        {"a blank label is not empty", " ", "Title", " "},
    };
    // displayName takes the first non-empty of label, title and url. A label of one space counts
    // as non-empty, so it wins over the title.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vigilon page = Vigilon::withUrl("https://a.com");
        page.label = c.label;
        page.title = c.title;
        EXPECT_EQ(page.displayName(), c.expected);
    }
}

TEST(Vigilon, ANewPageEncodesAllElevenKeysWithItsCreationTime) {
    // createdAt must fall between two clock reads made around withUrl.
    const double before = millisecondsSince1970Now();
    const Vigilon page = Vigilon::withUrl("https://example.com");
    const double after = millisecondsSince1970Now();
    EXPECT_GE(page.createdAt, before);
    EXPECT_LE(page.createdAt, after);

    const auto json = encodeRecord(page);
    ASSERT_TRUE(json);
    std::vector<std::string> keys;
    // items() yields keys in stored order, so the list also checks the order of the eleven keys.
    for (const auto& [key, value] : json->items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "url", "title", "selector", "label", "enabled",
                                              "intervalMinutes", "lastText", "lastChecked",
                                              "lastChanged", "createdAt"}));
    EXPECT_EQ((*json)["enabled"], true);
    EXPECT_EQ((*json)["intervalMinutes"], 60);
    // Milliseconds since 1970 in the present era: 13 digits before any fraction.
    const auto createdAt = dumpJson((*json)["createdAt"]);
    ASSERT_TRUE(createdAt);
    // Counts the digits before the decimal point, or all the digits when there is no point.
    EXPECT_EQ(createdAt->find('.') == std::string::npos ? createdAt->size() : createdAt->find('.'),
              13u);
    // Decoding the encoded object must give back a record equal to the original.
    EXPECT_EQ(decodeRecord<Vigilon>(*json), page);
}

}  // namespace
}  // namespace velmora
