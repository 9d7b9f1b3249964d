/*
 * Builds the app's environment once. Platform objects that must live as long as the app are
 * members of Owned and are allocated together. The environment is filled with pointers to them, to
 * process-wide singletons, or to factories. It holds only borrowed pointers, so it is valid
 * exactly while this object and its Owned live. The browser integration is kept out of the
 * environment and is reached through browser().
 */
#include "app/system_environment.h"

#include <QDBusConnection>

#include "app/core/catalogue/velmora_extension.h"
#include "app/core/watch/page_text_loader.h"
#include "app/platform/browsers/browser_integration.h"
#include "app/platform/browsers/browser_profiles.h"
#include "app/platform/browsers/default_browser.h"
#include "app/platform/browsers/profile_extension_state_source.h"
#include "app/platform/calendar/calendar_store_choice.h"
#include "app/platform/content_blocker/content_blocker_reloader.h"
#include "app/platform/notifications/freedesktop_notification_center.h"
#include "app/platform/system/system_info.h"
#include "app/platform/workspace/workspace.h"
#include "app/ui/dialogs/event_draft_windows.h"
#include "app/ui/dialogs/message_box_access_prompt.h"
#include "app/ui/dialogs/message_box_alert_presenter.h"
#include "platform/notify_center.h"
#include "platform/xdg_paths.h"
#include "shared/app_group.h"
#include "shared/shared_store.h"

namespace velmora::app {

namespace {

// Empty when no cache folder is known, so that nothing is written at the file system's root.
std::string appCacheFolder() {
    const std::string cache = platform::cacheHome();
    // For example, a cache home of ~/.cache gives ~/.cache/velmora.
    return cache.empty() ? std::string() : cache + "/velmora";
}

}  // namespace

// Members are built in declaration order, so browserProfiles exists before extensionStates and
// browser, which are built from it. Moving it below them would hand them an object not yet
// constructed.
struct SystemAppEnvironment::Owned {
    FreedesktopNotificationCenter notifications;
    XdgWorkspace workspace;
    LinuxSystemInfo systemInfo;
    MessageBoxAlertPresenter alerts;
    MessageBoxAccessPrompt accessPrompt;
    EventDraftWindows eventConfirmations;
    // Shared by the state source's thread and the browser integration on the main thread.
    BrowserProfiles browserProfiles{BrowserProfileRoots::ofUser()};
    ProfileExtensionStateSource extensionStates{browserProfiles, configuredExtensionIdentifiers()};
    LinuxBrowserIntegration browser{browserProfiles, configuredExtensionIdentifiers(),
                                    titlesByBundleIdentifier(), mimeappsListFiles(),
                                    appCacheFolder()};
};

// owned_ is declared before environment_, and the body runs after both are built, so every address
// stored below points into a complete Owned.
SystemAppEnvironment::SystemAppEnvironment() : owned_(std::make_unique<Owned>()) {
    platform::DefaultsStore& preferences = standardDefaults();
    environment_.sharedStore = &SharedStore::shared();
    environment_.contentBlockerReloader = &processContentBlockerReloader();
    environment_.notifyCenter = &platform::processNotifyCenter();
    environment_.sendQueue.emplace(SendQueue::shared());
    // Chosen once: the desktop's calendar server when the session bus has it or can start it.
    environment_.makeCalendarStore =
        [factory = CalendarStoreFactory(availableCalendarStore(QDBusConnection::sessionBus()),
                                        preferences, &owned_->accessPrompt)](
            AccessRequester requester) { return factory.make(requester); };
    environment_.notifications = &owned_->notifications;
    environment_.workspace = &owned_->workspace;
    environment_.standardDefaults = &preferences;
    environment_.systemInfo = &owned_->systemInfo;
    environment_.alerts = &owned_->alerts;
    environment_.eventConfirmations = &owned_->eventConfirmations;
    environment_.extensionStates = &owned_->extensionStates;
    // Each call makes a new loader, owned by the caller.
    environment_.makePageTextSource = [] { return std::make_unique<PageTextLoader>(); };
    // Settings count as kept only when both the shared and the standard defaults are kept.
    environment_.settingsAreKept = sharedDefaultsAreKept() && standardDefaultsAreKept();
    environment_.settingsFolder = QString::fromStdString(platform::configHome());
}

SystemAppEnvironment::~SystemAppEnvironment() = default;

BrowserIntegration& SystemAppEnvironment::browser() { return owned_->browser; }

}  // namespace velmora::app
