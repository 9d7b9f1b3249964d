// The settings records' JSON form: their exact defaults, strict decoding, and coding details
// that outside scripts rely on.
#include <cctype>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "shared/record_codec.h"
#include "shared/settings_records.h"
#include "shared/uuid.h"

namespace velmora {
namespace {

// Runs `f.template operator()<T>()` for the record type stored under `key`.
template <class F>
void withRecordType(SettingsKey key, F&& f) {
    forEachSettingsRecordType([&]<class T>() {
        if (T::key == key) f.template operator()<T>();
    });
}

std::string defaultJsonOf(SettingsKey key) {
    std::string text;
    withRecordType(key, [&]<class T>() { text = encodeRecordBytes(T{}).value_or("<failed>"); });
    return text;
}

TEST(SettingsRecords, DefaultsEncodeToTheirExactJson) {
    struct Case {
        SettingsKey key;
        const char* json;
    } cases[] = {
        {SettingsKey::duskveil,
         R"({"enabled":true,"engine":"smart","mode":"all","excludedSites":[],"includedSites":[],)"
         R"("brightness":100,"contrast":100,"sepia":0,"imageBrightness":90})"},
        {SettingsKey::cookies, R"({"allowlist":[]})"},
        {SettingsKey::loupella,
         R"({"enabled":true,"trigger":"hover","delayMs":300,"excludedSites":[]})"},
        {SettingsKey::snippets, R"({"enabled":true,"items":[]})"},
        {SettingsKey::quillrun, R"({"enabled":true,"items":[]})"},
        {SettingsKey::sinistrel,
         R"({"enabled":true,"mode":"list","arabicFont":false,"sites":["chatgpt.com",)"
         R"("chat.openai.com","claude.ai","gemini.google.com","copilot.microsoft.com",)"
         R"("perplexity.ai","chat.deepseek.com","chat.mistral.ai","grok.com","poe.com",)"
         R"("notion.so"],"excludedSites":[]})"},
        {SettingsKey::pryward, R"({"sites":[]})"},
        {SettingsKey::tabSuspender,
         R"({"enabled":true,"afterMinutes":60,"skipPinned":true,"skipAudible":true,)"
         R"("excludedSites":[]})"},
        {SettingsKey::stillhour,
         R"({"enabled":true,"sessionUntil":0,"sites":["youtube.com","facebook.com",)"
         R"("instagram.com","x.com","tiktok.com","reddit.com"],"schedules":[]})"},
        {SettingsKey::veilpick, R"({"rules":{}})"},
        {SettingsKey::youtube,
         R"({"hideShorts":true,"redirectShorts":true,"hideHomeFeed":false,"hideRelated":false,)"
         R"("hideEndScreen":true,"hideComments":false})"},
        {SettingsKey::lassoly, R"({"enabled":true,"modifier":"alt"})"},
        {SettingsKey::converter,
         R"({"enabled":true,"homeCurrency":"EGP","homeTimeZone":"","unitSystem":"metric",)"
         R"("currencyRates":false})"},
        {SettingsKey::vigilons, R"({"items":[]})"},
    };
    ASSERT_EQ(std::size(cases), kAllSettingsKeys.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(word(c.key));
        EXPECT_EQ(defaultJsonOf(c.key), c.json);
    }
}

TEST(SettingsRecords, DefaultsSurviveARoundTrip) {
    forEachSettingsRecordType([]<class T>() {
        SCOPED_TRACE(word(T::key));
        const auto bytes = encodeRecordBytes(T{});
        ASSERT_TRUE(bytes);
        const auto parsed = parseJson(*bytes);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(decodeRecord<T>(*parsed), T{});
    });
}

// Each row starts from the record's default JSON, removes a key and/or sets some, and decodes.
TEST(SettingsRecords, DecodeStrictly) {
    struct Case {
        const char* name;
        SettingsKey key;
        const char* patch;  // keys set over the default JSON
        const char* remove = nullptr;
        bool decodes = false;
    } cases[] = {
        {"unchanged defaults", SettingsKey::duskveil, "{}", nullptr, true},
        {"missing key", SettingsKey::duskveil, "{}", "sepia"},
        {"null value", SettingsKey::duskveil, R"({"enabled":null})"},
        {"number for a bool", SettingsKey::duskveil, R"({"enabled":1})"},
        {"string for a bool", SettingsKey::youtube, R"({"hideShorts":"true"})"},
        {"enum raw value in another case", SettingsKey::duskveil, R"({"engine":"Smart"})"},
        {"unknown enum value", SettingsKey::duskveil, R"({"mode":"some"})"},
        {"number for an enum", SettingsKey::duskveil, R"({"mode":0})"},
        {"string for a double", SettingsKey::duskveil, R"({"brightness":"100"})"},
        {"string for a list", SettingsKey::duskveil, R"({"excludedSites":"a.com"})"},
        {"one bad list element", SettingsKey::duskveil, R"({"excludedSites":["a.com",1]})"},
        {"extra key is ignored", SettingsKey::duskveil, R"({"future":[1,2]})", nullptr, true},
        {"object for a list", SettingsKey::cookies, R"({"allowlist":{}})"},
        {"second enum case", SettingsKey::loupella, R"({"trigger":"shift"})", nullptr, true},
        {"snippet without text", SettingsKey::snippets,
         R"({"items":[{"id":"A","trigger":"t","text":"x"},{"id":"B","trigger":"t"}]})"},
        {"snippet with a numeric id", SettingsKey::snippets,
         R"({"items":[{"id":5,"trigger":"t","text":"x"}]})"},
        {"good snippets", SettingsKey::snippets,
         R"({"items":[{"id":"A","trigger":"t","text":""}]})", nullptr, true},
        {"script enabled as a string", SettingsKey::quillrun,
         R"({"items":[{"id":"A","code":"","enabled":"true","updatedAt":0}]})"},
        {"script time as a bool", SettingsKey::quillrun,
         R"({"items":[{"id":"A","code":"","enabled":true,"updatedAt":true}]})"},
        {"other mode", SettingsKey::sinistrel, R"({"mode":"all"})", nullptr, true},
        {"null list", SettingsKey::pryward, R"({"sites":null})"},
        {"minutes as a string", SettingsKey::tabSuspender, R"({"afterMinutes":"60"})"},
        {"fractional day", SettingsKey::stillhour, R"({"schedules":[{"days":[1.5]}]})"},
        {"day out of int range", SettingsKey::stillhour, R"({"schedules":[{"days":[1e20]}]})"},
        {"day of 2^31 refused", SettingsKey::stillhour, R"({"schedules":[{"days":[2147483648]}]})",
         nullptr, true},
        {"day beyond 64 bits", SettingsKey::stillhour,
         R"({"schedules":[{"days":[18446744073709551616]}]})"},
        {"day as a bool", SettingsKey::stillhour, R"({"schedules":[{"days":[true]}]})"},
        {"day as a string", SettingsKey::stillhour, R"({"schedules":[{"days":["1"]}]})"},
        {"whole day written with a fraction", SettingsKey::stillhour,
         R"({"schedules":[{"days":[1.0, 6]}]})", nullptr, true},
        {"veilpick host with no selectors", SettingsKey::veilpick, R"({"rules":{"a.com":[]}})",
         nullptr, true},
        {"veilpick selectors as a string", SettingsKey::veilpick, R"({"rules":{"a.com":".x"}})"},
        {"veilpick rules as a list", SettingsKey::veilpick, R"({"rules":[]})"},
        {"case name instead of raw value", SettingsKey::lassoly, R"({"modifier":"shiftAlt"})"},
        {"hyphenated raw value", SettingsKey::lassoly, R"({"modifier":"shift-alt"})", nullptr,
         true},
        {"unit system capitalised", SettingsKey::converter, R"({"unitSystem":"Metric"})"},
        {"currency as a number", SettingsKey::converter, R"({"homeCurrency":1})"},
        {"watched pages missing", SettingsKey::vigilons, "{}", "items"},
        {"watched page interval as a string", SettingsKey::vigilons,
         R"({"items":[{"url":"https://a.com","intervalMinutes":"15"}]})"},
        {"watched page with keys missing", SettingsKey::vigilons, R"({"items":[{}]})", nullptr,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto json = parseJson(defaultJsonOf(c.key));
        ASSERT_TRUE(json);
        const auto patch = parseJson(c.patch);
        ASSERT_TRUE(patch);
        for (const auto& [key, value] : patch->items()) (*json)[key] = value;
        if (c.remove) json->erase(c.remove);
        withRecordType(
            c.key, [&]<class T>() { EXPECT_EQ(decodeRecord<T>(*json).has_value(), c.decodes); });
    }
}

TEST(SettingsRecords, WholeAndFractionalNumbersDecodeAlike) {
    const auto whole = decodeRecord<LoupellaSettings>(
        *parseJson(R"({"enabled":true,"trigger":"hover","delayMs":300,"excludedSites":[]})"));
    const auto fractional = decodeRecord<LoupellaSettings>(
        *parseJson(R"({"enabled":true,"trigger":"hover","delayMs":300.0,"excludedSites":[]})"));
    ASSERT_TRUE(whole && fractional);
    EXPECT_EQ(whole->delayMs, 300.0);
    EXPECT_EQ(*whole, *fractional);
}

TEST(SettingsRecords, FractionsAndLargeNumbersSurviveExactly) {
    for (const double value : {0.1, -2.5, 1e300, 1726000000123.25, 9007199254740993.0, -0.0}) {
        SCOPED_TRACE(value);
        DuskveilSettings settings;
        settings.sepia = value;
        const auto bytes = encodeRecordBytes(settings);
        ASSERT_TRUE(bytes);
        const auto decoded = decodeRecord<DuskveilSettings>(*parseJson(*bytes));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->sepia, value);
    }
}

TEST(SettingsRecords, ScheduleDaysKeepEverySixtyFourBitValue) {
    // The days are 64-bit integers in the stored form; whatever a script stored there comes
    // back unchanged, not as the whole record's defaults.
    const std::string stored =
        R"({"enabled":true,"sessionUntil":0,"sites":[],"schedules":[{"id":"S","days":)"
        R"([2147483648,-2147483649,9223372036854775807,-9223372036854775808,3],)"
        R"("start":"09:00","end":"17:00"}]})";
    const auto decoded = decodeRecord<StillhourSettings>(*parseJson(stored));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->schedules.size(), 1u);
    EXPECT_EQ(decoded->schedules[0].days.back(), 3);
    EXPECT_EQ(encodeRecordBytes(*decoded), stored);
}

TEST(SettingsRecords, HyphenatedModifierRoundTrips) {
    const auto decoded =
        decodeRecord<LassolySettings>(*parseJson(R"({"enabled":false,"modifier":"shift-alt"})"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->modifier, LassolySettings::Modifier::shiftAlt);
    EXPECT_EQ(encodeRecordBytes(*decoded), R"({"enabled":false,"modifier":"shift-alt"})");
}

TEST(SettingsRecords, HostWithEmptySelectorListIsWrittenBackUnchanged) {
    const std::string stored = R"({"rules":{"a.com":[],"b.org":[".ad","#promo"]}})";
    const auto decoded = decodeRecord<VeilpickSettings>(*parseJson(stored));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->rules.at("a.com").empty());
    EXPECT_EQ(encodeRecordBytes(*decoded), stored);
}

TEST(SettingsRecords, ExtraKeyIsDroppedWhenWrittenAgain) {
    const auto decoded =
        decodeRecord<CookieSettings>(*parseJson(R"({"allowlist":["a.com"],"legacy":true})"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(encodeRecordBytes(*decoded), R"({"allowlist":["a.com"]})");
}

TEST(SettingsRecords, NonFiniteNumbersFailTheEncoding) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();

    DuskveilSettings duskveil;
    duskveil.contrast = nan;
    EXPECT_FALSE(encodeRecord(duskveil));
    EXPECT_FALSE(encodeRecordBytes(duskveil));

    QuillrunSettings nested;
    nested.items.push_back(UserScript{});
    nested.items.back().updatedAt = -infinity;
    EXPECT_FALSE(encodeRecordBytes(nested));
}

TEST(SettingsRecords, EqualityFollowsListOrder) {
    // The scripts run in their stored order, so a reordered list is another record: it must
    // come through the JSON form in its order, compare unequal and hash apart.
    const std::string a = R"js({"id":"A","code":"run(1)","enabled":true,"updatedAt":1})js";
    const std::string b = R"js({"id":"B","code":"run(2)","enabled":false,"updatedAt":2})js";
    const auto decode = [](const std::string& items) {
        auto json = parseJson(R"({"enabled":true,"items":[)" + items + "]}");
        return json ? decodeRecord<QuillrunSettings>(*json) : std::nullopt;
    };
    const auto ab = decode(a + "," + b);
    const auto ba = decode(b + "," + a);
    ASSERT_TRUE(ab && ba);
    ASSERT_EQ(ba->items.size(), 2u);
    EXPECT_EQ(ba->items[0].id, "B");
    EXPECT_EQ(ba->items[1].id, "A");
    EXPECT_EQ(encodeRecordBytes(*ba), R"({"enabled":true,"items":[)" + b + "," + a + "]}");
    EXPECT_NE(*ab, *ba);
    EXPECT_NE(hashRecord(*ab), hashRecord(*ba));
    const auto again = decode(a + "," + b);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *ab);
    EXPECT_EQ(hashRecord(*again), hashRecord(*ab));
}

TEST(SettingsRecords, SitesDefaultsHaveTheirCountAndNoDuplicates) {
    const SinistrelSettings sinistrel;
    EXPECT_EQ(sinistrel.sites.size(), 11u);
    EXPECT_EQ(std::set(sinistrel.sites.begin(), sinistrel.sites.end()).size(), 11u);
    const StillhourSettings stillhour;
    EXPECT_EQ(stillhour.sites.size(), 6u);
    EXPECT_EQ(std::set(stillhour.sites.begin(), stillhour.sites.end()).size(), 6u);
}

TEST(Enumerations, RawValuesParseExactlyAndListCasesInOrder) {
    EXPECT_EQ(allCases<SinistrelSettings::Mode>()[0], SinistrelSettings::Mode::list);
    EXPECT_EQ(allCases<DuskveilSettings::Mode>()[0], DuskveilSettings::Mode::all);
    EXPECT_EQ(rawValue(LassolySettings::Modifier::shiftAlt), "shift-alt");
    EXPECT_EQ(parseRawValue<ConverterSettings::UnitSystem>("imperial"),
              ConverterSettings::UnitSystem::imperial);
    EXPECT_FALSE(parseRawValue<ConverterSettings::UnitSystem>("imperial "));
    EXPECT_FALSE(parseRawValue<ConverterSettings::UnitSystem>(""));
}

TEST(SettingsKeys, WordsAreExactAndCaseSensitive) {
    ASSERT_EQ(kAllSettingsKeys.size(), 14u);
    for (const auto key : kAllSettingsKeys) {
        SCOPED_TRACE(word(key));
        EXPECT_EQ(settingsKeyFromWord(word(key)), key);
        EXPECT_EQ(defaultsKey(key), "settings." + std::string(word(key)));
    }
    EXPECT_EQ(defaultsKey(SettingsKey::tabSuspender), "settings.tabSuspender");
    for (const char* wrong : {"Duskveil", "tabsuspender", "youtube ", "", "settings.cookies"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(settingsKeyFromWord(wrong));
    }
}

TEST(Uuid, HasTheStandardUpperCaseForm) {
    const std::string id = newUuidString();
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t i = 0; i < id.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(id[i], '-');
        } else {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[i])) ||
                        (id[i] >= 'A' && id[i] <= 'F'));
        }
    }
    EXPECT_NE(newUuidString(), id);
    EXPECT_EQ(Snippet{}.id.size(), 36u);
    EXPECT_NE(Snippet{}.id, Snippet{}.id);
}

}  // namespace
}  // namespace velmora
