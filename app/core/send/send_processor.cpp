#include "app/core/send/send_processor.h"

#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <string>

#include "app/core/send/event_confirmation.h"
#include "app/core/send/event_draft.h"
#include "app/core/text/grapheme_text.h"
#include "app/platform/calendar/calendar_store.h"
#include "app/platform/main_thread/main_thread_executor.h"
#include "app/platform/notifications/user_notifications.h"
#include "platform/notify_center.h"
#include "platform/system_log.h"
#include "shared/notification_names.h"
#include "shared/uuid.h"

namespace velmora::app {
namespace {

QString remindersNotAllowedText() {
    return QObject::tr("Allow Velmora to use Reminders in Send to Desktop Apps › Permissions.");
}
QString calendarNotAllowedText() {
    return QObject::tr("Allow Velmora to use Calendar in Send to Desktop Apps › Permissions.");
}

QString joinedParts(const QStringList& parts) {
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty()) kept << part;
    }
    return kept.join(QStringLiteral("\n\n"));
}

// The item's URL when the text parses as one; the store keeps only valid absolute ones.
QUrl parsedUrl(const QString& text) {
    if (text.isEmpty()) return {};
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

}  // namespace

SendProcessor::SendProcessor(SendQueue queue, std::unique_ptr<CalendarStore> store,
                             UserNotificationCenter& notifications,
                             EventConfirmationPresenter& confirmations,
                             std::unique_ptr<TextClipboard> clipboard, QObject* parent)
    : QObject(parent),
      queue_(std::move(queue)),
      store_(std::move(store)),
      clipboard_(std::move(clipboard)),
      notifications_(&notifications),
      confirmations_(confirmations) {}

SendProcessor::~SendProcessor() = default;

void SendProcessor::processPending() {
    // Quitting: they stay queued for the next start.
    if (quitting_) return;
    // One transaction: what an extension appends meanwhile stays queued for the next pass,
    // which its own notice starts.
    std::vector<SendRequest> requests = queue_.takeAll();
    for (SendRequest& request : requests) {
        const Ticket ticket = ++lastTicket_;
        switch (request.target) {
            case SendRequest::Target::reminders:
                // After the pass, in order: each waits for its own access answer. Until then it
                // counts as waiting, so that a quit in between puts it back.
                waitingForAccess_.emplace(ticket, std::move(request));
                QTimer::singleShot(0, this, [this, ticket] {
                    if (waitingForAccess_.contains(ticket)) askForReminderAccess(ticket);
                });
                break;
            case SendRequest::Target::notes:
                sendToNotes(request);
                break;
            case SendRequest::Target::calendar:
                showEventDraft(ticket, std::move(request));
                break;
        }
    }
}

void SendProcessor::putBackUnanswered() {
    // A second call while the first one waits: the first one goes on at once.
    if (saveWait_) {
        saveWait_->quit();
        return;
    }
    quitting_ = true;
    // Taken first, so that answers coming in while the saves are waited for are ignored.
    Requests unanswered = std::move(waitingForAccess_);
    unanswered.merge(waitingForConfirmation_);
    waitingForAccess_.clear();
    waitingForConfirmation_.clear();
    waitForSaves();
    // A ticket is in one of the three at a time; merged, they keep the order of taking.
    unanswered.merge(saving_);
    saving_.clear();
    if (unanswered.empty()) return;
    std::vector<SendRequest> requests;
    for (auto& [ticket, request] : unanswered) requests.push_back(std::move(request));
    if (!queue_.putBack(requests)) {
        platform::logError("send", "Requests not handled yet could not be queued again; " +
                                       std::to_string(requests.size()) + " lost");
    }
}

void SendProcessor::waitForSaves() {
    if (saving_.empty()) return;
    QEventLoop wait;
    saveWait_ = &wait;
    QTimer::singleShot(kSaveWaitAtQuit, &wait, &QEventLoop::quit);
    wait.exec();
    if (!saving_.empty()) {
        platform::logError("send", std::to_string(saving_.size()) +
                                       " saves had not answered at quit; queued again, they "
                                       "may be added twice if the calendar server kept them");
    }
}

SendProcessor::Requests::node_type SendProcessor::stopWaiting(Ticket ticket) {
    return waitingForAccess_.extract(ticket);
}

void SendProcessor::startSaving(Requests::node_type waiting) { saving_.insert(std::move(waiting)); }

bool SendProcessor::stopSaving(Ticket ticket) {
    if (saving_.erase(ticket) == 0) return false;
    if (saving_.empty() && saveWait_) saveWait_->quit();
    return true;
}

void SendProcessor::addReminder(const SendRequest& request) {
    const Ticket ticket = ++lastTicket_;
    waitingForAccess_.emplace(ticket, request);
    askForReminderAccess(ticket);
}

void SendProcessor::askForReminderAccess(Ticket ticket) {
    QPointer<SendProcessor> self(this);
    store_->requestFullAccessToReminders([self, ticket](bool granted, const QString&) {
        if (!self) return;
        // Empty when put back at quit: the next start handles it.
        auto waiting = self->stopWaiting(ticket);
        if (!waiting) return;
        if (!granted) {
            self->notify(remindersNotAllowedText(), QString());
            return;
        }
        const SendRequest& request = waiting.mapped();
        QString text = QString::fromStdString(request.text).trimmed();
        NewReminder reminder;
        reminder.title = text.isEmpty() ? firstGraphemes(QString::fromStdString(request.title),
                                                         kReminderTitleLength)
                                        : firstGraphemes(text, kReminderTitleLength);
        // The text itself becomes the notes, not a copy of it: it may be tens of megabytes.
        if (hasMoreGraphemesThan(text, kReminderTitleLength)) reminder.notes = std::move(text);
        const QString url = QString::fromStdString(request.url);
        if (!url.isEmpty()) {
            if (!reminder.notes.isEmpty()) reminder.notes += QStringLiteral("\n\n");
            reminder.notes += url;
        }
        reminder.url = parsedUrl(url);
        self->startSaving(std::move(waiting));
        self->store_->saveReminder(
            reminder, [self, ticket, title = reminder.title](bool saved, const QString& error) {
                // Put back at quit when it did not answer in time: not reported.
                if (!self || !self->stopSaving(ticket)) return;
                if (saved) {
                    self->notify(tr("Added to Reminders"), title);
                } else {
                    self->notify(tr("Couldn't add the reminder."), error);
                }
            });
    });
}

void SendProcessor::sendToNotes(const SendRequest& request) {
    emit activationRequested();
    const QString text = QString::fromStdString(request.text);
    const QString head = text.isEmpty() ? QString::fromStdString(request.title) : text;
    const QString content = joinedParts({head, QString::fromStdString(request.url)});
    // No notes sharing service exists on this desktop, so the text goes on the clipboard. There
    // is no notes app to open either; the notification says what to do, and claims the copy
    // only where the clipboard is known to hold the text.
    if (clipboard_->copy(content)) {
        notify(tr("Copied — paste it into a note."), QString());
    } else {
        notify(tr("Couldn't copy the text for a note."),
               tr("This desktop takes copied text only from the window in front."));
    }
}

void SendProcessor::presentEventDraft(const SendRequest& request) {
    showEventDraft(++lastTicket_, request);
}

void SendProcessor::showEventDraft(Ticket ticket, SendRequest request) {
    QPointer<SendProcessor> self(this);
    auto answered = [self, ticket](std::optional<EventDraft> result) {
        if (!self) return;
        // Empty when already put back at quit: the next start proposes it again.
        auto shown = self->waitingForConfirmation_.extract(ticket);
        if (!shown || !result) return;
        // Confirmed, it waits for access like a reminder; put back, it is proposed again.
        self->waitingForAccess_.insert(std::move(shown));
        QTimer::singleShot(0, self, [self, ticket, confirmed = *result] {
            if (self && self->waitingForAccess_.contains(ticket)) {
                self->askForEventAccess(ticket, confirmed);
            }
        });
    };
    const EventDraft draft = EventDraft::fromRequest(request);
    waitingForConfirmation_.emplace(ticket, std::move(request));
    emit activationRequested();
    confirmations_.present(draft, std::move(answered));
}

void SendProcessor::addEvent(const EventDraft& draft) { askForEventAccess(std::nullopt, draft); }

void SendProcessor::askForEventAccess(std::optional<Ticket> ticket, const EventDraft& draft) {
    QPointer<SendProcessor> self(this);
    store_->requestWriteOnlyAccessToEvents([self, ticket, draft](bool granted, const QString&) {
        if (!self) return;
        Requests::node_type waiting;
        if (ticket) {
            // Empty when put back at quit: the next start proposes it again.
            waiting = self->stopWaiting(*ticket);
            if (!waiting) return;
        }
        if (!granted) {
            self->notify(calendarNotAllowedText(), QString());
            return;
        }
        NewEvent event;
        event.title = draft.title;
        event.start = draft.start;
        event.end = draft.allDay ? draft.start : draft.end;
        event.allDay = draft.allDay;
        event.notes = draft.notes;
        event.url = parsedUrl(draft.url);
        if (waiting) self->startSaving(std::move(waiting));
        self->store_->saveEvent(
            event, [self, ticket, title = draft.title](bool saved, const QString& error) {
                // Put back at quit when it did not answer in time: not reported.
                if (!self || (ticket && !self->stopSaving(*ticket))) return;
                if (saved) {
                    self->notify(tr("Added to Calendar"), title);
                } else {
                    self->notify(tr("Couldn't add the event."), error);
                }
            });
    });
}

void SendProcessor::notify(const QString& title, const QString& body) {
    if (!notifications_) return;
    // The answer may come after the processor is gone; it needs only the centre.
    QPointer<UserNotificationCenter> center = notifications_;
    center->requestAuthorization([center, title, body](bool granted) {
        if (!granted || !center) return;
        UserNotification notification;
        notification.title = title;
        notification.body = body;
        notification.identifier = QString::fromStdString(newUuidString());
        center->add(notification);
    });
}

std::unique_ptr<platform::NotifyRegistration> SendProcessor::observeSendRequests(
    platform::NotifyCenter& center) {
    QPointer<SendProcessor> self(this);
    return center.observe(kSendRequestNotification, mainThreadExecutor(), [self] {
        if (self) self->processPending();
    });
}

}  // namespace velmora::app
