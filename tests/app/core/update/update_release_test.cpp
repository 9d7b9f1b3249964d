/*
 * Tests releaseFromJson and releaseFromFeedBody, which turn the update feed into an UpdateRelease.
 * Most cases give only the members after "version" and "url", and objectFrom wraps them in a fixed
 * object with version 2.1 and an https download address. Each accepted case is then compared field
 * by field. A ReleaseContext carries the user's language tag, which picks the notes. The second
 * test checks that the raw body must be a single JSON object.
 */
#include "app/core/update/update_release.h"

#include <gtest/gtest.h>
#include <QJsonDocument>

#include <cstdint>
#include <limits>
#include <optional>

namespace velmora::app {
namespace {

// Bounds of the build field's type, used by the edge cases for the largest and smallest build.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Language tags with and without a region, to show that both forms of Arabic select notes_ar.
const ReleaseContext kEnglish{QStringLiteral("en-US")};
const ReleaseContext kArabic{QStringLiteral("ar-EG")};
const ReleaseContext kBareArabic{QStringLiteral("ar")};

struct Expected {
    std::int64_t build;
    // Defaults to empty, which is what a feed without notes yields.
    const char* notes = "";
};

struct Case {
    const char* name;
    // The feed's members after "version" and "url", or the whole object when it starts with '{'.
    const char* json;
    std::optional<Expected> expected;
    // English by default, so only the notes cases need to set a language.
    ReleaseContext context = kEnglish;
};

// A case starting with '{' is taken whole, so it can change or omit version and url; otherwise the
// members are spliced in after the fixed ones.
QJsonObject objectFrom(const char* json) {
    QByteArray text(json);
    if (!text.startsWith('{')) {
        text = R"({"version": "2.1", "url": "https://velmora.example/get", )" + text + "}";
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Flags a malformed case here instead of letting it pass as a rejected feed.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

TEST(UpdateRelease, ReadsTheFeedObject) {
    // A number build must be whole and fit in int64 (1e2 gives 100, 42.5 rejects). A text build
    // must be an optional sign followed only by ASCII digits, with no spaces, hex prefix or other
    // digit scripts. The url must be lowercase https with a host. minimumSystemVersion is never
    // compared, and notes_ar is used only for Arabic tags and only when it is text.
    const Case cases[] = {
        // build
        {"build_as_number", R"("build": 42)", Expected{42}},
        {"build_as_text_same_as_number", R"("build": "42")", Expected{42}},
        {"build_number_with_zero_fraction_is_whole", R"("build": 42.0)", Expected{42}},
        {"build_number_with_exponent_is_whole", R"("build": 1e2)", Expected{100}},
        {"build_text_with_plus_sign", R"("build": "+42")", Expected{42}},
        {"build_text_with_minus_sign", R"("build": "-7")", Expected{-7}},
        {"build_negative_number", R"("build": -7)", Expected{-7}},
        {"build_text_leading_zeros", R"("build": "007")", Expected{7}},
        {"build_text_largest", R"("build": "9223372036854775807")", Expected{kMax}},
        {"build_text_smallest", R"("build": "-9223372036854775808")", Expected{kMin}},
        {"build_number_largest_exact", R"("build": 9223372036854775807)", Expected{kMax}},
        {"build_fraction_rejects", R"("build": 42.5)", std::nullopt},
        {"build_text_fraction_rejects", R"("build": "42.5")", std::nullopt},
        {"build_text_space_before_rejects", R"("build": " 42")", std::nullopt},
        {"build_text_space_after_rejects", R"("build": "42 ")", std::nullopt},
        {"build_text_sign_only_rejects", R"("build": "+")", std::nullopt},
        {"build_text_two_signs_rejects", R"("build": "+-4")", std::nullopt},
        {"build_text_empty_rejects", R"("build": "")", std::nullopt},
        {"build_text_hex_rejects", R"("build": "0x2A")", std::nullopt},
        {"build_text_non_ascii_digits_rejects", R"("build": "٤٢")", std::nullopt},
        {"build_text_overflow_rejects", R"("build": "9223372036854775808")", std::nullopt},
        {"build_text_underflow_rejects", R"("build": "-9223372036854775809")", std::nullopt},
        {"build_number_overflow_rejects", R"("build": 9223372036854775808)", std::nullopt},
        {"build_number_huge_rejects", R"("build": 1e300)", std::nullopt},
        {"build_bool_rejects", R"("build": true)", std::nullopt},
        {"build_null_rejects", R"("build": null)", std::nullopt},
        {"build_missing_rejects", R"("other": 1)", std::nullopt},
        // version
        {"version_missing_rejects", R"({"build": 42, "url": "https://velmora.example/get"})",
         std::nullopt},
        {"version_number_rejects",
         R"({"version": 2, "build": 42, "url": "https://velmora.example/get"})", std::nullopt},
        // download address
        {"url_missing_rejects", R"({"version": "2.1", "build": 42})", std::nullopt},
        {"url_http_rejects",
         R"({"version": "2.1", "build": 42, "url": "http://velmora.example/get"})", std::nullopt},
        {"url_scheme_in_capitals_rejects",
         R"({"version": "2.1", "build": 42, "url": "HTTPS://velmora.example/get"})", std::nullopt},
        {"url_without_host_rejects", R"({"version": "2.1", "build": 42, "url": "https:get"})",
         std::nullopt},
        {"url_with_space_rejects",
         R"({"version": "2.1", "build": 42, "url": "https://velmora.example/a b"})", std::nullopt},
        {"url_file_rejects", R"({"version": "2.1", "build": 42, "url": "file:///etc/passwd"})",
         std::nullopt},
        {"url_javascript_rejects",
         R"({"version": "2.1", "build": 42, "url": "javascript:void%200"})", std::nullopt},
        {"url_number_rejects", R"({"version": "2.1", "build": 42, "url": 443})", std::nullopt},
        // the minimum system version names releases of another system: never compared here
        {"minimum_system_version_above_any_distribution_is_ignored",
         R"("build": 42, "minimumSystemVersion": "14.0")", Expected{42}},
        {"minimum_system_version_unreadable_is_ignored",
         R"("build": 42, "minimumSystemVersion": "x.13")", Expected{42}},
        {"minimum_system_version_of_another_type_is_ignored",
         R"("build": 42, "minimumSystemVersion": 99)", Expected{42}},
        // notes by language
        {"notes_plain", R"("build": 42, "notes": "Faster.")", Expected{42, "Faster."}},
        {"notes_arabic_for_arabic_user", R"("build": 42, "notes": "Faster.", "notes_ar": "أسرع.")",
         Expected{42, "أسرع."}, kArabic},
        {"notes_arabic_for_bare_ar_tag", R"("build": 42, "notes": "Faster.", "notes_ar": "أسرع.")",
         Expected{42, "أسرع."}, kBareArabic},
        {"notes_for_arabic_user_without_arabic_notes", R"("build": 42, "notes": "Faster.")",
         Expected{42, "Faster."}, kArabic},
        {"notes_arabic_of_another_type_falls_back",
         R"("build": 42, "notes": "Faster.", "notes_ar": 5)", Expected{42, "Faster."}, kArabic},
        {"notes_arabic_ignored_for_english_user",
         R"("build": 42, "notes": "Faster.", "notes_ar": "أسرع.")", Expected{42, "Faster."}},
        {"notes_of_another_type_are_empty", R"("build": 42, "notes": ["a"])", Expected{42, ""}},
        {"notes_kept_verbatim_with_markup", R"("build": 42, "notes": "<b>Bold</b>\n\nSecond")",
         Expected{42, "<b>Bold</b>\n\nSecond"}},
        {"extra_keys_ignored", R"("build": 42, "channel": {"beta": true})", Expected{42}},
    };
    // Wrapped and whole-object cases use the same version and url, so those two fields are checked
    // with fixed values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto release = releaseFromJson(objectFrom(c.json), c.context);
        // ASSERT stops a mismatched case before c.expected is dereferenced below.
        ASSERT_EQ(release.has_value(), c.expected.has_value());
        if (!release) continue;
        EXPECT_EQ(release->version, QStringLiteral("2.1"));
        EXPECT_EQ(release->build, c.expected->build);
        EXPECT_EQ(release->downloadURL, QUrl(QStringLiteral("https://velmora.example/get")));
        // The notes are compared as UTF-8, which the Arabic cases depend on.
        EXPECT_EQ(release->notes, QString::fromUtf8(c.expected->notes));
    }
}

// The body must be one JSON object in valid UTF-8: an array holding the object, a bare string,
// non-JSON, truncated JSON and an invalid \xff byte are all rejected.
TEST(UpdateRelease, FeedBodyMustBeOneObject) {
    const struct {
        const char* name;
        QByteArray body;
        bool accepted;
    } cases[] = {
        {"object", R"({"version": "2.1", "build": 42, "url": "https://velmora.example/get"})",
         true},
        {"array_of_the_object",
         R"([{"version": "2.1", "build": 42, "url": "https://velmora.example/get"}])", false},
        {"bare_string", R"("2.1")", false},
        {"not_json", "<html>Not found</html>", false},
        {"empty", "", false},
        {"truncated", R"({"version": "2.1", "build": 42)", false},
        {"invalid_utf8", "{\"version\": \"\xff\", \"build\": 42, \"url\": \"https://v.example/\"}",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(releaseFromFeedBody(c.body, kEnglish).has_value(), c.accepted);
    }
}

}  // namespace
}  // namespace velmora::app
