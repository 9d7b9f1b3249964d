// Every text a person can read in the app speaks of this desktop: no page, menu, alert or
// notification names the platform the tools were first written for, its browser, its keys or
// its settings places.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSystemTrayIcon>

#include "app/core/extensions/extension_status_model.h"
#include "app/core/send/event_draft.h"
#include "app/core/send/send_processor.h"
#include "app/core/update/update_checker.h"
#include "app/core/update/update_feed_address.h"
#include "app/ui/shell/app_shell.h"
#include "app/ui/shell/main_window.h"
#include "app/ui/shell/tray_icon.h"
#include "fake_user_notification_center.h"
#include "loopback_http_server.h"
#include "qt_wait.h"
#include "shell_fixture.h"

namespace velmora::app {
namespace {

using testing::waitUntil;

// Whole words, as a person reads them; "Mac" must not catch "machine".
const QRegularExpression kPlatformWords(
    QStringLiteral("\\b(Safari|Mac|macOS|OS X|Apple|iCloud|Finder|Dock|Option|Command|Applications|"
                   "System Settings|System Preferences|menu bar|"
                   "SF Mono|SF Pro|SF Arabic|Menlo|Helvetica)\\b|⌥|⌘"));

// Every string property of `root` and of everything below it, with combo box items and the
// actions of menus and widgets.
QStringList readableTexts(const QObject& root) {
    // These properties hold identifiers, markup, style or paths rather than words shown to a
    // person, so they are left out.
    static const QSet<QByteArray> kNotRead{"objectName", "styleSheet", "html",
                                           "accessibleIdentifier", "windowFilePath"};
    QList<const QObject*> objects{&root};
    // findChildren searches recursively, so every descendant is read, visible or not.
    for (const QObject* child : root.findChildren<const QObject*>()) objects.append(child);
    QStringList texts;
    for (const QObject* object : objects) {
        const QMetaObject* meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Only properties of type QString are read; combo box items and actions are collected
            // separately below.
            if (property.typeId() != QMetaType::QString || kNotRead.contains(property.name())) {
                continue;
            }
            const QString text = property.read(object).toString();
            // Empty values are dropped, so that the emptiness check in expectNoPlatformWords means
            // some real text was found.
            if (!text.isEmpty()) texts.append(text);
        }
        if (const auto* combo = qobject_cast<const QComboBox*>(object)) {
            for (int i = 0; i < combo->count(); ++i) texts.append(combo->itemText(i));
        }
        if (const auto* widget = qobject_cast<const QWidget*>(object)) {
            for (const QAction* action : widget->actions()) {
                texts << action->text() << action->toolTip();
                // A menu hung on an action may sit outside the widget's children, so it is read
                // through recursion.
                if (action->menu()) texts += readableTexts(*action->menu());
            }
        }
    }
    return texts;
}

void expectNoPlatformWords(const QStringList& texts, const std::string& where) {
    SCOPED_TRACE(where);
    // Guards against a page passing only because nothing on it was read.
    EXPECT_FALSE(texts.isEmpty());
    for (const QString& text : texts) {
        EXPECT_FALSE(kPlatformWords.match(text).hasMatch()) << text.toStdString();
    }
}

// Builds a JSON feed body that differs only in its build number; each body given to the server
// leads to one alert.
QByteArray feed(int build) {
    return R"({"version": "9.9", "build": )" + QByteArray::number(build) +
           R"(, "url": "https://velmora.example/download", "notes": "Faster."})";
}

class PlatformWordsTest : public testing::ShellTest {
  protected:
    // Swaps the base fixture's silent notification center for a recording fake, and points the
    // update feed at the loopback server, which answers "not a feed" until a test says otherwise.
    void SetUp() override {
        ShellTest::SetUp();
        environment_.notifications = &notifications_;
        standardDefaults_.setValue(kAppcastUrlKey, server_.url().toString().toStdString());
        server_.respondWith(200, "not a feed");
    }

    testing::FakeUserNotificationCenter notifications_;
    testing::LoopbackHttpServer server_;
};

TEST_F(PlatformWordsTest, NoPageOrMenuNamesAnotherPlatform) {
    // Found in a browser, as well as in none: the status texts take both forms.
    for (const bool foundInChromium : {false, true}) {
        // Every extension answers disabled, with the browser name present or empty, so both forms
        // of the status text are read.
        extensionStates_.replyToAll(testing::FakeExtensionStateSource::Reply::disabled);
        extensionStates_.answerFrom(foundInChromium ? "Chromium" : "");
        browser_.installed = foundInChromium;
        AppShell shell(model(), browser_);
        bool refreshed = false;
        // Connected before refresh starts, so the finish signal cannot be missed.
        QObject::connect(&model().status(), &ExtensionStatusModel::refreshFinished, &shell,
                         [&] { refreshed = true; });
        model().status().refresh();
        ASSERT_TRUE(waitUntil([&] { return refreshed; }));
        shell.openMainWindow();
        MainWindow* window = shell.mainWindow();
        ASSERT_NE(window, nullptr);

        for (const auto& [name, destination] : testing::everyPage()) {
            model().setSelection(destination);
            // Lets the window switch to the selected page before its texts are read.
            QCoreApplication::processEvents();
            expectNoPlatformWords(readableTexts(*window), name);
        }
        // Emitted by hand so that the menu fills its items as it would before opening.
        emit shell.trayIcon().menu()->aboutToShow();
        QStringList tray = readableTexts(*shell.trayIcon().menu());
        // The tray icon's tooltip is not part of the menu, so it is added by hand.
        tray << shell.trayIcon().trayIcon()->toolTip();
        expectNoPlatformWords(tray, "tray menu");
    }
}

TEST_F(PlatformWordsTest, NoAlertOrNotificationNamesAnotherPlatform) {
    UpdateChecker& updates = model().updates();
    for (const QByteArray& body : {QByteArray("not a feed"), feed(100000), feed(0)}) {
        server_.respondWith(200, body);
        // The count before this check, so the wait sees the new alert only.
        const qsizetype before = alerts_.shown.size();
        updates.check(true);
        // Waits up to 15000 ms for the alert this check brings.
        ASSERT_TRUE(waitUntil([&] { return alerts_.shown.size() > before; }, 15000));
        alerts_.choose(1);
    }
    // Exactly three alerts, one for each feed body.
    ASSERT_EQ(alerts_.shown.size(), 3);
    QStringList alertTexts;
    for (const Alert& alert : alerts_.shown) {
        alertTexts << alert.messageText << alert.informativeText << alert.buttons;
    }
    expectNoPlatformWords(alertTexts, "update alerts");

    // Access to reminders and events was never given, so both say where to give it.
    SendRequest request;
    request.text = "Call the bank";
    model().sender().addReminder(request);
    model().sender().sendToNotes(request);
    model().sender().addEvent(EventDraft::fromRequest(request));
    // answerAll runs inside the predicate, so a request for access arriving at any time during the
    // wait is answered.
    ASSERT_TRUE(waitUntil([&] {
        notifications_.answerAll(true);
        return notifications_.added.size() == 3;
    }));
    QStringList notificationTexts;
    for (const UserNotification& notification : notifications_.added) {
        notificationTexts << notification.title << notification.subtitle << notification.body;
    }
    // Empty subtitles and bodies are dropped before the check.
    notificationTexts.removeAll(QString());
    expectNoPlatformWords(notificationTexts, "notifications");
}

}  // namespace
}  // namespace velmora::app
