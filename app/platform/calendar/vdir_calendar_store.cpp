#include "app/platform/calendar/vdir_calendar_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "app/platform/calendar/access_prompt.h"
#include "app/platform/calendar/icalendar_writer.h"
#include "platform/defaults_store.h"
#include "platform/xdg_paths.h"
#include "shared/uuid.h"

namespace velmora::app {
namespace {

constexpr unsigned kFolderMode = 0700;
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

// Whether `path` is, or could be made as, a folder this user can write: it or its nearest
// existing ancestor must be a writable folder. Nothing is created.
bool couldWriteFolder(const QString& path) {
    std::string current = QDir::cleanPath(path).toStdString();
    while (!current.empty()) {
        struct stat info {};
        if (::stat(current.c_str(), &info) == 0) {
            return S_ISDIR(info.st_mode) && ::access(current.c_str(), W_OK | X_OK) == 0;
        }
        if (errno != ENOENT) return false;
        const auto slash = current.find_last_of('/');
        if (slash == std::string::npos || slash == 0) return false;
        current.resize(slash);
    }
    return false;
}

// Makes the folder; an empty result means it is there and writable.
QString folderError(const QString& path) {
    const std::string native = path.toStdString();
    if (!platform::makeFolders(native, kFolderMode) || ::access(native.c_str(), W_OK | X_OK) != 0) {
        const int error = errno != 0 ? errno : EACCES;
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return {};
}

}  // namespace

VdirCalendarStore::VdirCalendarStore(platform::DefaultsStore& preferences,
                                     AccessRequester requester, QString dataHome,
                                     AccessPrompt* prompt, QObject* parent)
    : QObject(parent),
      preferences_(preferences),
      requester_(requester),
      dataHome_(dataHome.isEmpty() ? QString::fromStdString(platform::dataHome())
                                   : std::move(dataHome)),
      prompt_(prompt) {}

QString VdirCalendarStore::remindersFolder() const {
    return dataHome_ + QStringLiteral("/velmora/reminders");
}

QString VdirCalendarStore::calendarFolder() const {
    return dataHome_ + QStringLiteral("/velmora/calendar");
}

QString VdirCalendarStore::folder(CalendarEntityType type) const {
    return type == CalendarEntityType::reminder ? remindersFolder() : calendarFolder();
}

CalendarAuthorizationStatus VdirCalendarStore::authorizationStatus(CalendarEntityType type) const {
    if (dataHome_.isEmpty() || !couldWriteFolder(folder(type))) {
        return CalendarAuthorizationStatus::restricted;
    }
    const auto stored = preferences_.value(accessKey(type));
    if (stored) {
        if (const auto* word = std::get_if<std::string>(&*stored)) {
            if (const auto status = statusFromWord(*word)) return *status;
        }
    }
    return CalendarAuthorizationStatus::notDetermined;
}

void VdirCalendarStore::requestFullAccessToReminders(AccessAnswer answer) {
    requestAccess(CalendarEntityType::reminder, std::move(answer));
}

void VdirCalendarStore::requestWriteOnlyAccessToEvents(AccessAnswer answer) {
    requestAccess(CalendarEntityType::event, std::move(answer));
}

void VdirCalendarStore::requestAccess(CalendarEntityType type, AccessAnswer answer) {
    bool granted = false;
    QString error = dataHome_.isEmpty() ? QString::fromLocal8Bit(std::strerror(ENOENT))
                                        : folderError(folder(type));
    if (error.isEmpty()) {
        if (requester_ == AccessRequester::user && !isGranted(type, authorizationStatus(type))) {
            preferences_.setValue(accessKey(type), std::string(grantWord(type)));
        } else if (requester_ == AccessRequester::background && prompt_ &&
                   authorizationStatus(type) == CalendarAuthorizationStatus::notDetermined) {
            askUser(type, std::move(answer));
            return;
        }
        granted = isGranted(type, authorizationStatus(type));
    }
    // Answers come later, as the system's would, never from inside the request.
    QTimer::singleShot(0, this,
                       [answer = std::move(answer), granted, error] { answer(granted, error); });
}

void VdirCalendarStore::askUser(CalendarEntityType type, AccessAnswer answer) {
    auto& waiting = waitingForUser_[type];
    waiting.push_back(std::move(answer));
    // Requests made while the question is open share its answer rather than stack questions.
    if (waiting.size() > 1) return;
    prompt_->ask(type, folder(type),
                 [store = QPointer<VdirCalendarStore>(this), type](bool allowed) {
                     // The preferences may be gone with the store, so its question dies with it.
                     if (store) store->promptAnswered(type, allowed);
                 });
}

void VdirCalendarStore::promptAnswered(CalendarEntityType type, bool allowed) {
    // Remembered, so that later requests answer from it without asking again; a refusal too:
    // the user changes it on the permissions page, not by being asked over and over.
    preferences_.setValue(accessKey(type), std::string(allowed ? grantWord(type) : kDeniedWord));
    const auto waiting = std::exchange(waitingForUser_[type], {});
    // The folder may have gone while the question was open.
    const QString error = allowed ? folderError(folder(type)) : QString();
    const bool granted = allowed && error.isEmpty();
    // An answer may destroy the store: only locals are used from here on.
    for (const auto& answer : waiting) answer(granted, error);
}

bool VdirCalendarStore::writeItem(CalendarEntityType type, const QString& uid,
                                  const QByteArray& contents, QString& error) {
    const QString path = folder(type);
    error = folderError(path);
    if (!error.isEmpty()) return false;
    // QSaveFile writes a temporary file beside the target and renames it into place, so a
    // reader never sees half an item.
    QSaveFile file(path + QLatin1Char('/') + uid + QStringLiteral(".ics"));
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
        !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool VdirCalendarStore::saveReminder(const NewReminder& reminder, QString& error) {
    const QString uid = QString::fromStdString(newUuidString());
    return writeItem(CalendarEntityType::reminder, uid,
                     reminderCalendar(reminder, uid, QDateTime::currentDateTimeUtc()), error);
}

bool VdirCalendarStore::saveEvent(const NewEvent& event, QString& error) {
    const QString uid = QString::fromStdString(newUuidString());
    return writeItem(CalendarEntityType::event, uid,
                     eventCalendar(event, uid, QDateTime::currentDateTimeUtc()), error);
}

}  // namespace velmora::app
