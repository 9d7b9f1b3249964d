// Asking the user to confirm a proposed calendar event, as the send processor sees it. The
// views provide the window; the processor only hands over the draft and waits for the answer.
#pragma once

#include <functional>
#include <optional>

#include "app/core/send/event_draft.h"

namespace velmora::app {

class EventConfirmationPresenter {
  public:
    // The draft as the user confirmed it, or none when they cancelled.
    using Done = std::function<void(std::optional<EventDraft>)>;

    virtual ~EventConfirmationPresenter() = default;
    // Shows `draft`, editable, in front of the app's windows without blocking the caller;
    // every call gets a window of its own. `done` runs once, on the main thread. A window that
    // goes without an answer (its close button, or the app closing its windows as it quits)
    // answers none only once it is destroyed, which a quit's aboutToQuit comes before: until
    // then the draft counts as still shown.
    virtual void present(const EventDraft& draft, Done done) = 0;
};

}  // namespace velmora::app
