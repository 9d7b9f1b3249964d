// The readers under the state source: the streamed JSON reader against the shared parser, the
// Chromium entry's rules, the file opened so that nothing planted can hold it, and a profile
// of the size long-used browsers write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "app/platform/browsers/bounded_file.h"
#include "app/platform/browsers/browser_profile_files.h"
#include "app/platform/browsers/json_pull_reader.h"
#include "app/platform/browsers/profile_extension_state_source.h"
#include "large_profiles.h"
#include "profile_fixtures.h"
#include "shared/json.h"
#include "temporary_home.h"

namespace velmora::app {
namespace {

namespace fs = std::filesystem;

// Hands its text over a byte at a time, so that every value is split across blocks.
class ByteByByte final : public ByteSource {
  public:
    explicit ByteByByte(std::string_view text) : text_(text) {}
    std::string_view next() override {
        if (at_ == text_.size()) return {};
        return text_.substr(at_++, 1);
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// How a value is taken: skipped whole, or through the steps the profile readers take (every
// object member by member, every array element by element, scalars read as what they are),
// or those steps for the outermost container only, with each of its values skipped.
enum class Taking { skipped, stepByStep, outerStepsOnly };

bool takeValue(JsonPullReader& json, Taking taking) {
    if (taking == Taking::skipped) return json.skipValue();
    const Taking inner = taking == Taking::outerStepsOnly ? Taking::skipped : taking;
    switch (json.peek()) {
        case JsonPullReader::Kind::object: {
            std::string key;
            if (!json.enterObject()) return false;
            while (json.nextMember(key)) {
                if (!takeValue(json, inner)) return false;
            }
            return !json.failed();
        }
        case JsonPullReader::Kind::array:
            if (!json.enterArray()) return false;
            while (json.nextElement()) {
                if (!takeValue(json, inner)) return false;
            }
            return !json.failed();
        case JsonPullReader::Kind::string: {
            std::string value;
            return json.readString(value);
        }
        case JsonPullReader::Kind::boolean: {
            bool value = false;
            return json.readBoolean(value);
        }
        case JsonPullReader::Kind::number: {
            bool isIntegerZero = false;
            return json.readNumber(isIntegerZero);
        }
        case JsonPullReader::Kind::null:
            return json.skipValue();
        case JsonPullReader::Kind::none:
            break;
    }
    return false;
}

bool pullReaderAccepts(ByteSource& source, Taking taking = Taking::skipped) {
    JsonPullReader json(source);
    return takeValue(json, taking) && json.finish();
}

// Every way of taking `text`, whole and a byte at a time, accepts it exactly when `accepted`.
void expectSameAnswer(const std::string& text, bool accepted) {
    SCOPED_TRACE(::testing::PrintToString(text));
    for (const Taking taking : {Taking::skipped, Taking::stepByStep, Taking::outerStepsOnly}) {
        SCOPED_TRACE(static_cast<int>(taking));
        TextSource whole(text);
        EXPECT_EQ(pullReaderAccepts(whole, taking), accepted);
        ByteByByte split(text);
        EXPECT_EQ(pullReaderAccepts(split, taking), accepted);
    }
}

TEST(JsonPullReaderTest, AcceptsWhatTheSharedParserAcceptsAndNothingElse) {
    const std::string deep512 = std::string(512, '[') + std::string(512, ']');
    const std::string deep513 = std::string(513, '[') + std::string(513, ']');
    const std::string cases[] = {
        // Accepted.
        R"({"a":[1,-0,0.5,-1.5e+3,2E-2,true,false,null,"x"],"b":{},"c":[]})",
        " \t\r\n{ \"a\" : [ ] , \"b\" : { \"c\" : \"d\" } } \n", "\xEF\xBB\xBF{}",
        R"("\"\\\/\b\f\n\r\t\u00e9\u20AC\ud83d\ude00")",
        "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xED\x9F\xBF\xF4\x8F\xBF\xBF\"", "0", deep512,
        // Refused.
        "", " ", "{", R"({"a":1)", R"({"a":1,})", "[1,]", "[,1]", R"({"a" 1})", R"({a:1})",
        R"({"a":1}})", "{}x", "{} {}", "01", "1.", ".5", "-", "1e", "1e+", "+1", "0x1", "tru",
        "nul", "True", R"("abc)", "\"a\x01\"", R"("\x")", R"("\u12")", R"("\ud83d")", R"("\ude00")",
        R"("\ud83d\u0041")", "\"\xC0\xAF\"", "\"\xE0\x80\xAF\"", "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"", "\"\xF8\x88\x80\x80\x80\"", "\"\x80\"", "\"\xC3\"",
        std::string("{}\0junk", 7), std::string("[\0]", 3), "\xEF\xBB{}", deep513, "[1 2]",
        R"({"a":1 "b":2})", "[}", "{]", "'a'",
        // Accepted, nested every way the steps go in and out.
        R"({"a":{"b":[1,{"c":null}],"d":"e"},"f":[[],[{}],{"g":[true]}],"h":0})",
        R"([{"a":[]} , [ 0 , {} ] , "x" ])",
        // Refused: a comma missing or doubled between members or elements, after each kind of
        // value, at each depth.
        R"({"a":{} "x":1})", R"({"a":[] "x":1})", R"({"a":"b" "c":1})", R"({"a":true "c":1})",
        R"({"a":null "c":1})", R"({"o":{"a":1 "b":2}})", R"({"a":1,,"b":2})", R"({,"a":1})",
        "[{} 1]", "[[] []]", R"(["a" "b"])", "[1,2 3]", "[true false]", "[null 1]", "[[1 2]]",
        R"([{"a":1}{"b":2}])", "[1,,2]", R"({"a":[1,2,]})"};
    for (const std::string& text : cases) expectSameAnswer(text, parseJson(text).has_value());
}

// The shared parser refuses a number whose value rounds past the largest double, and takes
// one too small for a double as zero; the reader says the same, right at the boundary too.
TEST(JsonPullReaderTest, RefusesTheNumbersTooLargeForADoubleAsTheSharedParserDoes) {
    // The smallest number that rounds past the largest double: an integer of 309 digits.
    const std::string boundary =
        "1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490"
        "1797758720709633028641669288791094655554785194040263065748867150582068190890200070838367"
        "6273854845817711531764475730270069855571366959622842914819860834936475292719074168444365"
        "510704342711559699508093042880177904174497792";
    std::string belowBoundary = boundary;
    belowBoundary.back() = '1';
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {"[1e400]", false},
        {"-1e400", false},
        {"1" + std::string(399, '0'), false},
        {"-" + std::string(400, '9'), false},
        {"1" + std::string(308, '0'), true},
        {"1" + std::string(309, '0'), false},
        {"1.7976931348623157e308", true},
        {"1.7976931348623158e308", true},
        {"1.7976931348623159e308", false},
        {"0.0001e312", true},
        {"0.001E+312", false},
        {"100e307", false},
        {"1e0000000000000000000000000000308", true},
        {boundary, false},
        {belowBoundary, true},
        {"-" + belowBoundary + ".99999", true},
        {belowBoundary + "." + std::string(500, '9'), true},
        {boundary + "." + std::string(500, '0'), false},
        {"0." + std::string(400, '0') + "1e400", true},
        {std::string(R"({"a":[1e-400,0e999999999999999999999,-0.0e-99999]})"), true},
        {R"({"a":1,"b":[2,1e999]})", false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(parseJson(c.text).has_value(), c.accepted) << c.text;
        expectSameAnswer(c.text, c.accepted);
    }
}

TEST(JsonPullReaderTest, StringsComeOutAsTheSharedParserDecodesThem) {
    const std::string cases[] = {
        R"("plain")",
        R"("\u0062donncidgbimgfjbijfheemgdhjbnkfj")",
        R"("\"\\\/\b\f\n\r\t")",
        R"("\u00e9\u20AC\ud83d\ude00")",
        "\"\xC3\xA9 \xF0\x9F\x98\x80\"",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        ByteByByte split(text);
        JsonPullReader json(split);
        std::string value;
        ASSERT_TRUE(json.readString(value));
        EXPECT_TRUE(json.finish());
        EXPECT_EQ(value, parseJson(text)->get<std::string>());
    }
}

TEST(ChromiumPreferencesTest, AnEntryIsOnUnlessItHasADisableReason) {
    const std::string id = testing::kFixtureChromiumId;
    struct Case {
        const char* name;
        std::string settings;          // the value of extensions.settings
        std::optional<bool> expected;  // none: the extension is not held
    } cases[] = {
        {"no reasons at all", R"({"ID":{"location":1}})", true},
        {"an empty list of reasons", R"({"ID":{"disable_reasons":[]}})", true},
        {"a list with a reason", R"({"ID":{"disable_reasons":[1]}})", false},
        {"a list with a reason that is no number", R"({"ID":{"disable_reasons":[{}]}})", false},
        {"the reasons as the number zero", R"({"ID":{"disable_reasons":0}})", true},
        {"the reasons as minus zero", R"({"ID":{"disable_reasons":-0}})", true},
        {"the reasons as a number of bits", R"({"ID":{"disable_reasons":8192}})", false},
        {"the reasons as a fraction", R"({"ID":{"disable_reasons":0.0}})", false},
        {"the reasons as a string", R"({"ID":{"disable_reasons":"0"}})", false},
        {"the reasons as null", R"({"ID":{"disable_reasons":null}})", false},
        {"the last of two reasons keys counts",
         R"({"ID":{"disable_reasons":[1],"disable_reasons":[]}})", true},
        {"an entry that is no object is not held", R"({"ID":true})", std::nullopt},
        {"the last of two entries counts", R"({"ID":{},"ID":{"disable_reasons":[4]}})", false},
        {"an entry replaced by a non-object is not held", R"({"ID":{},"ID":1})", std::nullopt},
        {"another extension's entry says nothing of ours",
         R"({"mhjfbmdgcfjbbpaeojofohoefgiehjai":{"disable_reasons":[1]}})", std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto at = c.settings.find("ID"); at != std::string::npos; at = c.settings.find("ID")) {
            c.settings.replace(at, 2, id);
        }
        const std::string text =
            R"({"browser":{"x":[1,{"y":null}]},"extensions":{"settings":)" + c.settings + "}}";
        TextSource source(text);
        const auto states = readChromiumPreferences(source, {id});
        ASSERT_TRUE(states);
        const auto found = states->find(id);
        ASSERT_EQ(found != states->end(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(found->second, *c.expected);
        }
        EXPECT_LE(states->size(), 1u) << "only the wanted entries are kept";
    }
}

class BoundedFileTest : public ::testing::Test {
  protected:
    std::string folder_ = testing::makeTemporaryFolder("bounded");
    std::string path_ = folder_ + "/Preferences";

    void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

    static std::string readAll(BoundedFile& file) {
        std::string text;
        for (auto block = file.next(); !block.empty(); block = file.next()) text += block;
        return text;
    }
};

TEST_F(BoundedFileTest, ReadsNoMoreThanTheCapFromAFileThatGrowsAfterItsCheck) {
    write(std::string(100, ' '));
    BoundedFile file(path_, 1000);
    ASSERT_EQ(file.status(), BoundedFile::Status::ok);
    std::ofstream(path_, std::ios::binary | std::ios::app) << std::string(1u << 20, ' ');
    EXPECT_LE(readAll(file).size(), 1000u);
    EXPECT_EQ(file.status(), BoundedFile::Status::tooLarge);
}

TEST_F(BoundedFileTest, AFileEndingRightAtTheCapIsWhole) {
    write(std::string(1000, ' '));
    BoundedFile file(path_, 1000);
    EXPECT_EQ(readAll(file).size(), 1000u);
    EXPECT_EQ(file.status(), BoundedFile::Status::ok);
}

// The check and the reading are one descriptor: a FIFO renamed over the path once the file is
// checked is never opened, so nothing waits for a writer that never comes.
TEST_F(BoundedFileTest, AFifoSwappedInAfterTheCheckIsNotRead) {
    write("{\"extensions\":{}}");
    const std::string fifo = folder_ + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    BoundedFile file(path_, 1000);
    ASSERT_EQ(file.status(), BoundedFile::Status::ok);
    fs::rename(fifo, path_);

    auto reading = std::async(std::launch::async, [&] { return readAll(file); });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let the stuck reader go before failing.
        const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
        FAIL() << "the reader waited on the FIFO";
    }
    EXPECT_EQ(reading.get(), "{\"extensions\":{}}");
}

TEST_F(BoundedFileTest, WhatStandsAtThePathInsteadOfAFile) {
    write("{}");
    fs::create_symlink("Preferences", folder_ + "/link");
    fs::create_directory(folder_ + "/folder");
    ASSERT_EQ(::mkfifo((folder_ + "/fifo").c_str(), 0600), 0);
    const struct {
        const char* name;
        BoundedFile::Status expected;
    } cases[] = {
        {"Preferences", BoundedFile::Status::ok},
        {"link", BoundedFile::Status::symbolicLink},
        {"folder", BoundedFile::Status::notRegular},
        {"fifo", BoundedFile::Status::notRegular},
        {"absent", BoundedFile::Status::missing},
        {"Preferences/below", BoundedFile::Status::missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoundedFile file(folder_ + "/" + c.name, 1000);
        EXPECT_EQ(file.status(), c.expected);
    }
}

// A profile of a browser used for years: megabytes of site settings around thirty
// extensions, twelve of them the app's, in Chromium and in Firefox at once.
TEST(LargeProfileTest, EveryStateOfALongUsedProfileReadsRight) {
    const auto ours = testing::madeUpChromiumIds(19, 1);
    const auto others = testing::madeUpChromiumIds(18, 2);
    ExtensionIdentifierTable table;
    std::vector<testing::HeldExtension> chromium, firefox;
    for (int i = 0; i < 19; ++i) {
        const std::string firefoxId = "bundle" + std::to_string(i) + "@velmora.quornest.com";
        table["com.quornest.velmora.B" + std::to_string(i)] = {ours[i], firefoxId};
        // Chromium holds 0-11, every third off; Firefox 6-17, the odd ones off.
        if (i < 12) chromium.push_back({ours[i], i % 3 != 0});
        if (i >= 6 && i < 18) firefox.push_back({firefoxId, i % 2 == 0});
    }
    for (const auto& id : others) chromium.push_back({id, true});

    testing::ProfileHome home;
    home.put(".config/chromium/Local State", "chromium-local-state.json");
    home.put(".config/mozilla/firefox/profiles.ini", "firefox-profiles.ini");
    fs::create_directories(home.path() + "/.config/chromium/Default");
    {
        std::ofstream out(home.path() + "/.config/chromium/Default/Preferences", std::ios::binary);
        testing::writeLargeChromiumPreferences(out, chromium, 5u << 20);
    }
    fs::create_directories(home.path() + "/.config/mozilla/firefox/abcd1234.default-esr");
    {
        std::ofstream out(
            home.path() + "/.config/mozilla/firefox/abcd1234.default-esr/" + "extensions.json",
            std::ios::binary);
        testing::writeLargeFirefoxExtensions(out, firefox, 5u << 20);
    }
    std::vector<std::string> problems;
    BrowserProfiles profiles(home.roots(),
                             [&](const std::string& line) { problems.push_back(line); });
    ProfileExtensionStateSource source(profiles, table);

    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(i);
        const bool onInChromium = i < 12 && i % 3 != 0;
        const bool onInFirefox = i >= 6 && i < 18 && i % 2 == 0;
        std::string browser;
        if (onInChromium) {
            browser = "Chromium";
        } else if (onInFirefox) {
            browser = "Firefox";
        } else if (i < 12) {
            browser = "Chromium";
        } else if (i < 18) {
            browser = "Firefox";
        }
        const auto state = source.stateNow("com.quornest.velmora.B" + std::to_string(i));
        ASSERT_TRUE(state);
        EXPECT_EQ(state->isEnabled, onInChromium || onInFirefox);
        EXPECT_EQ(state->browser, browser);
    }
    // Each browser's second profile has no files here; nothing else is skipped.
    EXPECT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace velmora::app
