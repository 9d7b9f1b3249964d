// The cookie-banner hider's exceptions; the content blocker reads them too.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "shared/record_fields.h"
#include "shared/settings_key.h"

namespace velmora {

struct CookieSettings {
    static constexpr SettingsKey key = SettingsKey::cookies;

    std::vector<std::string> allowlist;  // hosts on which banners are not hidden

    static constexpr auto fields() {
        return std::tuple{field("allowlist", &CookieSettings::allowlist)};
    }
    bool operator==(const CookieSettings&) const = default;
};

}  // namespace velmora
