// The names every process of the group posts and observes.
#pragma once

namespace velmora {

inline constexpr const char kSettingsChangedNotification[] =
    "com.quornest.velmora.settings-changed";
inline constexpr const char kSendRequestNotification[] = "com.quornest.velmora.send-request";

}  // namespace velmora
