// The question for reminders and calendar access as a message box that leaves the app usable
// while it is open.
#pragma once

#include "app/platform/calendar/access_prompt.h"

namespace velmora::app {

class MessageBoxAccessPrompt final : public AccessPrompt {
  public:
    // Shows the question and returns at once; closing the box without choosing refuses.
    void ask(CalendarEntityType type, const QString& folder, Answer answered) override;
};

}  // namespace velmora::app
