#include "extensions/content-blocker/allow_list_rule.h"

#include "shared/json.h"
#include "shared/normalized_host.h"

namespace velmora::content_blocker {

std::vector<std::string> allowedHosts(const std::vector<std::string>& allowlist) {
    std::vector<std::string> hosts;
    hosts.reserve(allowlist.size());
    for (const auto& entry : allowlist) {
        if (auto host = normalizedHost(entry)) hosts.push_back(std::move(*host));
    }
    return hosts;
}

std::optional<std::string> allowListRule(const std::vector<std::string>& hosts) {
    // A leading "*" makes the rule cover the host and all of its subdomains.
    Json domains = Json::array();
    for (const auto& host : hosts) domains.push_back("*" + host);
    Json rule = {
        {"trigger", {{"url-filter", ".*"}, {"if-domain", std::move(domains)}}},
        {"action", {{"type", "ignore-previous-rules"}}},
    };
    return dumpJson(rule);
}

std::string appendRule(std::string ruleList, std::string_view rule) {
    // Compact text ends in the array's closing bracket; "[]" has no element to follow.
    if (ruleList.size() < 2 || ruleList.back() != ']') ruleList = "[]";
    ruleList.pop_back();
    if (ruleList.size() > 1) ruleList.push_back(',');
    ruleList.append(rule);
    ruleList.push_back(']');
    return ruleList;
}

}  // namespace velmora::content_blocker
