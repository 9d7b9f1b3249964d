/*
 * Each accessor checks sharedDefaultsAreKept on every call and picks the shared suite or the
 * refusing store. The refusing SharedStore and the SendQueue are built on first use and then kept.
 */
#include "extensions/native-host/system_environment.h"

#include "platform/notify_center.h"
#include "platform/system_log.h"
#include "shared/app_group.h"

namespace velmora::nativehost {

constexpr char kLogCategory[] = "native-messaging";

platform::DefaultsStore& SystemEnvironment::defaults() {
    if (sharedDefaultsAreKept()) return sharedDefaults();
    return refusingDefaults_;
}

SharedStore& SystemEnvironment::sharedStore() {
    if (sharedDefaultsAreKept()) return SharedStore::shared();
    if (!refusingSharedStore_) {
        refusingSharedStore_.emplace(refusingDefaults_, platform::processNotifyCenter());
    }
    return *refusingSharedStore_;
}

SendQueue& SystemEnvironment::sendQueue() {
    // The queue is built once, over whichever store defaults() returns at that first call, and
    // later calls reuse it.
    if (!sendQueue_) sendQueue_.emplace(defaults(), platform::processNotifyCenter());
    return *sendQueue_;
}

void SystemEnvironment::logError(std::string_view line) { platform::logError(kLogCategory, line); }

}  // namespace velmora::nativehost
