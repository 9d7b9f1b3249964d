/*
 * Posts notifications to the freedesktop notification service over D-Bus and turns clicks into
 * activated(). Every D-Bus call is asynchronous through callAsync, with replies handled on this
 * object's thread. The capabilities from GetCapabilities decide whether body text is escaped as
 * markup. add() queues notifications while capabilities are unknown and posts them in order once
 * the query ends. Each posted notification that has a URL maps the id returned by Notify to that
 * URL; a "default" ActionInvoked on that id emits it, and NotificationClosed forgets it.
 */
#include "app/platform/notifications/freedesktop_notification_center.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace velmora::app {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral("Velmora");
const QString kDesktopEntry = QStringLiteral("velmora");
// The app's icon is installed under the desktop entry's name.
const QString kAppIcon = kDesktopEntry;
const QString kDefaultAction = QStringLiteral("default");

// Calls `method` without waiting and hands its reply to `done` on this thread.
void callAsync(QDBusConnection& bus, QObject* context, const QString& method,
               const QVariantList& arguments, std::function<void(const QDBusMessage&)> done) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    // The watcher is parented to `context`, so it is destroyed with that object and `done` never
    // runs once it is gone.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         done(finished->reply());
                         // deleteLater, because the watcher is the sender of the signal being
                         // handled.
                         finished->deleteLater();
                     });
}

// A D-Bus string ends at its first null character, so page text that holds one would be cut
// there; the nulls go instead.
QString withoutNulls(QString text) { return text.remove(QChar(0)); }

}  // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(QDBusConnection bus, QObject* parent)
    : UserNotificationCenter(parent), bus_(std::move(bus)) {
    // Naming the service makes QtDBus deliver only the signals of the name's current owner, so
    // no other program on the bus can pose as a click.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(onNotificationClosed(uint, uint)));
}

void FreedesktopNotificationCenter::queryCapabilities(
    std::function<void(std::optional<QStringList>)> then) {
    callAsync(bus_, this, QStringLiteral("GetCapabilities"), {},
              [this, then = std::move(then)](const QDBusMessage& reply) {
                  std::optional<QStringList> found;
                  // Only a real reply carrying an argument counts. An error reply or a timeout
                  // hands on nullopt and leaves capabilities_ as it was.
                  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                      found = reply.arguments().constFirst().toStringList();
                      capabilities_ = found;
                  }
                  then(found);
              });
}

// Granted just means the service answered GetCapabilities; the user is not asked anything.
void FreedesktopNotificationCenter::requestAuthorization(std::function<void(bool granted)> answer) {
    queryCapabilities([answer = std::move(answer)](const std::optional<QStringList>& found) {
        answer(found.has_value());
    });
}

void FreedesktopNotificationCenter::add(const UserNotification& notification) {
    // A notification is posted at once only when capabilities are known and nothing is queued, so
    // it never overtakes earlier ones.
    if (capabilities_ && waiting_.isEmpty()) {
        notify(notification);
        return;
    }
    waiting_.append(notification);
    // Only one query runs at a time; later calls just join the queue.
    if (capabilitiesRequested_) return;
    capabilitiesRequested_ = true;
    queryCapabilities([this](const std::optional<QStringList>&) {
        capabilitiesRequested_ = false;
        // Without an answer the service is unlikely to show anything; posting anyway costs
        // nothing and keeps the order.
        const QList<UserNotification> ready = std::exchange(waiting_, {});
        // If the query failed, capabilities_ may still be unset, and notify then sends the text
        // unescaped as plain text.
        for (const UserNotification& waiting : ready) notify(waiting);
    });
}

void FreedesktopNotificationCenter::notify(const UserNotification& notification) {
    // Body and subtitle are HTML-escaped only when the service interprets markup, so page text
    // shows literally; the title only loses its nulls.
    const bool markup = capabilities_ && capabilities_->contains(QStringLiteral("body-markup"));
    auto bodyText = [markup](const QString& text) {
        return markup ? withoutNulls(text).toHtmlEscaped() : withoutNulls(text);
    };
    QString body = bodyText(notification.body);
    if (!notification.subtitle.isEmpty()) {
        const QString subtitle = bodyText(notification.subtitle);
        // The subtitle becomes the first line. For example, subtitle "A" with body "B" gives
        // "A\nB"; with an empty body, the result is just "A".
        body = body.isEmpty() ? subtitle : subtitle + QLatin1Char('\n') + body;
    }
    QStringList actions;
    // Actions come as key and label pairs; "default" with an empty label is a click on the
    // notification itself, offered only when there is a URL to open.
    if (!notification.url.isEmpty()) actions << kDefaultAction << QString();
    QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopEntry}};
    if (notification.sound) {
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    } else {
        hints.insert(QStringLiteral("suppress-sound"), true);
    }
    // Notify's argument order: app name, id to replace, icon, summary, body, actions, hints,
    // timeout.
    const QVariantList arguments{kAppName,
                                 0u,  // replaces nothing
                                 kAppIcon, withoutNulls(notification.title), body, actions, hints,
                                 -1};  // the service's own display time
    // The URL is copied so the reply handler does not refer to `notification` after this call
    // returns.
    const QString url = notification.url;
    callAsync(bus_, this, QStringLiteral("Notify"), arguments,
              [this, url](const QDBusMessage& reply) {
                  if (url.isEmpty() || reply.type() != QDBusMessage::ReplyMessage) return;
                  if (reply.arguments().isEmpty()) return;
                  // The reply's first argument is the id the service assigned; only notifications
                  // with a URL are remembered.
                  urls_.insert(reply.arguments().constFirst().toUInt(), url);
              });
}

void FreedesktopNotificationCenter::onActionInvoked(uint id, const QString& action) {
    // Other action keys are ignored. So are ids not in urls_: ones without a URL, ones from other
    // programs, or ones whose Notify reply has not yet arrived.
    if (action != kDefaultAction) return;
    const auto found = urls_.constFind(id);
    if (found == urls_.constEnd()) return;
    emit activated(found.value());
}

void FreedesktopNotificationCenter::onNotificationClosed(uint id, uint /*reason*/) {
    // The entry is dropped whatever the reason for closing, so urls_ holds only notifications not
    // yet reported closed.
    urls_.remove(id);
}

}  // namespace velmora::app
