/*
 * Builds the environment the running app works on. Process-wide services are taken from their
 * shared singletons, while the desktop-backed ones live in an Owned block that this object holds.
 * environment_ keeps raw pointers into both, so it is usable only while this object lives. Its two
 * factories make a new calendar store or page-text source on each call. tray is left null, so the
 * model asks the desktop itself.
 */
#include "app/core/app_environment.h"

#include "app/core/page_text_loader.h"
#include "app/platform/content_blocker_reloader.h"
#include "app/platform/extension_state_source.h"
#include "app/platform/freedesktop_notification_center.h"
#include "app/platform/system_info.h"
#include "app/platform/vdir_calendar_store.h"
#include "app/platform/workspace.h"
#include "app/ui/message_box_access_prompt.h"
#include "app/ui/message_box_alert_presenter.h"
#include "platform/notify_center.h"
#include "shared/app_group.h"
#include "shared/shared_store.h"

namespace velmora::app {

// Allocated once in the constructor, so the addresses handed out through environment_ stay the
// same for the object's whole life.
struct SystemAppEnvironment::Owned {
    FreedesktopNotificationCenter notifications;
    XdgWorkspace workspace;
    LinuxSystemInfo systemInfo;
    MessageBoxAlertPresenter alerts;
    MessageBoxAccessPrompt accessPrompt;
    NoStateExtensionStateSource extensionStates;
};

SystemAppEnvironment::SystemAppEnvironment() : owned_(std::make_unique<Owned>()) {
    platform::DefaultsStore& preferences = standardDefaults();
    environment_.sharedStore = &SharedStore::shared();
    environment_.contentBlockerReloader = &processContentBlockerReloader();
    environment_.notifyCenter = &platform::processNotifyCenter();
    environment_.sendQueue.emplace(SendQueue::shared());
    // Captures the preferences store and the owned access prompt by address, so both must outlive
    // every store this factory makes.
    environment_.makeCalendarStore = [&preferences, prompt = &owned_->accessPrompt] {
        return std::make_unique<VdirCalendarStore>(preferences, AccessRequester::background,
                                                   QString(), prompt);
    };
    environment_.notifications = &owned_->notifications;
    environment_.workspace = &owned_->workspace;
    environment_.standardDefaults = &preferences;
    environment_.systemInfo = &owned_->systemInfo;
    environment_.alerts = &owned_->alerts;
    environment_.extensionStates = &owned_->extensionStates;
    // Each call returns a separate loader, so every caller gets its own source.
    environment_.makePageTextSource = [] { return std::make_unique<PageTextLoader>(); };
}

// Defined here, where Owned is complete, so that the unique_ptr can destroy it.
SystemAppEnvironment::~SystemAppEnvironment() = default;

}  // namespace velmora::app
