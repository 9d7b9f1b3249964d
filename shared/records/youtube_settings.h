// What the video-site cleaner hides.
#pragma once

#include <tuple>

#include "shared/record_fields.h"
#include "shared/settings_key.h"

namespace velmora {

// Six on/off choices for the video-site cleaner. fields() lists each member under the member's own
// name, and a member left out of it is not among the record's fields.
struct YouTubeSettings {
    static constexpr SettingsKey key = SettingsKey::youtube;

    bool hideShorts = true;
    bool redirectShorts = true;
    bool hideHomeFeed = false;
    bool hideRelated = false;
    bool hideEndScreen = true;
    bool hideComments = false;

    // These are plain field() entries, not lenient ones. settingsFromStored fills absent keys from
    // the defaults above before decoding, so under that load only a wrongly typed value makes the
    // whole record fall back.
    static constexpr auto fields() {
        using S = YouTubeSettings;
        return std::tuple{
            field("hideShorts", &S::hideShorts),       field("redirectShorts", &S::redirectShorts),
            field("hideHomeFeed", &S::hideHomeFeed),   field("hideRelated", &S::hideRelated),
            field("hideEndScreen", &S::hideEndScreen), field("hideComments", &S::hideComments)};
    }
    bool operator==(const YouTubeSettings&) const = default;
};

}  // namespace velmora
