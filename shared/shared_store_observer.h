// Hears settings-changed from any process and runs a handler on its owner's executor.
#pragma once

#include <functional>
#include <memory>

#include "platform/notify_center.h"

namespace velmora {

// One handler call per notice, in order, always through `executor`. Destroying the observer
// unregisters it; a call already handed to the executor then does nothing, so the handler may
// safely refer to the observer's owner. Destroy it on the executor's thread.
class SharedStoreObserver {
  public:
    SharedStoreObserver(platform::NotifyCenter& notifyCenter, platform::Executor executor,
                        std::function<void()> handler);
    ~SharedStoreObserver();

    SharedStoreObserver(const SharedStoreObserver&) = delete;
    SharedStoreObserver& operator=(const SharedStoreObserver&) = delete;

  private:
    struct State;
    std::shared_ptr<State> state_;
    std::unique_ptr<platform::NotifyRegistration> registration_;
};

}  // namespace velmora
