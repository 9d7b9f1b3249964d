#include "app/core/app_model/app_model.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "app/core/app_model/app_environment.h"
#include "app/core/watch/page_text_source.h"
#include "app/platform/browsers/extension_state_source.h"
#include "app/platform/calendar/calendar_grants.h"
#include "app/platform/calendar/vdir_calendar_store.h"
#include "app/platform/notifications/freedesktop_notification_center.h"
#include "app/platform/single_instance/single_instance.h"
#include "app/ui/dialogs/event_draft_view.h"
#include "app/ui/dialogs/event_draft_windows.h"
#include "app/ui/dialogs/message_box_access_prompt.h"
#include "counting_content_blocker_reloader.h"
#include "fake_alert_presenter.h"
#include "fake_event_confirmation_presenter.h"
#include "fake_notification_service.h"
#include "fake_system_info.h"
#include "fake_workspace.h"
#include "ical_reader.h"
#include "platform/notify_center.h"
#include "platform/sqlite_defaults_store.h"
#include "qt_wait.h"
#include "shared/app_group.h"
#include "shared/shared_store.h"
#include "tests/app/ui/dialogs/open_message_box.h"

namespace velmora::app {
namespace {

using testing::waitUntil;

// Pages are never due in these tests; a source that answers nothing is enough.
class SilentPageTextSource final : public PageTextSource {
  public:
    void text(const QUrl&, const QString&, TextAnswer) override {}
};

QString buildPath(const char* relative) {
    return qEnvironmentVariable("VELMORA_BUILD_DIR") + "/" + relative;
}

// The app's stand-ins on the test's own folders and private bus; the stores are the ones the
// built helpers open too, because they share this process's XDG folders.
class AppModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(notificationService_.start());
        // Every test starts without reminders; the stores themselves are shared by design.
        QDir(qEnvironmentVariable("XDG_DATA_HOME") + "/velmora").removeRecursively();
        sharedDefaults_ = platform::openDefaultsSuite(appGroupIdentifier());
        preferences_ = platform::openDefaultsSuite(kStandardSuiteName);
        ASSERT_TRUE(sharedDefaults_ && preferences_);
        // The launch check must not leave the machine: a loopback port that nobody serves.
        ASSERT_TRUE(preferences_->setValue("AppcastURL", std::string("http://127.0.0.1:1/feed")));
        notifyCenter_ = platform::makeDBusNotifyCenter();
        sharedStore_ = std::make_unique<SharedStore>(*sharedDefaults_, *notifyCenter_);

        environment_.sharedStore = sharedStore_.get();
        environment_.contentBlockerReloader = &reloader_;
        environment_.notifyCenter = notifyCenter_.get();
        environment_.sendQueue.emplace(*sharedDefaults_, *notifyCenter_);
        environment_.makeCalendarStore = [this](AccessRequester requester) {
            return std::make_unique<VdirCalendarStore>(*preferences_, requester);
        };
        environment_.notifications = &notifications_;
        environment_.workspace = &workspace_;
        environment_.standardDefaults = preferences_.get();
        environment_.systemInfo = &systemInfo_;
        environment_.alerts = &alerts_;
        environment_.eventConfirmations = &eventConfirmations_;
        environment_.extensionStates = &extensionStates_;
        environment_.makePageTextSource = [] { return std::make_unique<SilentPageTextSource>(); };
    }

    void grantReminders() {
        VdirCalendarStore user(*preferences_, AccessRequester::user);
        bool answered = false;
        user.requestFullAccessToReminders([&](bool granted, const QString&) {
            EXPECT_TRUE(granted);
            answered = true;
        });
        ASSERT_TRUE(waitUntil([&] { return answered; }));
    }

    SendQueue queue() { return SendQueue(*sharedDefaults_, *notifyCenter_); }

    std::vector<testing::ParsedItem> reminders() {
        return testing::parseFolder(qEnvironmentVariable("XDG_DATA_HOME") + "/velmora/reminders");
    }

    QStringList notificationTitles() { return notificationService_.summaries(); }

    testing::FakeNotificationService notificationService_;
    std::unique_ptr<platform::DefaultsStore> sharedDefaults_;
    std::unique_ptr<platform::DefaultsStore> preferences_;
    std::unique_ptr<platform::NotifyCenter> notifyCenter_;
    std::unique_ptr<SharedStore> sharedStore_;
    testing::CountingContentBlockerReloader reloader_;
    FreedesktopNotificationCenter notifications_;
    testing::FakeWorkspace workspace_;
    testing::FakeSystemInfo systemInfo_;
    testing::FakeAlertPresenter alerts_;
    testing::FakeEventConfirmationPresenter eventConfirmations_;
    NoStateExtensionStateSource extensionStates_;
    AppEnvironment environment_;
};

TEST_F(AppModelTest, StartUpHandlesARequestQueuedBeforeLaunchOnce) {
    grantReminders();
    ASSERT_TRUE(queue().enqueue({SendRequest::Target::reminders, "Buy milk", "Shop",
                                 "https://shop.example/", secondsSince2001Now()}));

    AppModel model(environment_);

    EXPECT_EQ(model.selection(), Destination::setup());
    EXPECT_FALSE(model.pendingNewScript());
    ASSERT_TRUE(waitUntil([&] { return notificationTitles().size() == 1; }));
    EXPECT_EQ(notificationTitles(), QStringList{"Added to Reminders"});
    // Later notices (the queue's own, the app's settings echo) find nothing more to handle.
    QTest::qWait(300);
    ASSERT_EQ(reminders().size(), 1u);
    EXPECT_EQ(reminders()[0].text["SUMMARY"], "Buy milk");
    EXPECT_TRUE(queue().load().empty());
    EXPECT_EQ(notificationTitles().size(), 1);
    // A daily check that fails tells nobody.
    EXPECT_TRUE(alerts_.shown.isEmpty());
}

TEST_F(AppModelTest, RoutesAddressesByTheirPath) {
    struct Case {
        const char* fault;
        const char* url;
        std::optional<Module> selected;  // none: the setup page
        bool pendingNewScript;
    } cases[] = {
        {"no path", "velmora://open", std::nullopt, false},
        {"a single slash", "velmora://open/", std::nullopt, false},
        {"a tool", "velmora://open/vigilon", Module::vigilon, false},
        {"a new script", "velmora://open/quillrun/new", Module::quillrun, true},
        {"another word after the scripts", "velmora://open/quillrun/edit", Module::quillrun, false},
        {"new after another tool", "velmora://open/duskveil/new", Module::duskveil, false},
        {"the privacy page is no tool", "velmora://open/privacy", std::nullopt, false},
        {"words are case-sensitive", "velmora://open/Duskveil", std::nullopt, false},
        {"a trailing slash", "velmora://open/vigilon/", Module::vigilon, false},
        {"repeated slashes", "velmora://open//quillrun//new", Module::quillrun, true},
        {"percent-encoded words", "velmora://open/quill%72un/n%65w", Module::quillrun, true},
        {"an encoded slash stays in its word", "velmora://open/quillrun%2Fnew", std::nullopt,
         false},
        {"words after the second", "velmora://open/quillrun/new/more", Module::quillrun, true},
        {"new as the third word", "velmora://open/quillrun/x/new", Module::quillrun, false},
        {"new before the tool", "velmora://open/new/quillrun", std::nullopt, false},
        {"the host is not examined", "velmora://elsewhere/converter", Module::converter, false},
        {"camel-case tool words", "velmora://open/tabSuspender", Module::tabSuspender, false},
    };
    AppModel model(environment_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        model.setSelection(Destination::privacy());
        model.setPendingNewScript(false);
        model.open(QUrl(QString::fromUtf8(c.url)));
        const Destination expected =
            c.selected ? Destination::module(*c.selected) : Destination::setup();
        EXPECT_EQ(model.selection(), expected);
        EXPECT_EQ(model.pendingNewScript(), c.pendingNewScript);
    }
}

TEST_F(AppModelTest, EqualAssignmentsTellNoObserver) {
    AppModel model(environment_);
    QSignalSpy selections(&model, &AppModel::selectionChanged);
    QSignalSpy requests(&model, &AppModel::pendingNewScriptChanged);

    model.open(QUrl("velmora://open/quillrun/new"));
    model.open(QUrl("velmora://open/quillrun/new"));
    model.setSelection(Destination::module(Module::quillrun));
    model.open(QUrl("velmora://open/privacy"));
    model.open(QUrl("velmora://open/"));

    EXPECT_EQ(selections.count(), 2);  // quillrun, then setup
    EXPECT_EQ(requests.count(), 1);
    EXPECT_TRUE(model.pendingNewScript());
}

// The user quits (the tray's Quit, Ctrl+Q, a termination signal, the session ending: each ends
// in the application's quit) while the app asks for access to reminders. Nobody answered and
// nothing was handled: the requests wait in the queue for the next start, which asks again.
// Before the tests that start the built app: under load, an app such a test started may come up
// after it ended, and would take the queue.
TEST_F(AppModelTest, QuittingWhileAskingPutsTheRequestsBackForTheNextStart) {
    ASSERT_TRUE(preferences_->removeValue(kReminderAccessKey));
    MessageBoxAccessPrompt prompt;
    environment_.makeCalendarStore = [this, &prompt](AccessRequester requester) {
        return std::make_unique<VdirCalendarStore>(*preferences_, requester, QString(), &prompt);
    };
    const SendRequest first{SendRequest::Target::reminders, "first", "", "", 1};
    const SendRequest second{SendRequest::Target::reminders, "second", "", "", 2};
    ASSERT_TRUE(queue().enqueue(first));
    ASSERT_TRUE(queue().enqueue(second));
    {
        AppModel model(environment_);
        ASSERT_TRUE(waitUntil([] { return testing::openBox() != nullptr; }));
        // Quit twice: the second must not put them back again.
        for (int quit = 0; quit < 2; ++quit) {
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            QApplication::exec();
        }
        QTest::qWait(300);
        EXPECT_EQ(queue().load(), (std::vector<SendRequest>{first, second}));
        EXPECT_TRUE(notificationTitles().isEmpty()) << "also reported as refused";
        EXPECT_FALSE(preferences_->value(kReminderAccessKey)) << "a refusal nobody said";
        EXPECT_EQ(testing::openBox(), nullptr);
    }

    AppModel next(environment_);
    ASSERT_TRUE(waitUntil([] { return testing::openBox() != nullptr; })) << "not asked again";
    EXPECT_TRUE(queue().load().empty());
    for (QAbstractButton* button : testing::openBox()->buttons()) {
        if (button->text() == "Allow") button->click();
    }
    ASSERT_TRUE(waitUntil([&] { return notificationTitles().size() == 2; }));
    EXPECT_EQ(notificationTitles(), (QStringList{"Added to Reminders", "Added to Reminders"}));
    ASSERT_EQ(reminders().size(), 2u);
    ASSERT_TRUE(preferences_->removeValue(kReminderAccessKey));
}

TEST_F(AppModelTest, QuittingWithTheEventWindowOpenShowsItAgainAtTheNextStart) {
    // The real windows, closed by the real quit as every way of quitting does.
    EventDraftWindows windows;
    environment_.eventConfirmations = &windows;
    const SendRequest event{SendRequest::Target::calendar, "Dentist tomorrow at 3pm", "", "", 1};
    struct Case {
        const char* fault;
        bool closedByTheUser;
    };
    const Case cases[] = {
        {"the open window's request is lost at quit", false},
        {"the window the user closed comes back at the next start", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(queue().enqueue(event));
        {
            AppModel model(environment_);
            QPointer<EventDraftView> window = windows.calendarWindow();
            ASSERT_TRUE(window && window->isVisible());
            if (c.closedByTheUser) {
                window->close();
                ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
            }
            // Quit twice: the second must not put it back again.
            for (int quit = 0; quit < 2; ++quit) {
                QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
                QApplication::exec();
            }
            QTest::qWait(100);
            EXPECT_TRUE(window.isNull()) << "the window outlived the quit";
            EXPECT_EQ(queue().load(),
                      c.closedByTheUser ? std::vector<SendRequest>{} : std::vector{event});
        }

        AppModel next(environment_);
        QPointer<EventDraftView> again = windows.calendarWindow();
        if (c.closedByTheUser) {
            EXPECT_TRUE(again.isNull()) << "shown again";
            continue;
        }
        ASSERT_TRUE(again && again->isVisible()) << "not shown again";
        EXPECT_EQ(again->draft().title, "Dentist tomorrow at 3pm");
        EXPECT_TRUE(queue().load().empty());
        QTest::mouseClick(again->findChild<QPushButton*>("cancel"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return again.isNull(); }));
    }
    EXPECT_TRUE(queue().load().empty());
    EXPECT_TRUE(notificationTitles().isEmpty());
}

QByteArray framed(const QJsonObject& message);

// A second launch of the built app finds this process holding the app's name, hands over its
// address and exits; this process then shows the named tool.
TEST_F(AppModelTest, ASecondLaunchHandsItsAddressToTheRunningApp) {
    AppModel model(environment_);
    SingleInstance instance;
    ASSERT_TRUE(instance.claim());
    QObject::connect(&instance, &SingleInstance::openRequested, &model, &AppModel::open);
    QSignalSpy activations(&instance, &SingleInstance::activateRequested);

    struct Launch {
        QStringList arguments;
        std::optional<Module> selected;
        int activations;
        bool withoutDisplay = false;
    } launches[] = {
        {{"velmora://open/vigilon"}, Module::vigilon, 0},
        // A background launch leaves the running app where it is.
        {{"--background"}, Module::vigilon, 0},
        {{}, Module::vigilon, 1},
        {{"velmora://open/stillhour"}, Module::stillhour, 1},
        // As from a terminal or a helper with no display: nothing is shown by this launch.
        {{"velmora://open/converter"}, Module::converter, 1, true},
    };
    for (const auto& launch : launches) {
        SCOPED_TRACE(launch.arguments.join(' ').toStdString());
        QProcess second;
        if (launch.withoutDisplay) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
                environment.remove(QString::fromLatin1(name));
            }
            second.setProcessEnvironment(environment);
        }
        second.start(buildPath("bin/velmora"), launch.arguments);
        ASSERT_TRUE(second.waitForStarted());
        // The event loop must run while it waits: the hand-over is a call into this process.
        ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        ASSERT_TRUE(waitUntil([&] { return activations.count() == launch.activations; }));
        EXPECT_EQ(model.selection(), Destination::module(*launch.selected));
    }
}

// What the extensions' helper now asks of the running app instead of starting a second one:
// Open routes an address as a launch with it would, and anything but an address of the app's
// own scheme only brings the app forward (routing reads the path alone).
TEST_F(AppModelTest, TheRunningAppOpensOnlyItsOwnAddresses) {
    AppModel model(environment_);
    SingleInstance instance;
    ASSERT_TRUE(instance.claim());
    QObject::connect(&instance, &SingleInstance::openRequested, &model, &AppModel::open);
    QSignalSpy activations(&instance, &SingleInstance::activateRequested);
    // Another peer, as the helper is: a call on this process's own connection stays inside it.
    QDBusConnection caller =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
    ASSERT_TRUE(caller.isConnected());

    struct Call {
        const char* fault;
        QStringList uris;
        Module selected;
        int activations;
    } calls[] = {
        {"an address of the app not routed", {"velmora://open/vigilon"}, Module::vigilon, 0},
        {"another scheme routed by its path",
         {"https://example.com/converter"},
         Module::vigilon,
         1},
        {"a malformed address routed", {"velmora://open/con verter"}, Module::vigilon, 2},
        {"nothing to open left the app behind", {}, Module::vigilon, 3},
        {"the app's address among others lost",
         {"file:///tmp/x", "velmora://open/stillhour"},
         Module::stillhour,
         3},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.fault);
        QDBusMessage message = QDBusMessage::createMethodCall(
            kAppBusName, kAppObjectPath, kApplicationInterface, QStringLiteral("Open"));
        message << call.uris << QVariantMap();
        QDBusPendingCallWatcher answer(caller.asyncCall(message));
        ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
        EXPECT_FALSE(answer.isError()) << answer.error().message().toStdString();
        EXPECT_EQ(activations.count(), call.activations);
        EXPECT_EQ(model.selection(), Destination::module(call.selected));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
}

// The built helper hands a request to the running app (this process) over the bus.
TEST_F(AppModelTest, TheHelperHandsItsRequestsToTheRunningApp) {
    AppModel model(environment_);
    SingleInstance instance;
    ASSERT_TRUE(instance.claim());
    QObject::connect(&instance, &SingleInstance::openRequested, &model, &AppModel::open);
    QSignalSpy activations(&instance, &SingleInstance::activateRequested);

    struct Request {
        QJsonObject message;
        Module selected;
        int activations;
    } requests[] = {
        {{{"action", "openApp"}, {"section", "stillhour"}}, Module::stillhour, 0},
        {{{"action", "sendToApp"}, {"target", "notes"}, {"text", "n"}}, Module::stillhour, 1},
        {{{"action", "sendToApp"}, {"target", "reminders"}, {"text", "r"}}, Module::stillhour, 1},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(QJsonDocument(request.message).toJson().toStdString());
        QProcess host;
        host.start(buildPath("libexec/velmora/reelsweep"), {});
        ASSERT_TRUE(host.waitForStarted());
        host.write(framed(request.message));
        host.closeWriteChannel();
        // The event loop must run while the helper waits: its call is answered by this process.
        ASSERT_TRUE(waitUntil([&] { return host.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(QJsonDocument::fromJson(host.readAllStandardOutput().mid(4)).object(),
                  (QJsonObject{{"ok", true}}));
        EXPECT_TRUE(waitUntil([&] {
            return activations.count() == request.activations &&
                   model.selection() == Destination::module(request.selected);
        }));
        EXPECT_EQ(activations.count(), request.activations);
        EXPECT_EQ(model.selection(), Destination::module(request.selected));
        // The queued notice reaches this app, which takes the request; one still queued when
        // the test ends would be taken by the next test's app.
        EXPECT_TRUE(waitUntil([&] { return queue().load().empty(); })) << "not drained";
    }
}

QByteArray framed(const QJsonObject& message) {
    const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact);
    const auto length = static_cast<std::uint32_t>(json.size());
    QByteArray frame(sizeof length, '\0');
    std::memcpy(frame.data(), &length, sizeof length);
    return frame + json;
}

// An extension's calendar request with millions of letters and no space, through the built
// helper: the window comes up with notes it can lay out and says they were cut, the reminder
// sent next is added at once, and the quit queues the calendar request again whole.
TEST_F(AppModelTest, ALongCalendarTextIsShownCutAndTheAppGoesOn) {
    EventDraftWindows windows;
    environment_.eventConfirmations = &windows;
    grantReminders();
    AppModel model(environment_);
    SingleInstance instance;
    ASSERT_TRUE(instance.claim());

    auto send = [](const QJsonObject& message) {
        QProcess host;
        host.start(buildPath("libexec/velmora/relaypost"), {});
        ASSERT_TRUE(host.waitForStarted());
        host.write(framed(message));
        host.closeWriteChannel();
        // The event loop must run while the helper waits: its call is answered by this process.
        ASSERT_TRUE(waitUntil([&] { return host.state() == QProcess::NotRunning; }, 60000));
        EXPECT_EQ(QJsonDocument::fromJson(host.readAllStandardOutput().mid(4)).object(),
                  (QJsonObject{{"ok", true}}));
    };
    const QString text(3'000'000, u'x');
    send({{"action", "sendToApp"}, {"target", "calendar"}, {"text", text}});
    ASSERT_TRUE(waitUntil([&] { return windows.calendarWindow() != nullptr; }, 60000));
    QPointer<EventDraftView> window = windows.calendarWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->draft().title, QString(kEventTitleLength, u'x'));
    EXPECT_TRUE(window->findChild<QPlainTextEdit*>("notes")->toPlainText() ==
                QString(kEventNotesLength, u'x'));
    auto* statement = window->findChild<QLabel*>("notesShortened");
    ASSERT_NE(statement, nullptr);
    EXPECT_TRUE(statement->isVisible());

    send({{"action", "sendToApp"}, {"target", "reminders"}, {"text", "Call the plumber"}});
    ASSERT_TRUE(waitUntil([&] { return reminders().size() == 1; }));
    EXPECT_EQ(reminders()[0].text["SUMMARY"], "Call the plumber");

    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QApplication::exec();
    const std::vector<SendRequest> queued = queue().load();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].target, SendRequest::Target::calendar);
    EXPECT_TRUE(queued[0].text == text.toStdString()) << "queued again cut";
    ASSERT_TRUE(queue().save({}));
}

// The whole road: an extension's "sendToApp" through the built native host, the send queue and
// the send-request notice, to a reminder added by the running app exactly once.
TEST_F(AppModelTest, ANativeHostRequestReachesTheRunningAppOnce) {
    grantReminders();
    AppModel model(environment_);
    // Holding the app's name makes this process the running app: the host starts no other.
    SingleInstance instance;
    ASSERT_TRUE(instance.claim());

    QProcess host;
    host.start(buildPath("libexec/velmora/reelsweep"), {});
    ASSERT_TRUE(host.waitForStarted());
    host.write(framed({{"action", "sendToApp"},
                       {"target", "reminders"},
                       {"text", "Call the plumber"},
                       {"title", "Notes"},
                       {"url", "https://example.com/"}}));
    host.closeWriteChannel();
    ASSERT_TRUE(waitUntil([&] { return host.state() == QProcess::NotRunning; }, 30000));
    const QByteArray reply = host.readAllStandardOutput();
    ASSERT_GE(reply.size(), 4);
    EXPECT_EQ(QJsonDocument::fromJson(reply.mid(4)).object(), (QJsonObject{{"ok", true}}));

    ASSERT_TRUE(waitUntil([&] { return notificationTitles().size() == 1; }));
    EXPECT_EQ(notificationTitles(), QStringList{"Added to Reminders"});
    QTest::qWait(300);
    ASSERT_EQ(reminders().size(), 1u);
    EXPECT_EQ(reminders()[0].text["SUMMARY"], "Call the plumber");
    EXPECT_TRUE(queue().load().empty());
}

}  // namespace
}  // namespace velmora::app
