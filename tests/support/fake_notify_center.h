// A notify centre inside one process for tests: it records every post by name and delivers it
// at once to the observers of that name, each through its own executor, in the order posted.
#pragma once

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

class FakeNotifyCenter final : public platform::NotifyCenter {
  public:
    void post(std::string_view name) override {
        std::vector<std::shared_ptr<Observer>> receivers;
        {
            std::lock_guard lock(mutex_);
            posted_.emplace_back(name);
            for (const auto& observer : observers_) {
                if (observer->name == name) receivers.push_back(observer);
            }
        }
        // Outside the lock: a handler may post or observe again.
        for (const auto& observer : receivers) observer->executor(observer->handler);
    }

    std::unique_ptr<platform::NotifyRegistration> observe(std::string name,
                                                          platform::Executor executor,
                                                          std::function<void()> handler) override {
        auto observer = std::make_shared<Observer>(
            Observer{std::move(name), std::move(executor), std::move(handler)});
        std::lock_guard lock(mutex_);
        observers_.push_back(observer);
        return std::make_unique<Registration>(*this, observer);
    }

    // How often `name` was posted.
    int postCount(std::string_view name) const {
        std::lock_guard lock(mutex_);
        int count = 0;
        for (const auto& posted : posted_) count += posted == name ? 1 : 0;
        return count;
    }

    // Every post, in order.
    std::vector<std::string> posted() const {
        std::lock_guard lock(mutex_);
        return posted_;
    }

    int observerCount() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(observers_.size());
    }

    // An executor that runs the task at once, on the posting thread.
    static platform::Executor immediateExecutor() {
        return [](std::function<void()> task) { task(); };
    }

  private:
    struct Observer {
        std::string name;
        platform::Executor executor;
        std::function<void()> handler;
    };

    class Registration final : public platform::NotifyRegistration {
      public:
        Registration(FakeNotifyCenter& center, std::weak_ptr<Observer> observer)
            : center_(center), observer_(std::move(observer)) {}
        ~Registration() override {
            std::lock_guard lock(center_.mutex_);
            std::erase_if(center_.observers_,
                          [&](const auto& candidate) { return candidate == observer_.lock(); });
        }

      private:
        FakeNotifyCenter& center_;
        std::weak_ptr<Observer> observer_;
    };

    mutable std::mutex mutex_;
    std::vector<std::string> posted_;
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace velmora::testing
