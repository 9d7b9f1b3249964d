// Reading and writing one settings record's JSON in the shared suite.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shared/settings_key.h"

namespace velmora::platform {
class DefaultsStore;
class NotifyCenter;
}  // namespace velmora::platform

namespace velmora {

// Keeps no state of its own: every read and write goes straight to the suite.
class SharedStore {
  public:
    SharedStore(platform::DefaultsStore& defaults, platform::NotifyCenter& notifyCenter);

    // The bytes stored under "settings.<word>"; none when nothing is stored there or what is
    // stored is not a data object.
    std::optional<std::string> data(SettingsKey key) const;

    // Stores `jsonBytes` as a data object under "settings.<word>", then posts settings-changed
    // (every time, also for the same bytes). False, and nothing posted, when the write failed:
    // no other process has anything new to read then.
    bool save(std::string_view jsonBytes, SettingsKey key);

    platform::DefaultsStore& defaults() const { return defaults_; }
    platform::NotifyCenter& notifyCenter() const { return notifyCenter_; }

    // The process-wide store: sharedDefaults() and the process's notify centre.
    static SharedStore& shared();

  private:
    platform::DefaultsStore& defaults_;
    platform::NotifyCenter& notifyCenter_;
};

}  // namespace velmora
