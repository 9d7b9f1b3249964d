// The root of the app: owns its models and services, starts them in a fixed order, holds what
// the main window shows, and routes the velmora: addresses the app is asked to open.
#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/app_model/destination.h"

namespace velmora::platform {
class NotifyRegistration;
}

namespace velmora::app {

struct AppEnvironment;
class CalendarStore;
enum class AccessRequester;
class AppPreferences;
class TrayAvailability;
class ExtensionStatusModel;
class NotificationRouter;
class SendProcessor;
class SettingsModel;
class UpdateChecker;
class UserNotificationCenter;
class VigilonEngine;

// Confined to the main thread; one per process.
class AppModel : public QObject {
    Q_OBJECT
  public:
    // The start-up sequence. Everything `environment` points to must outlive the model.
    explicit AppModel(const AppEnvironment& environment, QObject* parent = nullptr);
    ~AppModel() override;

    // Routes one address of the app's scheme by its path alone: "/<tool>" selects that tool,
    // "/quillrun/new" also asks the scripts editor for a new script, anything else selects the
    // setup page.
    void open(const QUrl& url);

    // None: nothing is selected, which shows the setup page.
    const std::optional<Destination>& selection() const { return selection_; }
    void setSelection(std::optional<Destination> selection);

    bool pendingNewScript() const { return pendingNewScript_; }
    void setPendingNewScript(bool pending);

    SettingsModel& settings() const { return *settings_; }
    ExtensionStatusModel& status() const { return *status_; }
    VigilonEngine& monitors() const { return *monitors_; }
    SendProcessor& sender() const { return *sender_; }
    UpdateChecker& updates() const { return *updates_; }
    // The desktop's notification service the app's models post through.
    UserNotificationCenter& notifications() const { return *notifications_; }
    // The app's own observable preferences, such as whether the tray icon shows.
    AppPreferences& preferences() const { return *preferences_; }
    // Whether the desktop has a tray for the app's icon.
    TrayAvailability& tray() const { return *tray_; }
    // A store of the kind the app chose at start, for the permissions page (user) or the app's
    // own work (background).
    std::unique_ptr<CalendarStore> makeCalendarStore(AccessRequester requester) const;

  signals:
    void selectionChanged();
    void pendingNewScriptChanged();

  private:
    std::optional<Destination> selection_;
    bool pendingNewScript_ = false;
    UserNotificationCenter* notifications_ = nullptr;
    std::function<std::unique_ptr<CalendarStore>(AccessRequester)> makeCalendarStore_;
    std::unique_ptr<AppPreferences> preferences_;
    std::unique_ptr<TrayAvailability> ownTray_;
    TrayAvailability* tray_ = nullptr;
    std::unique_ptr<SettingsModel> settings_;
    std::unique_ptr<ExtensionStatusModel> status_;
    std::unique_ptr<SendProcessor> sender_;
    std::unique_ptr<UpdateChecker> updates_;
    std::unique_ptr<NotificationRouter> router_;
    std::unique_ptr<VigilonEngine> monitors_;
    // Declared last, so that it is removed before the send processor goes.
    std::unique_ptr<platform::NotifyRegistration> sendRequests_;
};

}  // namespace velmora::app
