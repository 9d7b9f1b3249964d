// Opening at login for tests: remembers the state it was set to, and can be made to fail as
// the desktop's autostart folder can (read-only, full).
#pragma once

#include <vector>

#include "app/platform/autostart/login_item.h"

namespace velmora::testing {

class FakeLoginItem final : public app::LoginItem {
  public:
    bool isEnabled() const override { return enabled; }
    bool setEnabled(bool wanted) override {
        requests.push_back(wanted);
        if (fails) return false;
        enabled = wanted;
        return true;
    }

    bool enabled = false;
    bool fails = false;
    // Every value asked for, in order.
    std::vector<bool> requests;
};

}  // namespace velmora::testing
