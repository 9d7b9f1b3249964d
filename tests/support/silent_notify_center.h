// A notify centre that sends nothing and hears nothing, for programs whose notices need go
// nowhere: tools a test drives, fuzzers and benchmarks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/notify_center.h"

namespace velmora::testing {

class SilentNotifyCenter final : public platform::NotifyCenter {
  public:
    void post(std::string_view) override {}
    std::unique_ptr<platform::NotifyRegistration> observe(std::string, platform::Executor,
                                                          std::function<void()>) override {
        return std::make_unique<platform::NotifyRegistration>();
    }
};

}  // namespace velmora::testing
