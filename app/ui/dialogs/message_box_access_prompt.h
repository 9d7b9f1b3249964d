// The question for reminders and calendar access as a message box that leaves the app usable
// while it is open.
#pragma once

#include "app/platform/calendar/access_prompt.h"

namespace velmora::app {

class MessageBoxAccessPrompt final : public AccessPrompt {
  public:
    // Shows the question and returns at once. Closing the box without choosing a button answers
    // nothing: the question has gone away unanswered once the box is gone.
    void ask(CalendarEntityType type, const QString& folder, Answer answered,
             WentAway unanswered) override;
};

}  // namespace velmora::app
