// Wraps a real notify centre: counts what this client posts and how many notices its observers
// have handled, and keeps each observation so a test can hand a notice to an executor itself
// (one queued just before its observer went away, say).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/notify_center.h"

namespace velmora::testing {

class CountingNotifyCenter final : public platform::NotifyCenter {
  public:
    struct Observation {
        platform::Executor executor;
        std::function<void()> handler;
    };

    explicit CountingNotifyCenter(platform::NotifyCenter& inner) : inner_(inner) {}

    void post(std::string_view name) override {
        {
            std::lock_guard lock(mutex_);
            ++posts_[std::string(name)];
        }
        inner_.post(name);
    }

    std::unique_ptr<platform::NotifyRegistration> observe(std::string name,
                                                          platform::Executor executor,
                                                          std::function<void()> handler) override {
        {
            std::lock_guard lock(mutex_);
            observations_.push_back({executor, handler});
        }
        // Counted after the handler ran, on whichever thread the executor runs it.
        return inner_.observe(std::move(name), std::move(executor),
                              [handler = std::move(handler), handled = handled_] {
                                  handler();
                                  ++*handled;
                              });
    }

    int postCount(std::string_view name) const {
        std::lock_guard lock(mutex_);
        const auto found = posts_.find(std::string(name));
        return found == posts_.end() ? 0 : found->second;
    }

    // Notices handled by every observer made through this centre.
    int handledCount() const { return handled_->load(); }

    std::vector<Observation> observations() const {
        std::lock_guard lock(mutex_);
        return observations_;
    }

  private:
    platform::NotifyCenter& inner_;
    mutable std::mutex mutex_;
    std::map<std::string, int> posts_;
    std::vector<Observation> observations_;
    std::shared_ptr<std::atomic<int>> handled_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace velmora::testing
