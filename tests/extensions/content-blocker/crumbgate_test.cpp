// Drives the built crumbgate as the app does, each run from its own copy of the installation
// tree (bin-less: libexec/velmora/crumbgate and share/velmora/blockerList.json) with its own
// cache folder. The settings are the test's temporary shared store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "extensions/content-blocker/exit_status.h"
#include "platform/defaults_store.h"
#include "program_run.h"
#include "shared/json.h"
#include "shared/settings_key.h"
#include "shared/shared_store.h"
#include "temporary_home.h"

namespace velmora::content_blocker {
namespace {

namespace fs = std::filesystem;
using velmora::testing::OutputReader;
using velmora::testing::ProgramRun;

// Path of the built program, fixed at build time; each fixture copies it into its own tree, so the
// share/velmora beside the copy holds the list that test wrote.
constexpr const char* kBuiltCrumbgate = VELMORA_CRUMBGATE_PATH;

// Written loosely on purpose, so that the compact output differs from it byte for byte.
const std::string kBundled = R"([
  { "trigger": { "url-filter": ".*" },
    "action": { "type": "css-display-none", "selector": "#consent-banner, .cookie-wall" } },
  { "trigger": { "url-filter": "^https?://", "if-domain": ["*shop.example"] },
    "action": { "type": "css-display-none", "selector": "div[title=\"caf\u00e9 \\ \/\"]" } }
]
)";

// A parse failure is recorded along with the text, and a default Json is returned, so the
// comparison that follows fails instead of the test dereferencing an empty optional.
Json parsed(const std::string& text) {
    auto value = parseJson(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : Json();
}

// The rule the program is expected to append: ignore-previous-rules for every URL on the given
// if-domain patterns, which callers pass already star-prefixed, e.g. "*example.com".
Json allowRule(const std::vector<std::string>& domains) {
    return {{"trigger", {{"url-filter", ".*"}, {"if-domain", domains}}},
            {"action", {{"type", "ignore-previous-rules"}}}};
}

// Takes the list by value, so the shared bundled rules stay unchanged across cases; the new rule
// becomes the last element.
Json withRule(Json list, const Json& rule) {
    list.push_back(rule);
    return list;
}

// Reads the whole file as raw bytes so outputs compare exactly; a file that cannot be opened
// yields an empty string.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// lstat makes a link report its own mode; masking with 07777 drops the file-type bits, so a
// private folder compares equal to 0700 rather than to the full st_mode value.
mode_t permissions(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Each test gets a fresh tree shaped like an installation: libexec/velmora with the copied
// program, share/velmora for the bundled list, and cache for XDG_CACHE_HOME. Each test also starts
// with no stored cookie record, so records from earlier tests cannot leak in.
class CrumbgateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = velmora::testing::makeTemporaryFolder("crumbgate");
        fs::create_directories(root_ + "/libexec/velmora");
        fs::create_directories(root_ + "/share/velmora");
        fs::create_directories(root_ + "/cache");
        fs::copy_file(kBuiltCrumbgate, crumbgate());
        ASSERT_TRUE(
            SharedStore::shared().defaults().removeValue(defaultsKey(SettingsKey::cookies)));
    }

    std::string crumbgate() const { return root_ + "/libexec/velmora/crumbgate"; }
    std::string bundledPath() const { return root_ + "/share/velmora/blockerList.json"; }
    std::string generatedFolder() const { return root_ + "/cache/velmora"; }
    std::string generatedPath() const { return generatedFolder() + "/blockerList.json"; }

    void writeBundled(const std::string& text) {
        std::ofstream(bundledPath(), std::ios::binary) << text;
    }
    void storeCookieRecord(const std::string& bytes) {
        ASSERT_TRUE(SharedStore::shared().save(bytes, SettingsKey::cookies));
    }
    // XDG_CACHE_HOME is redirected so generated files land in the test tree, never in the user's
    // cache; the path argument lets a test start the program through another path, such as a link.
    ProgramRun run(const std::string& program, OutputReader reader = OutputReader::reads) {
        return velmora::testing::runProgram(program, {{"XDG_CACHE_HOME", root_ + "/cache"}},
                                            reader);
    }
    ProgramRun run() { return run(crumbgate()); }

    std::string root_;
};

TEST_F(CrumbgateTest, PrintsTheBundledRulesPlusTheAllowListRule) {
    const Json rules = parsed(kBundled);
    struct Case {
        // Names the wrong behaviour this case would catch, shown in the failure trace.
        const char* fault;
        std::optional<std::string> cookieRecord;  // none: nothing stored
        Json expected;
    } cases[] = {
        {"no cookie record breaks the list", std::nullopt, rules},
        {"empty allow-list appends a rule", R"({"allowlist":[]})", rules},
        {"typed addresses not normalised",
         R"({"allowlist":["  HTTPS://www.Example.COM/path?q=1#top ","news.example.org","localhost:8080"]})",
         withRule(rules, allowRule({"*example.com", "*news.example.org", "*localhost"}))},
        {"rejected entries kept", R"({"allowlist":["intranet","","   ","shop.example"]})",
         withRule(rules, allowRule({"*shop.example"}))},
        {"rule appended without any host", R"({"allowlist":["intranet","nodot"]})", rules},
        {"duplicates merged",
         R"({"allowlist":["example.com","https://example.com/","www.example.com"]})",
         withRule(rules, allowRule({"*example.com", "*example.com", "*example.com"}))},
        {"www. dropped more than once", R"({"allowlist":["www.www.example.net"]})",
         withRule(rules, allowRule({"*www.example.net"}))},
        {"partial record not laid over the defaults", R"({"other":1,"allowlist":["a.example"]})",
         withRule(rules, allowRule({"*a.example"}))},
        {"wrongly typed record not replaced by the defaults", R"({"allowlist":"a.example"})",
         rules},
        {"malformed record breaks the list", R"({"allowlist":[)", rules},
    };
    writeBundled(kBundled);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // The else branch is needed because a previous case's record would otherwise still be in
        // the shared store.
        if (c.cookieRecord) {
            storeCookieRecord(*c.cookieRecord);
        } else {
            ASSERT_TRUE(
                SharedStore::shared().defaults().removeValue(defaultsKey(SettingsKey::cookies)));
        }
        const auto result = run();
        EXPECT_EQ(result.exitStatus, kExitListWritten);
        EXPECT_EQ(parsed(result.output), c.expected);
        // Stdout and the cached copy must agree byte for byte, not just as parsed JSON.
        EXPECT_EQ(readFile(generatedPath()), result.output);
    }
}

// Compared as text, not as parsed JSON: even with an empty allow-list the program must
// re-serialise the bundled rules in dumpJson's compact form, which the spacing and escapes of
// kBundled do not match.
TEST_F(CrumbgateTest, EmptyAllowListGivesTheBundledRulesReWrittenCompactly) {
    writeBundled(kBundled);
    storeCookieRecord(R"({"allowlist":[]})");
    const auto result = run();
    EXPECT_EQ(result.exitStatus, kExitListWritten);
    EXPECT_EQ(result.output, dumpJson(parsed(kBundled)));
}

// Bundled text that is valid JSON but not an array of objects counts as an empty rule list, so
// only the allow-list rule is printed, or just [] when the allow-list is empty.
TEST_F(CrumbgateTest, BundledListThatIsNoRuleListGivesOnlyTheAllowListRule) {
    struct Case {
        const char* fault;
        std::string bundled;
        std::string cookieRecord;
        Json expected;
    } cases[] = {
        {"object taken for rules", R"({"trigger":{"url-filter":".*"}})",
         R"({"allowlist":["example.com"]})", Json::array({allowRule({"*example.com"})})},
        {"object without hosts not empty", R"({"trigger":{}})", R"({"allowlist":[]})",
         Json::array()},
        {"non-object element taken for a rule", R"([{"trigger":{}}, "x"])",
         R"({"allowlist":["example.com"]})", Json::array({allowRule({"*example.com"})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        writeBundled(c.bundled);
        storeCookieRecord(c.cookieRecord);
        const auto result = run();
        EXPECT_EQ(result.exitStatus, kExitListWritten);
        EXPECT_EQ(parsed(result.output), c.expected);
    }
}

// The second run must replace the first file entirely, so its last rule names only second.example.
// The folder and the file must be owner-only. The folder must hold nothing besides the final file,
// so no other file made while writing is left behind.
TEST_F(CrumbgateTest, GeneratedFileIsPrivateReplacedWholeAndLeavesNoTemporaryFile) {
    writeBundled(kBundled);
    storeCookieRecord(R"({"allowlist":["first.example"]})");
    ASSERT_EQ(run().exitStatus, kExitListWritten);
    storeCookieRecord(R"({"allowlist":["second.example"]})");
    const auto result = run();
    ASSERT_EQ(result.exitStatus, kExitListWritten);

    EXPECT_EQ(readFile(generatedPath()), result.output);
    EXPECT_EQ(parsed(readFile(generatedPath())).back(), allowRule({"*second.example"}));
    EXPECT_EQ(permissions(generatedFolder()), 0700u);
    EXPECT_EQ(permissions(generatedPath()), 0600u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(generatedFolder())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"blockerList.json"});
}

// When the bundled text cannot be parsed, or the result cannot be stored, stdout must carry the
// bundled bytes unchanged and the status must still be kExitListWritten. The nesting case wraps
// 600 arrays inside an object inside the list, 602 containers deep.
TEST_F(CrumbgateTest, FallsBackToTheBundledBytesWhenBuildingFails) {
    struct Case {
        const char* fault;
        std::string bundled;
        // Optional step that puts an obstacle where the output goes: a regular file where the
        // velmora folder belongs, or a folder where the list file belongs.
        void (*blockGeneratedFile)(const std::string& folder);
    } cases[] = {
        {"unterminated list passed on", "[{\"trigger\":{}}", nullptr},
        {"trailing garbage passed on", "[] []", nullptr},
        {"invalid UTF-8 passed on", "[{\"s\":\"\xff\"}]", nullptr},
        {"nesting past the limit passed on",
         "[{\"a\":" + std::string(600, '[') + std::string(600, ']') + "}]", nullptr},
        {"unwritable folder ignored", kBundled,
         [](const std::string& folder) { std::ofstream(folder) << "a file, not a folder"; }},
        {"unreplaceable file ignored", kBundled,
         [](const std::string& folder) { fs::create_directories(folder + "/blockerList.json"); }},
    };
    storeCookieRecord(R"({"allowlist":["example.com"]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Clearing first removes the previous case's obstacle and output, so each case sees only
        // its own.
        fs::remove_all(generatedFolder());
        if (c.blockGeneratedFile) c.blockGeneratedFile(generatedFolder());
        writeBundled(c.bundled);
        const auto result = run();
        EXPECT_EQ(result.exitStatus, kExitListWritten);
        EXPECT_EQ(result.output, c.bundled);
    }
}

// The first run has no stored record, since SetUp removed it, and it leaves a generated file. The
// broken second list must pass through raw, and that file must stay byte for byte as it was even
// though the stored record has changed.
TEST_F(CrumbgateTest, FailedBuildLeavesThePreviousGeneratedFileAsItWas) {
    writeBundled(kBundled);
    ASSERT_EQ(run().exitStatus, kExitListWritten);
    const std::string previous = readFile(generatedPath());
    writeBundled("[{");
    storeCookieRecord(R"({"allowlist":["example.com"]})");
    const auto result = run();
    EXPECT_EQ(result.output, "[{");
    EXPECT_EQ(readFile(generatedPath()), previous);
}

// Covers a bundled path that does not exist and one that is a folder and so cannot be read as a
// file; neither may print anything or create the generated file.
TEST_F(CrumbgateTest, MissingBundledListPrintsNothingAndExitsWithItsStatus) {
    struct Case {
        const char* fault;
        void (*prepare)(const std::string& bundledPath);
    } cases[] = {
        {"missing list reported as success", [](const std::string&) {}},
        {"unreadable list reported as success",
         [](const std::string& path) { fs::create_directories(path); }},
    };
    storeCookieRecord(R"({"allowlist":["example.com"]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        fs::remove_all(bundledPath());
        c.prepare(bundledPath());
        const auto result = run();
        EXPECT_EQ(result.exitStatus, kExitNoBundledList);
        EXPECT_EQ(result.output, "");
        EXPECT_FALSE(fs::exists(generatedPath()));
    }
}

// The program is started through a symlink in a second tree, yet it must read the bundled list of
// root_, not the other tree's {"other":true}. No record is stored, so no allow rule is appended.
TEST_F(CrumbgateTest, FindsItsListFromItsOwnExecutableNotFromHowItWasCalled) {
    writeBundled(kBundled);
    // A link in another tree, whose own share/velmora holds a different list.
    const std::string other = velmora::testing::makeTemporaryFolder("elsewhere");
    fs::create_directories(other + "/libexec/velmora");
    fs::create_directories(other + "/share/velmora");
    std::ofstream(other + "/share/velmora/blockerList.json") << "[{\"other\":true}]";
    fs::create_symlink(crumbgate(), other + "/libexec/velmora/crumbgate");
    const auto result = run(other + "/libexec/velmora/crumbgate");
    EXPECT_EQ(result.exitStatus, kExitListWritten);
    EXPECT_EQ(parsed(result.output), parsed(kBundled));
}

// With the pipe's read end already closed, writing stdout fails, and the program must exit with
// kExitOutputFailed rather than report the list as written.
TEST_F(CrumbgateTest, ReaderThatGoesAwayIsReportedNotTakenForSuccess) {
    writeBundled(kBundled);
    EXPECT_EQ(run(crumbgate(), OutputReader::goesAway).exitStatus, kExitOutputFailed);
}

// The list shipped with the app, as the build tree's crumbgate prints it.
TEST(BundledRuleListTest, HidesBannersWithWellFormedRulesAndIsPrintedAsItIs) {
    // Checks the list in the build tree: an array, not empty, each element exactly a trigger
    // object with a string url-filter and an action object hiding a non-empty selector.
    const std::string buildDir = std::getenv("VELMORA_BUILD_DIR");
    const Json list = parsed(readFile(buildDir + "/share/velmora/blockerList.json"));
    ASSERT_TRUE(list.is_array());
    ASSERT_FALSE(list.empty());
    for (const auto& rule : list) {
        SCOPED_TRACE(rule.dump());
        ASSERT_TRUE(rule.is_object());
        EXPECT_EQ(rule.size(), 2u);
        ASSERT_TRUE(rule["trigger"].is_object());
        EXPECT_TRUE(rule["trigger"]["url-filter"].is_string());
        ASSERT_TRUE(rule["action"].is_object());
        EXPECT_EQ(rule["action"]["type"], "css-display-none");
        ASSERT_TRUE(rule["action"]["selector"].is_string());
        EXPECT_FALSE(rule["action"]["selector"].get<std::string>().empty());
    }

    // With no stored record and a fresh cache, the built program itself, not a copy, must print a
    // list equal to the shipped one, since no allow rule is added.
    ASSERT_TRUE(SharedStore::shared().defaults().removeValue(defaultsKey(SettingsKey::cookies)));
    const auto cache = velmora::testing::makeTemporaryFolder("bundled-cache");
    const auto result = velmora::testing::runProgram(kBuiltCrumbgate, {{"XDG_CACHE_HOME", cache}});
    EXPECT_EQ(result.exitStatus, kExitListWritten);
    EXPECT_EQ(parsed(result.output), list);
}

}  // namespace
}  // namespace velmora::content_blocker
