/*
 * Exercises the freedesktop notification centre against a fake org.freedesktop.Notifications
 * service on the session bus. The fixture starts the fake with a capability list, then asks the
 * centre for authorization or shows notifications and waits for the fake's recorded Notify calls.
 * All answers from the bus arrive asynchronously, so every check goes through waitUntil. The cases
 * cover what Notify carries and markup escaping by capability. They also cover null characters,
 * ordering before the service answers, and which ActionInvoked signals become the centre's
 * activated signal.
 */
#include "app/platform/notifications/freedesktop_notification_center.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>

#include <memory>
#include <optional>

#include "fake_notification_service.h"
#include "qt_wait.h"

namespace velmora::app {
namespace {

using testing::FakeNotificationService;
using testing::waitUntil;

// Builds a UserNotification with sound off and no url by default, the form the plain Reminders
// cases use.
UserNotification note(const QString& title, const QString& subtitle, const QString& body,
                      bool sound = false, const QString& url = {}) {
    UserNotification notification;
    notification.title = title;
    notification.subtitle = subtitle;
    notification.body = body;
    notification.sound = sound;
    notification.url = url;
    return notification;
}

class UserNotificationsTest : public ::testing::Test {
  protected:
    // Loops call this once per case and reset service_ at the end of each, so only one fake holds
    // the name at a time.
    void startService(QStringList capabilities = {"body", "actions"}) {
        service_ = std::make_unique<FakeNotificationService>(std::move(capabilities));
        ASSERT_TRUE(service_->start()) << "org.freedesktop.Notifications is taken or no bus";
    }

    std::optional<bool> authorize(FreedesktopNotificationCenter& center) {
        std::optional<bool> granted;
        center.requestAuthorization([&](bool answer) { granted = answer; });
        // Checked right after the call: a callback run inside requestAuthorization would already
        // have set granted.
        EXPECT_FALSE(granted) << "the answer must come later, not from the request";
        EXPECT_TRUE(waitUntil([&] { return granted.has_value(); }));
        return granted;
    }

    // Shows one notification and returns the id the service gave it.
    uint show(FreedesktopNotificationCenter& center, const UserNotification& notification) {
        // The count is taken before adding, so the wait ends on this notification's Notify and not
        // an earlier one. The last recorded call then holds the id the fake assigned.
        const auto before = service_->calls().size();
        center.add(notification);
        EXPECT_TRUE(waitUntil([&] { return service_->calls().size() > before; }));
        return service_->calls().constLast().id;
    }

    std::unique_ptr<FakeNotificationService> service_;
};

TEST_F(UserNotificationsTest, GrantedExactlyWhenTheServiceAnswers) {
    FreedesktopNotificationCenter center;
    // With no service yet the answer is false, but it is still delivered later rather than at
    // once.
    EXPECT_EQ(authorize(center), false);
    startService();
    EXPECT_EQ(authorize(center), true);
    // After the fake stops, the answer turns false again, so it is asked anew each time and not
    // kept from the earlier grant.
    service_->stop();
    EXPECT_EQ(authorize(center), false);
}

TEST_F(UserNotificationsTest, NotifyCarriesTheNotification) {
    startService();
    FreedesktopNotificationCenter center;
    show(center, note("Added to Reminders", "", "Buy milk", false, ""));
    show(center, note("Page changed", "Example", "New text", true, "https://example.com/"));

    ASSERT_EQ(service_->calls().size(), 2);
    const auto& plain = service_->calls()[0];
    EXPECT_EQ(plain.appName, "Velmora");
    EXPECT_EQ(plain.replacesId, 0u);
    EXPECT_EQ(plain.summary, "Added to Reminders");
    EXPECT_EQ(plain.body, "Buy milk");
    EXPECT_TRUE(plain.actions.isEmpty());
    EXPECT_EQ(plain.hints.value("desktop-entry").toString(), "velmora");
    EXPECT_EQ(plain.appIcon, "velmora");
    // With sound off the service is asked to stay silent. The linked notification with sound names
    // a sound instead and carries no suppress-sound hint.
    EXPECT_TRUE(plain.hints.value("suppress-sound").toBool());
    // -1 leaves the expiry to the service.
    EXPECT_EQ(plain.expireTimeout, -1);

    const auto& linked = service_->calls()[1];
    EXPECT_EQ(linked.summary, "Page changed");
    // Notify has only a summary and a body, so the subtitle and body are joined with a newline
    // into the body.
    EXPECT_EQ(linked.body, "Example\nNew text");
    // A url adds the default action with an empty label, which is what lets a click be reported
    // back.
    EXPECT_EQ(linked.actions, (QStringList{"default", ""}));
    EXPECT_FALSE(linked.hints.value("sound-name").toString().isEmpty());
    EXPECT_FALSE(linked.hints.contains("suppress-sound"));
}

TEST_F(UserNotificationsTest, BodyIsEscapedOnlyWhereTheServiceReadsMarkup) {
    const UserNotification page = note("Page changed", "<i>Shop</i>", "Price < 5 & <b>new</b>");
    struct Case {
        const char* name;
        QStringList capabilities;
        bool authorizeFirst;
        QString body;
    };
    // Escaping follows the body-markup capability. The second case shows the centre learns the
    // capability even when nothing was asked before show. In every case the summary is left
    // unescaped.
    const Case cases[] = {
        {"markup service",
         {"body", "body-markup"},
         true,
         "&lt;i&gt;Shop&lt;/i&gt;\nPrice &lt; 5 &amp; &lt;b&gt;new&lt;/b&gt;"},
        {"markup service asked for nothing before",
         {"body", "body-markup"},
         false,
         "&lt;i&gt;Shop&lt;/i&gt;\nPrice &lt; 5 &amp; &lt;b&gt;new&lt;/b&gt;"},
        {"plain service", {"body"}, true, "<i>Shop</i>\nPrice < 5 & <b>new</b>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startService(c.capabilities);
        FreedesktopNotificationCenter center;
        if (c.authorizeFirst) authorize(center);
        show(center, page);
        EXPECT_EQ(service_->calls().constLast().body, c.body);
        EXPECT_EQ(service_->calls().constLast().summary, "Page changed");
        service_.reset();
    }
}

TEST_F(UserNotificationsTest, NullCharactersDoNotCutTheTexts) {
    // D-Bus strings end at a null character; page text may hold one.
    const QString nul(QChar(0));
    struct Case {
        const char* name;
        QStringList capabilities;
    };
    const Case cases[] = {{"plain service", {"body"}}, {"markup service", {"body", "body-markup"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startService(c.capabilities);
        FreedesktopNotificationCenter center;
        authorize(center);
        show(center, note("Added" + nul + " to Reminders", "Sub" + nul + "title",
                          "Buy" + nul + " milk" + nul));
        // The nulls are dropped rather than ending the string early: "Added" + nul + " to
        // Reminders" arrives as "Added to Reminders".
        EXPECT_EQ(service_->calls().constLast().summary.toStdString(), "Added to Reminders");
        EXPECT_EQ(service_->calls().constLast().body.toStdString(), "Subtitle\nBuy milk");
        service_.reset();
    }
}

TEST_F(UserNotificationsTest, NotificationsAddedBeforeTheServiceAnswersKeepTheirOrder) {
    startService({"body", "body-markup"});
    FreedesktopNotificationCenter center;
    // All three are added back to back while the centre's capability query is still pending.
    center.add(note("one", "", "", false, ""));
    center.add(note("two", "", "", false, ""));
    center.add(note("three", "", "", false, ""));
    ASSERT_TRUE(waitUntil([&] { return service_->calls().size() == 3; }));
    EXPECT_EQ(service_->summaries(), (QStringList{"one", "two", "three"}));
    // One query serves all three, and the queued notifications go out in the order they were
    // added.
    EXPECT_EQ(service_->capabilityQueries(), 1);
}

TEST_F(UserNotificationsTest, ClickOnANotificationWithUrlOpensItsUrl) {
    startService();
    FreedesktopNotificationCenter center;
    QSignalSpy activated(&center, &UserNotificationCenter::activated);
    const uint plain = show(center, note("Added to Reminders", "", "x", false, ""));
    const uint first = show(center, note("Page changed", "A", "x", true, "https://a.example/"));
    const uint second = show(center, note("Page changed", "B", "x", true, "https://b.example/"));

    // Ignored: a notification without url, another action, one that was closed. The service's
    // signals arrive in order, so once the last click is heard the others have been seen.
    service_->invokeAction(plain, "default");
    // An action other than default is ignored, and after the close even a default click on the
    // same id is ignored.
    service_->invokeAction(first, "other");
    service_->closeNotification(first);
    service_->invokeAction(first, "default");
    service_->invokeAction(second, "default");
    // The test waits for at least one signal and then asserts exactly one, so an earlier
    // invocation that leaked through would show as an extra entry.
    ASSERT_TRUE(waitUntil([&] { return activated.size() >= 1; }));
    ASSERT_EQ(activated.size(), 1);
    // The first argument of activated is the url of the clicked notification.
    EXPECT_EQ(activated.at(0).at(0).toString(), "https://b.example/");
}

TEST_F(UserNotificationsTest, ClicksArriveFromAServiceThatStartedAfterTheCentre) {
    // A notification service is often started by the bus on the first call to it.
    FreedesktopNotificationCenter center;
    // The centre and spy exist before the service registers, so the centre must still hear the
    // ActionInvoked signals of a service that appeared later.
    QSignalSpy activated(&center, &UserNotificationCenter::activated);
    startService();
    const uint id = show(center, note("Page changed", "A", "x", true, "https://a.example/"));
    service_->invokeAction(id, "default");
    ASSERT_TRUE(waitUntil([&] { return activated.size() == 1; }));
    EXPECT_EQ(activated.at(0).at(0).toString(), "https://a.example/");
}

TEST_F(UserNotificationsTest, ClicksFromOtherProgramsOnTheBusAreIgnored) {
    startService();
    FreedesktopNotificationCenter center;
    QSignalSpy activated(&center, &UserNotificationCenter::activated);
    const uint id = show(center, note("Page changed", "A", "x", true, "https://a.example/"));

    // A second named connection has its own unique bus name. Its signal therefore has the right
    // path, interface and member but a different sender.
    QDBusConnection impostor =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "velmora-impostor");
    ASSERT_TRUE(impostor.isConnected());
    QDBusMessage forged = QDBusMessage::createSignal(
        "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked");
    // It uses the same id and action the real click will use, so only the sender tells the two
    // apart.
    forged.setArguments({id, QStringLiteral("default")});
    ASSERT_TRUE(impostor.send(forged));
    // A round trip to the bus makes sure it has routed the forged signal before the real one.
    ASSERT_TRUE(impostor.interface()->isServiceRegistered("org.freedesktop.Notifications").value());
    service_->invokeAction(id, "default");

    ASSERT_TRUE(waitUntil([&] { return activated.size() >= 1; }));
    // A short extra wait lets an accepted forgery reach the spy before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(activated.size(), 1);
    // Closes the named connection so the name is free again afterwards.
    QDBusConnection::disconnectFromBus("velmora-impostor");
}

}  // namespace
}  // namespace velmora::app
