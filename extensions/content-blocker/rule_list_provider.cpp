#include "extensions/content-blocker/rule_list_provider.h"

#include "extensions/content-blocker/allow_list_rule.h"
#include "extensions/content-blocker/rule_list_compactor.h"
#include "extensions/content-blocker/whole_file.h"
#include "platform/xdg_paths.h"

namespace velmora::content_blocker {

std::optional<std::string> buildRuleFile(const RuleListSources& sources) {
    auto bundled = readWholeFile(sources.bundledListPath);
    if (!bundled) return std::nullopt;
    auto ruleList = compactRuleList(*bundled);
    if (!ruleList) return std::nullopt;
    bundled.reset();  // megabytes that are no longer needed

    const auto hosts = allowedHosts(sources.readAllowlist());
    if (!hosts.empty()) {
        auto rule = allowListRule(hosts);
        if (!rule) return std::nullopt;
        *ruleList = appendRule(std::move(*ruleList), *rule);
    }

    if (!platform::makeFolders(sources.generatedFolder, kGeneratedFolderMode)) return std::nullopt;
    if (!replaceFileAtomically(sources.generatedFolder, kRuleListFileName, *ruleList,
                               kGeneratedFileMode)) {
        return std::nullopt;
    }
    return ruleList;
}

RuleListReply provideRuleList(const RuleListSources& sources) {
    if (auto generated = buildRuleFile(sources)) {
        return {RuleListReply::Source::generated, std::move(*generated)};
    }
    // Why the build failed is not reported: the bundled list still protects the user, and a
    // missing bundled list means an incomplete installation, which says enough by itself.
    auto bundled = readWholeFile(sources.bundledListPath);
    if (!bundled) return {};
    sources.logError(kLogCategory, kFallbackLogLine);
    return {RuleListReply::Source::bundled, std::move(*bundled)};
}

}  // namespace velmora::content_blocker
