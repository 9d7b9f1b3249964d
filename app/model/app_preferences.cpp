#include "app/model/app_preferences.h"

#include "platform/defaults_store.h"

namespace velmora::app {

AppPreferences::AppPreferences(platform::DefaultsStore& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults) {}

bool AppPreferences::showMenuBarItem() const {
    const std::optional<platform::DefaultsValue> stored = defaults_.value(kShowMenuBarItemKey);
    if (!stored) return true;
    if (const bool* show = std::get_if<bool>(&*stored)) return *show;
    return true;
}

void AppPreferences::setShowMenuBarItem(bool show) {
    if (show == showMenuBarItem()) return;
    defaults_.setValue(kShowMenuBarItemKey, show);
    // Observers follow what is now read back, so a failed write does not leave them believing
    // in a value that was never stored.
    if (showMenuBarItem() == show) emit showMenuBarItemChanged(show);
}

}  // namespace velmora::app
