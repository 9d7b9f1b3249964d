/*
 * Reads and writes one settings record's bytes under settings.<word>, posting settings-changed
 * after each successful write.
 */
#include "shared/shared_store.h"

#include <variant>

#include "platform/defaults_store.h"
#include "platform/notify_center.h"
#include "shared/app_group.h"
#include "shared/notification_names.h"

namespace velmora {

SharedStore::SharedStore(platform::DefaultsStore& defaults, platform::NotifyCenter& notifyCenter)
    : defaults_(defaults), notifyCenter_(notifyCenter) {}

std::optional<std::string> SharedStore::data(SettingsKey key) const {
    auto stored = defaults_.value(defaultsKey(key));
    if (!stored) return std::nullopt;
    auto* bytes = std::get_if<platform::Bytes>(&*stored);
    // A value of any other kind stored under the key reads as nothing stored.
    if (!bytes) return std::nullopt;
    return std::move(bytes->bytes);
}

bool SharedStore::save(std::string_view jsonBytes, SettingsKey key) {
    if (!defaults_.setValue(defaultsKey(key), platform::Bytes{std::string(jsonBytes)})) {
        return false;
    }
    notifyCenter_.post(kSettingsChangedNotification);
    return true;
}

SharedStore& SharedStore::shared() {
    // Made on the first call and kept for the life of the process; every later call returns this
    // same store.
    static SharedStore store(sharedDefaults(), platform::processNotifyCenter());
    return store;
}

}  // namespace velmora
