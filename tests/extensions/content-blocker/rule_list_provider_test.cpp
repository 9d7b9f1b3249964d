// The request flow in process, where the log line can be seen; crumbgate_test drives the
// built program for everything else.
#include "extensions/content-blocker/rule_list_provider.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "small_tmpfs.h"
#include "temporary_home.h"

namespace velmora::content_blocker {
namespace {

namespace fs = std::filesystem;
using Source = RuleListReply::Source;

class RuleListProviderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = velmora::testing::makeTemporaryFolder("provider");
        sources_.bundledListPath = folder_ + "/blockerList.json";
        sources_.generatedFolder = folder_ + "/cache/velmora";
        sources_.readAllowlist = [this] {
            ++allowlistReads_;
            return allowlist_;
        };
        sources_.logError = [this](std::string_view category, std::string_view line) {
            logLines_.emplace_back(category, line);
        };
    }

    void writeBundled(const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before provideRuleList reads it; binary mode keeps the bytes exact.
        std::ofstream(sources_.bundledListPath, std::ios::binary) << text;
    }

    std::string folder_;
    RuleListSources sources_;
    std::vector<std::string> allowlist_;
    int allowlistReads_ = 0;
    std::vector<std::pair<std::string, std::string>> logLines_;
};

TEST_F(RuleListProviderTest, GeneratedListIsHandedOverWithoutALogLine) {
    // The bundled text has spaces, but the generated list comes back compact with one rule
    // appended: the allowlisted domain as "*example.com" under an ignore-previous-rules action.
    writeBundled("[ {\"a\": 1} ]");
    allowlist_ = {"example.com"};
    const auto reply = provideRuleList(sources_);
    EXPECT_EQ(reply.source, Source::generated);
    EXPECT_EQ(reply.list, R"([{"a":1},{"trigger":{"url-filter":".*","if-domain":["*example.com"]},)"
                          R"("action":{"type":"ignore-previous-rules"}}])");
    EXPECT_EQ(allowlistReads_, 1);
    EXPECT_TRUE(logLines_.empty());
}

TEST_F(RuleListProviderTest, FallbackHandsOverTheBundledBytesWithExactlyOneLogLine) {
    // The bundled text is cut off mid-array, so it cannot parse; the reply carries those bytes
    // unchanged rather than nothing.
    writeBundled("[ {\"a\": 1}, ");
    allowlist_ = {"example.com"};
    const auto reply = provideRuleList(sources_);
    EXPECT_EQ(reply.source, Source::bundled);
    EXPECT_EQ(reply.list, "[ {\"a\": 1}, ");
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_EQ(logLines_[0].first, "crumbgate");
    EXPECT_EQ(logLines_[0].second, "Falling back to the bundled rule list");
    EXPECT_EQ(allowlistReads_, 0) << "settings are read only for a list that parsed";
}

TEST_F(RuleListProviderTest, MissingBundledListHandsOverNothingAndLogsNothing) {
    // No bundled file was written. Besides replying with nothing, the provider must not create the
    // generated folder.
    const auto reply = provideRuleList(sources_);
    EXPECT_EQ(reply.source, Source::none);
    EXPECT_TRUE(reply.list.empty());
    EXPECT_TRUE(logLines_.empty());
    EXPECT_FALSE(fs::exists(sources_.generatedFolder));
}

TEST_F(RuleListProviderTest, UnwritableGeneratedFileFallsBackAndLeavesNoTemporaryFile) {
    writeBundled("[]");
    // A directory at the generated file's path makes replacing it fail. The listing then shows
    // that only that directory remains, with no temporary file beside it.
    fs::create_directories(sources_.generatedFolder + "/blockerList.json");  // rename fails
    const auto reply = provideRuleList(sources_);
    EXPECT_EQ(reply.source, Source::bundled);
    EXPECT_EQ(logLines_.size(), 1u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(sources_.generatedFolder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"blockerList.json"});
}

TEST_F(RuleListProviderTest, FullDiskKeepsTheLastGeneratedListAndFallsBack) {
    // Skips when the small filesystem cannot be mounted, reporting why, rather than failing on
    // machines that do not allow it.
    const velmora::testing::SmallTmpfs disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    // Only the generated folder moves onto the small disk; the bundled list stays in folder_, so
    // writeBundled still works after the disk is full.
    sources_.generatedFolder = disk.path() + "/velmora";
    writeBundled("[ {\"a\": 1} ]");
    ASSERT_EQ(provideRuleList(sources_).source, Source::generated);
    const fs::path generated = sources_.generatedFolder + "/blockerList.json";
    // The size of the first good generated list is recorded so a later partial write would show as
    // a different size.
    const auto before = fs::file_size(generated);
    ASSERT_TRUE(disk.fill());

    // The second bundled list is longer, so writing its generated form cannot fit on the filled
    // disk.
    writeBundled("[ {\"a\": 1}, {\"b\": 2} ]");
    const auto reply = provideRuleList(sources_);
    EXPECT_EQ(reply.source, Source::bundled);
    EXPECT_EQ(logLines_.size(), 1u);
    // Neither a shortened list nor a temporary is left behind.
    EXPECT_EQ(fs::file_size(generated), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(sources_.generatedFolder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"blockerList.json"});
}

}  // namespace
}  // namespace velmora::content_blocker
