// What the native-message handler works with, so that tests and the fuzzer can swap it.
#pragma once

#include <string_view>

namespace velmora {
class SharedStore;
class SendQueue;
}  // namespace velmora

namespace velmora::nativehost {

class Desktop;

// Everything is made on first use: a message that needs no settings never opens them.
class HostEnvironment {
  public:
    virtual ~HostEnvironment() = default;

    virtual SharedStore& sharedStore() = 0;
    virtual SendQueue& sendQueue() = 0;
    virtual Desktop& desktop() = 0;
    // One error-level line of the host's log category.
    virtual void logError(std::string_view line) = 0;
};

}  // namespace velmora::nativehost
