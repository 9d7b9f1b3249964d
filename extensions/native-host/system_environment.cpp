#include "extensions/native-host/system_environment.h"

#include "platform/system_log.h"
#include "shared/shared_store.h"

namespace velmora::nativehost {

constexpr char kLogCategory[] = "native-messaging";

SharedStore& SystemEnvironment::sharedStore() { return SharedStore::shared(); }

SendQueue& SystemEnvironment::sendQueue() {
    if (!sendQueue_) sendQueue_.emplace(SendQueue::shared());
    return *sendQueue_;
}

void SystemEnvironment::logError(std::string_view line) { platform::logError(kLogCategory, line); }

}  // namespace velmora::nativehost
