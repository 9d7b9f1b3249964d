// Alerts as non-blocking, application-modal message boxes.
#pragma once

#include "app/platform/alerts/alert_presenter.h"

namespace velmora::app {

class MessageBoxAlertPresenter final : public AlertPresenter {
  public:
    void present(const Alert& alert, std::function<void(int button)> closed) override;
};

}  // namespace velmora::app
