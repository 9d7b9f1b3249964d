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

    virtual ~AccessPrompt() = default;

    // Asks whether the app may write items of `type` into `folder`, without blocking the caller.
    // `answered` runs at most once, later, on the main thread: true when the user allows it,
    // false when the user refuses or dismisses the question. It never runs when the question
    // goes away unanswered (the app quits).
    virtual void ask(CalendarEntityType type, const QString& folder, Answer answered) = 0;
};

}  // namespace velmora::app
