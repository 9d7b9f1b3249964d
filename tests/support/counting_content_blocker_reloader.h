// Notes every content-blocker reload request instead of starting anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/platform/content_blocker/content_blocker_reloader.h"

namespace velmora::testing {

class CountingContentBlockerReloader final : public app::ContentBlockerReloader {
  public:
    void reloadContentBlocker(std::string_view identifier) override {
        requests_.emplace_back(identifier);
    }
    // The identifiers asked for, in order.
    const std::vector<std::string>& requests() const { return requests_; }

  private:
    std::vector<std::string> requests_;
};

}  // namespace velmora::testing
