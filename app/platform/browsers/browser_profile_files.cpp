#include "app/platform/browsers/browser_profile_files.h"

#include <cstdint>

#include "shared/json.h"

namespace velmora::app {
namespace {

bool isPlainFolderName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Chromium keeps the reasons an extension is off as a list (DisableReason bits); an empty list,
// or none at all, means on. A single number is accepted as the same bits.
bool chromiumEntryIsOn(const Json& entry) {
    const auto reasons = entry.find("disable_reasons");
    if (reasons == entry.end()) return true;
    if (reasons->is_array()) return reasons->empty();
    if (reasons->is_number_integer()) return reasons->get<std::int64_t>() == 0;
    return false;
}

}  // namespace

std::optional<std::vector<std::string>> parseChromiumLocalState(std::string_view text) {
    const auto json = parseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    const auto profile = json->find("profile");
    if (profile == json->end() || !profile->is_object()) return std::nullopt;
    const auto cache = profile->find("info_cache");
    if (cache == profile->end() || !cache->is_object()) return std::nullopt;
    std::vector<std::string> profiles;
    for (const auto& [name, info] : cache->items()) {
        if (isPlainFolderName(name)) profiles.push_back(name);
    }
    return profiles;
}

std::optional<ExtensionStates> parseChromiumPreferences(std::string_view text) {
    const auto json = parseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    ExtensionStates states;
    const auto extensions = json->find("extensions");
    if (extensions == json->end()) return states;
    if (!extensions->is_object()) return std::nullopt;
    const auto settings = extensions->find("settings");
    if (settings == extensions->end()) return states;
    if (!settings->is_object()) return std::nullopt;
    for (const auto& [id, entry] : settings->items()) {
        if (entry.is_object()) states[id] = chromiumEntryIsOn(entry);
    }
    return states;
}

std::optional<std::vector<std::string>> parseFirefoxProfilesIni(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    std::vector<std::string> profiles;
    bool inProfile = false;
    bool sawSection = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            if (line.back() != ']') return std::nullopt;
            sawSection = true;
            inProfile = line.substr(1).starts_with("Profile");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !sawSection) return std::nullopt;
        if (inProfile && trimmed(line.substr(0, equals)) == "Path") {
            const std::string_view path = trimmed(line.substr(equals + 1));
            if (!path.empty()) profiles.emplace_back(path);
        }
    }
    return profiles;
}

std::optional<ExtensionStates> parseFirefoxExtensions(std::string_view text) {
    const auto json = parseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    const auto addons = json->find("addons");
    if (addons == json->end() || !addons->is_array()) return std::nullopt;
    ExtensionStates states;
    for (const auto& addon : *addons) {
        if (!addon.is_object()) continue;
        const auto id = addon.find("id");
        if (id == addon.end() || !id->is_string()) continue;
        const auto active = addon.find("active");
        states[id->get<std::string>()] =
            active != addon.end() && active->is_boolean() && active->get<bool>();
    }
    return states;
}

}  // namespace velmora::app
