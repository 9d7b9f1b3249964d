// What the content blocker hands the browser: the bundled rule list plus the user's allow-list
// rule, or the bundled list alone when that cannot be built.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::content_blocker {

inline constexpr char kRuleListFileName[] = "blockerList.json";
inline constexpr char kLogCategory[] = "crumbgate";
inline constexpr char kFallbackLogLine[] = "Falling back to the bundled rule list";
inline constexpr mode_t kGeneratedFolderMode = 0700;
inline constexpr mode_t kGeneratedFileMode = 0600;

// Everything one request reads, writes and reports to.
struct RuleListSources {
    std::string bundledListPath;  // the list shipped with the app
    std::string generatedFolder;  // private to the user; created when missing
    // The cookie allow-list as the user typed it. Read once, only after the bundled list
    // parsed; it never fails (the tolerant load gives an empty list at worst).
    std::function<std::vector<std::string>()> readAllowlist;
    std::function<void(std::string_view category, std::string_view line)> logError;
};

// Builds the rule list and writes it to generatedFolder/blockerList.json: the bundled rules,
// re-written compactly, followed by the allow-list rule when at least one entry yields a host.
// A bundled list that is valid JSON but not an array of objects contributes no rules. Returns
// the bytes written; none when the bundled list is missing, unreadable or not valid JSON, or
// when the file cannot be written (the previous generated file then stays as it was).
std::optional<std::string> buildRuleFile(const RuleListSources& sources);

struct RuleListReply {
    enum class Source { generated, bundled, none };
    Source source = Source::none;
    std::string list;  // what to hand over; empty for `none`
};

// One request: the generated list; when building fails, the bundled list's bytes as they are,
// with one error line in the log; when the bundled list cannot be read either, nothing and no
// log line.
RuleListReply provideRuleList(const RuleListSources& sources);

}  // namespace velmora::content_blocker
