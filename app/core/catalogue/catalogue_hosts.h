// Host names written into the catalogue's texts; the editors that name the same services use
// these too, so that every text agrees.
#pragma once

#include <string_view>

namespace velmora {

// The video site the Reelsweep tool works on.
inline constexpr std::string_view kVideoSiteDomain = "youtube.com";
// The exchange-rate service whose rates the Converter tool uses.
inline constexpr std::string_view kExchangeRateHost = "open.er-api.com";
// The example site of user-script match patterns: "https://" + host + "/*".
inline constexpr std::string_view kExampleScriptHost = "example.com";

}  // namespace velmora
