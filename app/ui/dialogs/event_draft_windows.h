// Calendar proposals confirmed in "Add to Calendar" windows, one per proposal, each closed once
// it is answered. Windows still open go with this object.
#pragma once

#include <QList>
#include <QPointer>

#include "app/core/send/event_confirmation.h"

namespace velmora::app {

class EventDraftView;

// Confined to the main thread.
class EventDraftWindows final : public EventConfirmationPresenter {
  public:
    EventDraftWindows() = default;
    ~EventDraftWindows() override;
    EventDraftWindows(const EventDraftWindows&) = delete;
    EventDraftWindows& operator=(const EventDraftWindows&) = delete;

    void present(const EventDraft& draft, Done done) override;

    // The most recently presented window; null once it is closed.
    EventDraftView* calendarWindow() const;

  private:
    QPointer<EventDraftView> calendarWindow_;
    QList<QPointer<EventDraftView>> windows_;
};

}  // namespace velmora::app
