// Asking the user whether the app may use their reminders or calendar: the question the app
// asks the first time it needs access, before the user has said yes or no anywhere.
#pragma once

#include <QString>

#include <functional>

#include "app/platform/calendar/calendar_store.h"

namespace velmora::app {

class AccessPrompt {
  public:
    using Answer = std::function<void(bool allowed)>;
    using WentAway = std::function<void()>;

    virtual ~AccessPrompt() = default;

    // Asks whether the app may write items of `type` into `folder` (empty: the desktop's own
    // task list or calendar), without blocking the caller. Only the user's choice of a button
    // answers: `answered` then runs once, later, on the main thread, true when the user allows
    // it. A question that goes away without a choice (closed, destroyed, the app quits) runs
    // `unanswered` instead, at most once, and never `answered`.
    virtual void ask(CalendarEntityType type, const QString& folder, Answer answered,
                     WentAway unanswered) = 0;
};

}  // namespace velmora::app
