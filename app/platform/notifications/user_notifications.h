// The desktop's notification service, as the app's models see it.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace velmora::app {

struct UserNotification {
    QString title;
    QString subtitle;
    QString body;
    bool sound = false;
    // The "url" entry that a click opens; empty when the notification has none.
    QString url;
    // The request's identifier; empty when the poster gives none.
    QString identifier;
};

class UserNotificationCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~UserNotificationCenter() override = default;

    // Asks whether the app may show notifications. `answer` runs once, on the main thread,
    // with true when it may (here: the notification service answers).
    virtual void requestAuthorization(std::function<void(bool granted)> answer) = 0;

    // Shows one notification at once. Never blocks and never fails outward.
    virtual void add(const UserNotification& notification) = 0;

signals:
    // The user clicked a notification this centre showed; `url` is its "url" entry or empty.
    void activated(const QString& url);
};

}  // namespace velmora::app
