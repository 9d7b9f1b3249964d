/*
 * Forwards settings-changed notices to a handler run through the given executor. The registered
 * callback holds its own share of State, so a call still queued after destruction can check
 * whether it should run.
 */
#include "shared/shared_store_observer.h"

#include <atomic>
#include <utility>

#include "shared/notification_names.h"

namespace velmora {

// Shared with every call already handed to the executor, which may outlive the observer.
struct SharedStoreObserver::State {
    explicit State(std::function<void()> h) : handler(std::move(h)) {}
    std::atomic<bool> active{true};
    std::function<void()> handler;
};

SharedStoreObserver::SharedStoreObserver(platform::NotifyCenter& notifyCenter,
                                         platform::Executor executor, std::function<void()> handler)
    : state_(std::make_shared<State>(std::move(handler))) {
    registration_ =
        notifyCenter.observe(kSettingsChangedNotification, std::move(executor), [state = state_] {
            if (state->active.load() && state->handler) {
                state->handler();
            }
        });
}

SharedStoreObserver::~SharedStoreObserver() {
    // Cleared before the registration is dropped, so a call already queued finds active false and
    // skips the handler.
    state_->active.store(false);
    registration_.reset();
}

}  // namespace velmora
