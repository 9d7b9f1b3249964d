// Undoes right-click, selection, copy and paste blocking on chosen sites.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "shared/record_fields.h"
#include "shared/settings_key.h"

namespace velmora {

struct PrywardSettings {
    static constexpr SettingsKey key = SettingsKey::pryward;

    std::vector<std::string> sites;

    static constexpr auto fields() { return std::tuple{field("sites", &PrywardSettings::sites)}; }
    bool operator==(const PrywardSettings&) const = default;
};

}  // namespace velmora
