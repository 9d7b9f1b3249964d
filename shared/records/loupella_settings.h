// Full-size image on hover.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "shared/raw_enum.h"
#include "shared/record_fields.h"
#include "shared/settings_key.h"

namespace velmora {

struct LoupellaSettings {
    // Stored as "hover" or "shift"; other text, including "Hover", fails decoding.
    enum class Trigger { hover, shift };

    static constexpr SettingsKey key = SettingsKey::loupella;

    bool enabled = true;
    Trigger trigger = Trigger::hover;
    // Decodes from any finite JSON number, so 300 and 300.5 both load; 300 is written back as 300.
    double delayMs = 300;
    std::vector<std::string> excludedSites;

    // All four fields are strict, so a missing "delayMs" key fails the record.
    static constexpr auto fields() {
        using S = LoupellaSettings;
        return std::tuple{field("enabled", &S::enabled), field("trigger", &S::trigger),
                          field("delayMs", &S::delayMs), field("excludedSites", &S::excludedSites)};
    }
    bool operator==(const LoupellaSettings&) const = default;
};

template <>
struct EnumCases<LoupellaSettings::Trigger> {
    static constexpr EnumCaseTable<LoupellaSettings::Trigger, 2> cases{{
        {LoupellaSettings::Trigger::hover, "hover"},
        {LoupellaSettings::Trigger::shift, "shift"},
    }};
};

}  // namespace velmora
