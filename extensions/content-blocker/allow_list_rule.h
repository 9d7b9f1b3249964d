// The rule that leaves the user's allowed sites alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::content_blocker {

// The hosts that the typed allow-list entries stand for, through normalizedHost, in order and
// with duplicates kept. Entries it rejects are skipped.
std::vector<std::string> allowedHosts(const std::vector<std::string>& allowlist);

// The compact JSON of the rule that ignores every earlier rule on `hosts` and their subdomains:
// {"trigger":{"url-filter":".*","if-domain":["*<host>",...]},"action":{"type":"ignore-previous-rules"}}.
// None when it cannot be written.
std::optional<std::string> allowListRule(const std::vector<std::string>& hosts);

// `ruleList`, the compact text of a JSON array, with `rule` (one compact JSON value) as its
// last element.
std::string appendRule(std::string ruleList, std::string_view rule);

}  // namespace velmora::content_blocker
