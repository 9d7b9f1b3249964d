// The stand-ins the app's models run on. The app runs on the system's (SystemAppEnvironment,
// beside main.cpp); tests hand in their own.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/update/update_checker.h"
#include "shared/send_queue.h"

namespace velmora {
class SharedStore;
}
namespace velmora::platform {
class DefaultsStore;
class NotifyCenter;
}  // namespace velmora::platform

namespace velmora::app {

class AlertPresenter;
class CalendarStore;
enum class AccessRequester;
class ContentBlockerReloader;
class EventConfirmationPresenter;
class ExtensionStateSource;
class PageTextSource;
class SystemInfo;
class TrayAvailability;
class UserNotificationCenter;
class Workspace;

// Every pointer must outlive the app model made on it.
struct AppEnvironment {
    SharedStore* sharedStore = nullptr;
    ContentBlockerReloader* contentBlockerReloader = nullptr;
    platform::NotifyCenter* notifyCenter = nullptr;
    std::optional<SendQueue> sendQueue;
    // A store for the app's own work (background) or for the user's permissions page (user).
    std::function<std::unique_ptr<CalendarStore>(AccessRequester)> makeCalendarStore;
    UserNotificationCenter* notifications = nullptr;
    Workspace* workspace = nullptr;
    // The app's own preferences ("SkippedUpdateBuild", "AppcastURL", calendar access).
    platform::DefaultsStore* standardDefaults = nullptr;
    const SystemInfo* systemInfo = nullptr;
    AlertPresenter* alerts = nullptr;
    EventConfirmationPresenter* eventConfirmations = nullptr;
    ExtensionStateSource* extensionStates = nullptr;
    // None: the desktop's own, asked through Qt and the session bus.
    TrayAvailability* tray = nullptr;
    std::function<std::unique_ptr<PageTextSource>()> makePageTextSource;
    UpdateCheckerOptions updateOptions = UpdateCheckerOptions::standard();
    // False when the stores above fell back to memory: changes then last only as long as this
    // process, and no helper sees them.
    bool settingsAreKept = true;
    // The folder the settings stores belong in, for telling the user where the trouble is.
    QString settingsFolder;
};

}  // namespace velmora::app
