// An event confirmation presenter for tests: keeps every draft it was asked to show, open until
// the test answers it.
#pragma once

#include <QList>

#include <optional>
#include <utility>

#include "app/core/send/event_confirmation.h"

namespace velmora::testing {

class FakeEventConfirmationPresenter final : public app::EventConfirmationPresenter {
  public:
    void present(const app::EventDraft& draft, Done done) override {
        shown.append(draft);
        pending_.append(std::move(done));
    }

    // Answers the oldest open draft as the user would: the draft to add, or none to cancel.
    // False when none is open.
    bool answer(std::optional<app::EventDraft> result) {
        if (pending_.isEmpty()) return false;
        auto done = pending_.takeFirst();
        if (done) done(std::move(result));
        return true;
    }

    // Every draft shown so far, oldest first.
    QList<app::EventDraft> shown;

  private:
    QList<Done> pending_;
};

}  // namespace velmora::testing
