#include "app/core/app_model/app_model.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>
#include <string>

#include "app/core/app_model/app_environment.h"
#include "app/core/extensions/extension_status_model.h"
#include "app/core/send/send_processor.h"
#include "app/core/update/update_checker.h"
#include "app/core/watch/notification_router.h"
#include "app/core/watch/page_text_source.h"
#include "app/core/watch/vigilon_engine.h"
#include "app/model/app_preferences.h"
#include "app/model/settings_model.h"
#include "app/platform/alerts/alert_presenter.h"
#include "app/platform/calendar/calendar_store.h"
#include "app/platform/tray/tray_availability.h"
#include "platform/notify_center.h"

namespace velmora::app {
namespace {

// The path's words: percent-decoded, empty ones (from repeated or trailing slashes) dropped.
QStringList pathWords(const QUrl& url) {
    QStringList words;
    const QStringList parts = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        words.append(QUrl::fromPercentEncoding(part.toUtf8()));
    }
    return words;
}

// Said once, at start-up: every change after it would be lost alike.
Alert unkeptSettingsAlert(const QString& folder) {
    // No folder at all when neither the environment nor the user database names a home.
    const QString body =
        folder.isEmpty()
            ? AppModel::tr("Velmora can't find a folder for its settings: changes last only "
                           "until the app quits, and your browser's extensions don't see them.")
            : AppModel::tr("Velmora can't keep its settings in %1. Until that is a folder it can "
                           "write to, changes last only until the app quits, and your browser's "
                           "extensions don't see them.")
                  .arg(folder);
    return {AppModel::tr("Your changes can't be saved"), body, {AppModel::tr("OK")}};
}

}  // namespace

// Members are made in the body, one step after another, because the order is the app's
// start-up sequence and must not follow the order of their declaration.
AppModel::AppModel(const AppEnvironment& environment, QObject* parent) : QObject(parent) {
    selection_ = Destination::setup();
    pendingNewScript_ = false;
    notifications_ = environment.notifications;
    makeCalendarStore_ = environment.makeCalendarStore;
    preferences_ = std::make_unique<AppPreferences>(*environment.standardDefaults);
    if (environment.tray) {
        tray_ = environment.tray;
    } else {
        ownTray_ = std::make_unique<SystemTrayAvailability>();
        tray_ = ownTray_.get();
    }
    settings_ = std::make_unique<SettingsModel>(*environment.sharedStore,
                                                *environment.contentBlockerReloader);
    status_ = std::make_unique<ExtensionStatusModel>(*environment.extensionStates);
    sender_ = std::make_unique<SendProcessor>(
        *environment.sendQueue, makeCalendarStore_(AccessRequester::background),
        *environment.notifications, *environment.eventConfirmations);
    updates_ = std::make_unique<UpdateChecker>(*environment.standardDefaults,
                                               *environment.systemInfo, *environment.alerts,
                                               *environment.workspace, environment.updateOptions);
    router_ = std::make_unique<NotificationRouter>(*environment.workspace);
    monitors_ = std::make_unique<VigilonEngine>(*settings_, *environment.notifications, *router_,
                                                environment.makePageTextSource());
    updates_->start();
    monitors_->start();
    // Every way of quitting (the tray, the window's menu, a termination signal, the session
    // ending) stops the event loop first, and aboutToQuit comes after that: requests still
    // waiting on the access question are queued again for the next start.
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, sender_.get(),
                &SendProcessor::putBackUnanswered);
    }
    sendRequests_ = sender_->observeSendRequests(*environment.notifyCenter);
    sender_->processPending();
    if (!environment.settingsAreKept) {
        environment.alerts->present(unkeptSettingsAlert(environment.settingsFolder), {});
    }
}

AppModel::~AppModel() = default;

std::unique_ptr<CalendarStore> AppModel::makeCalendarStore(AccessRequester requester) const {
    return makeCalendarStore_(requester);
}

void AppModel::setSelection(std::optional<Destination> selection) {
    if (selection == selection_) return;
    selection_ = selection;
    emit selectionChanged();
}

void AppModel::setPendingNewScript(bool pending) {
    if (pending == pendingNewScript_) return;
    pendingNewScript_ = pending;
    emit pendingNewScriptChanged();
}

void AppModel::open(const QUrl& url) {
    const QStringList words = pathWords(url);
    const std::optional<Module> tool =
        words.isEmpty() ? std::nullopt : parseRawValue<Module>(words.first().toStdString());
    if (!tool) {
        setSelection(Destination::setup());
        return;
    }
    // Taken out once: GCC 12 at -Os warns falsely that a second *tool may be uninitialised.
    const Module module = *tool;
    setSelection(Destination::module(module));
    if (module == Module::quillrun && words.size() > 1 && words.at(1) == QLatin1String("new")) {
        setPendingNewScript(true);
    }
}

}  // namespace velmora::app
