#include "app/core/watch/notification_router.h"

#include <QUrl>

#include "app/platform/notifications/user_notifications.h"
#include "app/platform/workspace/workspace.h"

namespace velmora::app {

NotificationRouter::NotificationRouter(Workspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace) {}

void NotificationRouter::becomeDelegate(UserNotificationCenter& center) {
    if (center_ == &center) return;
    if (center_) disconnect(center_, nullptr, this, nullptr);
    center_ = &center;
    // Every notification is to show as a banner, with its sound, also while the app is in
    // front. The desktop's notification service always shows them so; there is nothing to ask.
    connect(&center, &UserNotificationCenter::activated, this,
            [this](const QString& url) { open(url); });
    connect(&center, &QObject::destroyed, this, [this] { center_ = nullptr; });
}

bool NotificationRouter::open(const QString& url) {
    if (url.isEmpty()) return false;
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty()) return false;
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")) {
        return false;
    }
    return workspace_.open(address);
}

}  // namespace velmora::app
