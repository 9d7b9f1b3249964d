// Blocks distracting sites during focus time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "shared/record_fields.h"
#include "shared/record_hash.h"
#include "shared/settings_key.h"
#include "shared/uuid.h"

namespace velmora {

// One video site and five social networks.
inline constexpr std::array<std::string_view, 6> kStillhourDefaultSites{
    "youtube.com", "facebook.com", "instagram.com", "x.com", "tiktok.com", "reddit.com",
};

// One recurring focus period. Decoding is lenient: an absent or null key takes its fallback,
// which for `days` is no day at all (not the initial Sunday to Thursday).
struct FocusSchedule {
    std::string id = newUuidString();
    // 0 = Sunday ... 6 = Saturday; unsorted, unchecked, and 64-bit as in the stored form, so
    // that whatever a script stored there loads.
    std::vector<std::int64_t> days{0, 1, 2, 3, 4};
    std::string start = "09:00";  // "HH:MM", 24-hour clock
    std::string end = "17:00";

    static constexpr auto fields() {
        using S = FocusSchedule;
        return std::tuple{
            lenientField("id", &S::id, [] { return newUuidString(); }),
            lenientField("days", &S::days, [] { return std::vector<std::int64_t>{}; }),
            lenientField("start", &S::start, [] { return std::string("09:00"); }),
            lenientField("end", &S::end, [] { return std::string("17:00"); })};
    }
    bool operator==(const FocusSchedule&) const = default;
};

struct StillhourSettings {
    static constexpr SettingsKey key = SettingsKey::stillhour;

    bool enabled = true;
    double sessionUntil = 0;  // end of a manual session, milliseconds since 1970; 0 = none
    std::vector<std::string> sites{kStillhourDefaultSites.begin(), kStillhourDefaultSites.end()};
    std::vector<FocusSchedule> schedules;

    static constexpr auto fields() {
        using S = StillhourSettings;
        return std::tuple{field("enabled", &S::enabled), field("sessionUntil", &S::sessionUntil),
                          field("sites", &S::sites), field("schedules", &S::schedules)};
    }
    bool operator==(const StillhourSettings&) const = default;
};

}  // namespace velmora

VELMORA_RECORD_HASH(velmora::FocusSchedule);
