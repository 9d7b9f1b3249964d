// What happens to the app's notifications: each one shows as a banner, and a click on one that
// carries a web address opens that address in the user's browser.
#pragma once

#include <QObject>
#include <QString>

namespace velmora::app {

class UserNotificationCenter;
class Workspace;

// Confined to the main thread.
class NotificationRouter : public QObject {
    Q_OBJECT
  public:
    // `workspace` must outlive the router.
    explicit NotificationRouter(Workspace& workspace, QObject* parent = nullptr);

    // Handles the clicks on every notification `center` shows from now on. Again for the same
    // centre does nothing. `center` must outlive the router or be destroyed first.
    void becomeDelegate(UserNotificationCenter& center);

    // Opens `url` in the default browser when it is an http or https address. A notification's
    // address comes from a watched page, which any extension may have written: anything else
    // (file:, a program's own scheme) is refused. False when refused or nothing could be started.
    bool open(const QString& url);

  private:
    Workspace& workspace_;
    UserNotificationCenter* center_ = nullptr;
};

}  // namespace velmora::app
