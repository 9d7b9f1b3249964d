// Page elements the user chose to hide, per host.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "shared/record_fields.h"
#include "shared/settings_key.h"

namespace velmora {

struct VeilpickSettings {
    static constexpr SettingsKey key = SettingsKey::veilpick;

    // host name -> CSS selectors hidden on it; an empty list is allowed.
    std::map<std::string, std::vector<std::string>> rules;

    static constexpr auto fields() { return std::tuple{field("rules", &VeilpickSettings::rules)}; }
    bool operator==(const VeilpickSettings&) const = default;
};

}  // namespace velmora
