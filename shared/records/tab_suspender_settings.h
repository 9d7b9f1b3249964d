// Suspends tabs that have not been used for a while.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "shared/record_fields.h"
#include "shared/settings_key.h"

namespace velmora {

struct TabSuspenderSettings {
    static constexpr SettingsKey key = SettingsKey::tabSuspender;

    bool enabled = true;
    // Any finite number decodes, so 60 and 60.5 both load; 60 is written back as 60.
    double afterMinutes = 60;
    bool skipPinned = true;
    bool skipAudible = true;
    std::vector<std::string> excludedSites;

    // All five fields are strict: a missing or null key, or a number where a bool belongs, fails
    // the whole record.
    static constexpr auto fields() {
        using S = TabSuspenderSettings;
        return std::tuple{field("enabled", &S::enabled), field("afterMinutes", &S::afterMinutes),
                          field("skipPinned", &S::skipPinned),
                          field("skipAudible", &S::skipAudible),
                          field("excludedSites", &S::excludedSites)};
    }
    bool operator==(const TabSuspenderSettings&) const = default;
};

}  // namespace velmora
