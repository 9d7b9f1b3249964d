// The host names the catalogue's texts name, kept here alone: the tool pages, the converter's
// settings and the scripts editor all show them, and must agree.
#pragma once

#include <string_view>

// Spelled as macros as well, so that the catalogue's constant texts can take them in by literal
// concatenation.
#define VELMORA_VIDEO_SITE_DOMAIN "youtube.com"
#define VELMORA_EXCHANGE_RATE_HOST "open.er-api.com"
#define VELMORA_EXAMPLE_SCRIPT_HOST "example.com"

namespace velmora {

// The video site the Reelsweep tool works on.
inline constexpr std::string_view kVideoSiteDomain = VELMORA_VIDEO_SITE_DOMAIN;
// The exchange-rate service whose rates the Converter tool uses.
inline constexpr std::string_view kExchangeRateHost = VELMORA_EXCHANGE_RATE_HOST;
// The example site of user-script match patterns: "https://" + host + "/*".
inline constexpr std::string_view kExampleScriptHost = VELMORA_EXAMPLE_SCRIPT_HOST;

}  // namespace velmora
