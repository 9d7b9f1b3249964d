// A desktop whose tray the test makes come and go.
#pragma once

#include "app/platform/tray/tray_availability.h"

namespace velmora::testing {

class FakeTrayAvailability : public app::TrayAvailability {
  public:
    explicit FakeTrayAvailability(bool available = true) : available_(available) {}
    bool isAvailable() const override { return available_; }
    void setAvailable(bool available) {
        if (available == available_) return;
        available_ = available;
        emit availabilityChanged(available);
    }

  private:
    bool available_;
};

}  // namespace velmora::testing
