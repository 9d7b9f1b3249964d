#include "app/platform/calendar/calendar_grants.h"

#include <QPointer>
#include <QTimer>

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "app/platform/calendar/access_prompt.h"
#include "platform/defaults_store.h"

namespace velmora::app {
namespace {

constexpr char kDeniedWord[] = "denied";

const char* accessKey(CalendarEntityType type) {
    return type == CalendarEntityType::reminder ? kReminderAccessKey : kEventAccessKey;
}

// What a grant of `type` stores, in the words of the statuses.
const char* grantWord(CalendarEntityType type) {
    return type == CalendarEntityType::reminder ? "fullAccess" : "writeOnly";
}

std::optional<CalendarAuthorizationStatus> statusFromWord(const std::string& word) {
    if (word == "fullAccess") return CalendarAuthorizationStatus::fullAccess;
    if (word == "writeOnly") return CalendarAuthorizationStatus::writeOnly;
    if (word == kDeniedWord) return CalendarAuthorizationStatus::denied;
    return std::nullopt;
}

bool isGranted(CalendarEntityType type, CalendarAuthorizationStatus status) {
    if (status == CalendarAuthorizationStatus::fullAccess) return true;
    return type == CalendarEntityType::event && status == CalendarAuthorizationStatus::writeOnly;
}

}  // namespace

CalendarGrants::CalendarGrants(platform::DefaultsStore& preferences, AccessRequester requester,
                               AccessPrompt* prompt,
                               std::function<QString(CalendarEntityType)> place,
                               Obstacle obstacle, QObject* parent)
    : QObject(parent),
      preferences_(preferences),
      requester_(requester),
      prompt_(prompt),
      place_(std::move(place)),
      obstacle_(std::move(obstacle)) {}

CalendarAuthorizationStatus CalendarGrants::remembered(CalendarEntityType type) const {
    const auto stored = preferences_.value(accessKey(type));
    if (stored) {
        if (const auto* word = std::get_if<std::string>(&*stored)) {
            if (const auto status = statusFromWord(*word)) return *status;
        }
    }
    return CalendarAuthorizationStatus::notDetermined;
}

CalendarAccessChanges& CalendarAccessChanges::instance() {
    // Never destroyed: views may still be disconnecting from it while the process ends.
    static auto* changes = new CalendarAccessChanges();
    return *changes;
}

void CalendarGrants::withdraw(CalendarEntityType type) {
    preferences_.removeValue(accessKey(type));
    emit CalendarAccessChanges::instance().changed(type);
}

void CalendarGrants::request(CalendarEntityType type, CalendarStore::AccessAnswer answer) {
    bool granted = false;
    const QString error = obstacle_(type);
    if (error.isEmpty()) {
        if (requester_ == AccessRequester::user && !isGranted(type, remembered(type))) {
            preferences_.setValue(accessKey(type), std::string(grantWord(type)));
            emit CalendarAccessChanges::instance().changed(type);
        } else if (requester_ == AccessRequester::background && prompt_ &&
                   remembered(type) == CalendarAuthorizationStatus::notDetermined) {
            askUser(type, std::move(answer));
            return;
        }
        granted = isGranted(type, remembered(type));
    }
    // Answers come later, as the system's would, never from inside the request.
    QTimer::singleShot(0, this,
                       [answer = std::move(answer), granted, error] { answer(granted, error); });
}

void CalendarGrants::askUser(CalendarEntityType type, CalendarStore::AccessAnswer answer) {
    auto& waiting = waitingForUser_[type];
    waiting.push_back(std::move(answer));
    // Requests made while the question is open share its answer rather than stack questions.
    if (waiting.size() > 1) return;
    QPointer<CalendarGrants> self(this);
    // The preferences may be gone with this object, so its question dies with it.
    prompt_->ask(
        type, place_(type),
        [self, type](bool allowed) {
            if (self) self->promptAnswered(type, allowed);
        },
        [self, type] {
            if (self) self->promptWentAway(type);
        });
}

void CalendarGrants::promptAnswered(CalendarEntityType type, bool allowed) {
    // Remembered, so that later requests answer from it without asking again; a refusal too:
    // the user changes it on the permissions page, not by being asked over and over.
    preferences_.setValue(accessKey(type), std::string(allowed ? grantWord(type) : kDeniedWord));
    const auto waiting = std::exchange(waitingForUser_[type], {});
    emit CalendarAccessChanges::instance().changed(type);
    // The place may have gone while the question was open.
    const QString error = allowed ? obstacle_(type) : QString();
    const bool granted = allowed && error.isEmpty();
    // An answer may destroy this object: only locals are used from here on.
    for (const auto& answer : waiting) answer(granted, error);
}

void CalendarGrants::promptWentAway(CalendarEntityType type) {
    // Nobody answered: not granted this time, nothing is remembered, and the next request asks
    // again.
    auto waiting = std::exchange(waitingForUser_[type], {});
    // Later, as every answer: a question may go away from inside ask(). Nothing comes once the
    // event loop has stopped at quit, when the app puts the waiting requests back instead.
    QTimer::singleShot(0, this, [waiting = std::move(waiting)] {
        for (const auto& answer : waiting) answer(false, QString());
    });
}

}  // namespace velmora::app
