// The app's side of "send to": drains the queue that the extensions fill and turns each request
// into a reminder, a hand-off to notes, or a proposed calendar event, reporting every outcome as
// a notification. Everything runs on the main thread.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "app/platform/clipboard/text_clipboard.h"
#include "shared/send_queue.h"

namespace velmora::platform {
class NotifyCenter;
class NotifyRegistration;
}  // namespace velmora::platform

namespace velmora::app {

class CalendarStore;
class EventConfirmationPresenter;
class UserNotificationCenter;
struct EventDraft;

class SendProcessor : public QObject {
    Q_OBJECT
  public:
    // The processor owns `store` and `clipboard`; `notifications` and `confirmations` must
    // outlive it.
    SendProcessor(SendQueue queue, std::unique_ptr<CalendarStore> store,
                  UserNotificationCenter& notifications, EventConfirmationPresenter& confirmations,
                  std::unique_ptr<TextClipboard> clipboard = std::make_unique<QtTextClipboard>(),
                  QObject* parent = nullptr);
    ~SendProcessor() override;

    // Takes every queued request at once (the queue is empty before anything is handled) and
    // handles them in order: notes and calendar requests at once, reminders afterwards, in
    // their order. A request whose handling fails is not put back.
    void processPending();

    // For the app's quit, when nobody is left to answer. Waits, at most kSaveWaitAtQuit, for the
    // saves under way to answer (a second call ends the wait early), then puts the requests
    // taken from the queue that still wait for the user (the access question or the event's
    // confirmation window is not answered yet) or for their save back at the head of the queue,
    // in the order they were taken, so that the app's next start handles them; whatever is
    // answered for them afterwards is ignored. From then on no request is taken. Nothing is
    // put back when none wait.
    void putBackUnanswered();

    // Adds one reminder once access is granted, then notifies.
    void addReminder(const SendRequest& request);
    // Puts the text on the clipboard and says whether it is there (there is no notes service to
    // hand it to).
    void sendToNotes(const SendRequest& request);
    // Asks the user to confirm the event proposed for the request.
    void presentEventDraft(const SendRequest& request);
    // Adds the confirmed event once access is granted, then notifies.
    void addEvent(const EventDraft& draft);
    // Posts one notification with this title and body when notifications are allowed.
    void notify(const QString& title, const QString& body);

    // Runs processPending() on the main thread for every send-request notice, as long as both the
    // registration and the processor exist.
    std::unique_ptr<platform::NotifyRegistration> observeSendRequests(
        platform::NotifyCenter& center);

    CalendarStore& store() const { return *store_; }

  signals:
    // The app should come to the front: a notes hand-off or a confirmation window.
    void activationRequested();

  private:
    using Ticket = std::uint64_t;

    using Requests = std::map<Ticket, SendRequest>;

    void showEventDraft(Ticket ticket, SendRequest request);
    // The request waits in waitingForAccess_ under `ticket`.
    void askForReminderAccess(Ticket ticket);
    // `ticket` none: the draft came from no queued request and cannot be put back.
    void askForEventAccess(std::optional<Ticket> ticket, const EventDraft& draft);
    // The request that was waiting for access under `ticket`; empty when it is not (any more).
    Requests::node_type stopWaiting(Ticket ticket);
    // Holds `waiting` (a request no longer waiting for access) until its save answers.
    void startSaving(Requests::node_type waiting);
    // Whether a save of a queued request was still under way; it is not any more.
    bool stopSaving(Ticket ticket);
    void waitForSaves();

    SendQueue queue_;
    std::unique_ptr<CalendarStore> store_;
    std::unique_ptr<TextClipboard> clipboard_;
    QPointer<UserNotificationCenter> notifications_;
    EventConfirmationPresenter& confirmations_;
    // Requests taken from the queue and not handled yet because they wait for access, by the
    // order in which they were taken.
    Requests waitingForAccess_;
    // Calendar requests whose confirmation window is still open, by the same order. Confirmed,
    // a request moves to waitingForAccess_.
    Requests waitingForConfirmation_;
    // Requests whose item the store is saving, by the same order, until it answers.
    Requests saving_;
    // The quit's wait for saving_ to empty, while it lasts.
    QPointer<QEventLoop> saveWait_;
    bool quitting_ = false;
    Ticket lastTicket_ = 0;
};

// How long a quit waits for saves under way before it puts their requests back. A save that
// answers later may then be added again at the next start.
inline constexpr std::chrono::milliseconds kSaveWaitAtQuit{5000};

// Characters, counted as a reader sees them, that a reminder's title keeps.
inline constexpr qsizetype kReminderTitleLength = 250;

}  // namespace velmora::app
