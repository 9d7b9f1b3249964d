// An alert presenter for tests: keeps every alert it was asked to show, open until the test
// chooses one of its buttons.
#pragma once

#include <QList>

#include <functional>
#include <utility>

#include "app/platform/alerts/alert_presenter.h"

namespace velmora::testing {

class FakeAlertPresenter final : public app::AlertPresenter {
  public:
    void present(const app::Alert& alert, std::function<void(int button)> closed) override {
        shown.append(alert);
        pending_.append(std::move(closed));
    }

    // How many alerts are shown and not yet closed.
    qsizetype openCount() const { return pending_.size(); }

    // Closes the oldest open alert as if the user chose `button`. False when none is open.
    bool choose(int button) {
        if (pending_.isEmpty()) return false;
        auto closed = pending_.takeFirst();
        if (closed) closed(button);
        return true;
    }

    // Every alert shown so far, oldest first.
    QList<app::Alert> shown;

  private:
    QList<std::function<void(int)>> pending_;
};

}  // namespace velmora::testing
