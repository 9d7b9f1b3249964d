/*
 * Stores each new reminder or event as its own iCalendar file, `<uid>.ics`, under
 * dataHome_/velmora/reminders or dataHome_/velmora/calendar. The constructor gives CalendarGrants
 * two callbacks: one for the folder of a type, and one that makes that folder and returns any
 * error as text. authorizationStatus only tests, without creating anything, whether the folder
 * could be written, and otherwise defers to the remembered answer. A synchronous save makes a
 * fresh uuid, renders the item with the iCalendar writer, and writeItem makes the folder and
 * writes the file durably; each asynchronous save does the same work at once and posts its answer
 * for later.
 */
#include "app/platform/calendar/vdir_calendar_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTimer>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "app/platform/calendar/file_error_text.h"
#include "app/platform/calendar/icalendar_writer.h"
#include "platform/defaults_store.h"
#include "platform/durable_file.h"
#include "platform/xdg_paths.h"
#include "shared/uuid.h"

namespace velmora::app {
namespace {

// The mode folderError asks platform::makeFolders for: read, write and search for the owner only.
constexpr unsigned kFolderMode = 0700;
// Private like the folder that holds them.
constexpr mode_t kItemMode = 0600;

// Whether `path` is, or could be made as, a folder this user can write: it or its nearest
// existing ancestor must be a writable folder. Nothing is created.
bool couldWriteFolder(const QString& path) {
    // cleanPath drops a trailing slash and folds "..", so each pass below removes one whole
    // component. For example, if "/home/a/.local/share/velmora/reminders" is missing and only
    // "/home/a/.local/share" exists, that folder is the one tested.
    std::string current = QDir::cleanPath(path).toStdString();
    while (!current.empty()) {
        struct stat info {};
        if (::stat(current.c_str(), &info) == 0) {
            // The first existing path decides the answer: it must be a folder, and access() must
            // grant write and search to the real user.
            return S_ISDIR(info.st_mode) && ::access(current.c_str(), W_OK | X_OK) == 0;
        }
        // Any stat failure other than "does not exist", such as EACCES or ENOTDIR on a parent,
        // counts as unwritable rather than walking further up.
        if (errno != ENOENT) return false;
        const auto slash = current.find_last_of('/');
        // With no slash the path is relative; with the slash at 0 only a missing top-level folder
        // is left. The root itself is never tested, so both cases give false.
        if (slash == std::string::npos || slash == 0) return false;
        current.resize(slash);
    }
    // Reached only when the path cleans to an empty string.
    return false;
}

// Makes the folder; an empty result means it is there and writable.
QString folderError(const QString& path) {
    const std::string native = path.toStdString();
    // The access check also runs after a successful make, so a folder that already exists without
    // write or search permission still fails. When errno is 0, EACCES stands in for the error.
    if (!platform::makeFolders(native, kFolderMode) || ::access(native.c_str(), W_OK | X_OK) != 0) {
        return fileErrorText(errno != 0 ? errno : EACCES, path, FileStep::makingFolder);
    }
    return {};
}

}  // namespace

// When `dataHome` is empty, platform::dataHome() is used instead; if that is empty too, dataHome_
// stays empty. grants_ is declared after dataHome_, so dataHome_ is already set when the callbacks
// capturing `this` run. Those callbacks depend on this store staying alive.
VdirCalendarStore::VdirCalendarStore(platform::DefaultsStore& preferences,
                                     AccessRequester requester, QString dataHome,
                                     AccessPrompt* prompt, QObject* parent)
    : QObject(parent),
      dataHome_(dataHome.isEmpty() ? QString::fromStdString(platform::dataHome())
                                   : std::move(dataHome)),
      grants_(
          preferences, requester, prompt, [this](CalendarEntityType type) { return folder(type); },
          [this](CalendarEntityType type) {
              // With an empty dataHome_, folder() would name "/velmora/...", a top-level folder,
              // so the request is refused before anything is made there.
              return dataHome_.isEmpty() ? tr("There is no home folder to write in.")
                                         : folderError(folder(type));
          }) {}

QString VdirCalendarStore::remindersFolder() const {
    return dataHome_ + QStringLiteral("/velmora/reminders");
}

QString VdirCalendarStore::calendarFolder() const {
    return dataHome_ + QStringLiteral("/velmora/calendar");
}

QString VdirCalendarStore::folder(CalendarEntityType type) const {
    return type == CalendarEntityType::reminder ? remindersFolder() : calendarFolder();
}

// The folder test comes first so that a remembered grant cannot hide a folder that can no longer
// be written.
CalendarAuthorizationStatus VdirCalendarStore::authorizationStatus(CalendarEntityType type) const {
    if (dataHome_.isEmpty() || !couldWriteFolder(folder(type))) {
        return CalendarAuthorizationStatus::restricted;
    }
    return grants_.remembered(type);
}

void VdirCalendarStore::requestFullAccessToReminders(AccessAnswer answer) {
    grants_.request(CalendarEntityType::reminder, std::move(answer));
}

void VdirCalendarStore::requestWriteOnlyAccessToEvents(AccessAnswer answer) {
    grants_.request(CalendarEntityType::event, std::move(answer));
}

void VdirCalendarStore::withdrawAccess(CalendarEntityType type) { grants_.withdraw(type); }

// folderError makes and checks the folder on every save, so a folder removed after access was
// granted is made again.
bool VdirCalendarStore::writeItem(CalendarEntityType type, const QString& uid,
                                  const QByteArray& contents, QString& error) {
    const QString path = folder(type);
    error = folderError(path);
    if (!error.isEmpty()) return false;
    // A reader never sees half an item, and a full disk leaves no empty one behind.
    const int failure = platform::writeNewFileDurably(
        path.toStdString(), (uid + QStringLiteral(".ics")).toStdString(),
        std::string_view(contents.constData(), contents.size()), kItemMode);
    // A nonzero result is an error number, turned into a sentence for the user that names the
    // folder.
    if (failure != 0) {
        error = fileErrorText(failure, path, FileStep::writingItem);
        return false;
    }
    return true;
}

bool VdirCalendarStore::saveReminder(const NewReminder& reminder, QString& error) {
    // A fresh uuid for every save, so each call adds a new file; the same uid is written inside
    // the item and used in its file name.
    const QString uid = QString::fromStdString(newUuidString());
    return writeItem(CalendarEntityType::reminder, uid,
                     reminderCalendar(reminder, uid, QDateTime::currentDateTimeUtc()), error);
}

bool VdirCalendarStore::saveEvent(const NewEvent& event, QString& error) {
    const QString uid = QString::fromStdString(newUuidString());
    return writeItem(CalendarEntityType::event, uid,
                     eventCalendar(event, uid, QDateTime::currentDateTimeUtc()), error);
}

// A zero-delay single shot with `this` as context runs `done` on a later event-loop pass in the
// store's thread, and never runs if the store is destroyed first. `error` is captured by value.
void VdirCalendarStore::answerLater(SaveAnswer done, bool saved, const QString& error) {
    // Answers come later, as the desktop calendar's do, never from inside the save.
    QTimer::singleShot(0, this, [done = std::move(done), saved, error] { done(saved, error); });
}

// The file is written synchronously on the caller's thread; only the answer is deferred.
void VdirCalendarStore::saveReminder(const NewReminder& reminder, SaveAnswer done) {
    QString error;
    const bool saved = saveReminder(reminder, error);
    answerLater(std::move(done), saved, error);
}

void VdirCalendarStore::saveEvent(const NewEvent& event, SaveAnswer done) {
    QString error;
    const bool saved = saveEvent(event, error);
    answerLater(std::move(done), saved, error);
}

}  // namespace velmora::app
