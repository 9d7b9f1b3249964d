// Process-to-process notices that carry nothing but a name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::platform {

// Runs a task on the thread its owner chooses (the app's is the Qt event loop).
using Executor = std::function<void(std::function<void()> task)>;

// Keeps an observation alive; destroying it unregisters. A handler already handed to the
// executor may still run after that, so handlers must hold only what stays valid.
class NotifyRegistration {
  public:
    virtual ~NotifyRegistration() = default;
};

class NotifyCenter {
  public:
    virtual ~NotifyCenter() = default;

    // Posts `name` to every observer in every process of the user. Never fails outward; when
    // it returns, the notice has left this process.
    virtual void post(std::string_view name) = 0;

    // Calls `handler` through `executor` once per notice named `name`, in the order posted.
    // Observation starts before this returns. The executor is called on a listener thread.
    // Never null: without a bus the registration hears nothing.
    virtual std::unique_ptr<NotifyRegistration> observe(std::string name, Executor executor,
                                                        std::function<void()> handler) = 0;
};

// The centre on the user's D-Bus session bus. Without a bus, posts do nothing and observers
// never hear anything.
std::unique_ptr<NotifyCenter> makeDBusNotifyCenter();

// This process's centre (on the session bus), made on first use.
NotifyCenter& processNotifyCenter();

}  // namespace velmora::platform
