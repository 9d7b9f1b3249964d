// An app model on in-memory stores and fake stand-ins, for the shell's tests: nothing leaves
// the process, and the extension states answer as each test tells them.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QUrl>

#include <ostream>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/app_model/app_environment.h"
#include "app/core/app_model/app_model.h"
#include "app/core/app_model/destination.h"
#include "app/core/catalogue/module.h"
#include "app/core/watch/page_text_source.h"
#include "app/core/watch/vigilon_engine.h"
#include "app/model/settings_model.h"
#include "app/platform/calendar/vdir_calendar_store.h"
#include "app/platform/notifications/user_notifications.h"
#include "counting_content_blocker_reloader.h"
#include "fake_alert_presenter.h"
#include "fake_browser_integration.h"
#include "fake_defaults_store.h"
#include "fake_event_confirmation_presenter.h"
#include "fake_extension_state_source.h"
#include "fake_notify_center.h"
#include "fake_system_info.h"
#include "fake_workspace.h"
#include "shared/app_group.h"
#include "shared/record_codec.h"
#include "shared/shared_store.h"
#include "shared/uuid.h"

namespace velmora::testing {

// Pages are checked only when a test asks; their loads never finish, so a batch stays running.
class SilentPageTextSource final : public app::PageTextSource {
  public:
    void text(const QUrl&, const QString&, TextAnswer) override {}
};

class SilentNotificationCenter final : public app::UserNotificationCenter {
  public:
    void requestAuthorization(std::function<void(bool)> answer) override { answer(false); }
    void add(const app::UserNotification&) override {}
};

// Every page of the window, each with a name for the test's messages: the setup and privacy
// pages and every tool's page.
inline std::vector<std::pair<std::string, app::Destination>> everyPage() {
    std::vector<std::pair<std::string, app::Destination>> pages{
        {"setup", app::Destination::setup()}, {"privacy", app::Destination::privacy()}};
    for (Module module : kAllModules) {
        pages.push_back({std::string(rawValue(module)), app::Destination::module(module)});
    }
    return pages;
}

// Rows in every list, a page being checked and a script selected, so that the controls of
// rows are walked as well. Every list that repeats its controls per row has two rows, the two
// snippets alike in all but their identity.
inline void fillInEveryList(app::AppModel& model) {
    app::SettingsModel& settings = model.settings();
    VigilonSettings watched;
    Vigilon first = Vigilon::withUrl("https://news.example/releases");
    first.label = "Release notes";
    watched.items = {first, Vigilon::withUrl("https://shop.example/product")};
    settings.set(watched);
    // Its load never finishes, so the first row stays busy.
    model.monitors().check({first});

    QuillrunSettings scripts;
    UserScript script;
    script.code =
        "// ==UserScript==\n// @name Tidy\n// @match https://a.example/*\n"
        "// ==/UserScript==\n";
    scripts.items = {script};
    settings.set(scripts);

    SnippetSettings snippets;
    Snippet snippet;
    snippet.trigger = ";addr";
    snippet.text = "1 Main Street";
    Snippet twin = snippet;
    twin.id = newUuidString();
    snippets.items = {snippet, twin};
    settings.set(snippets);

    StillhourSettings stillhour;
    stillhour.schedules = {FocusSchedule{}, FocusSchedule{}};
    stillhour.sites = {"a.example", "b.example"};
    settings.set(stillhour);

    VeilpickSettings veilpick;
    veilpick.rules = {{"news.example", {"#banner", ".promo"}}, {"shop.example", {".promo"}}};
    settings.set(veilpick);

    DuskveilSettings duskveil;
    duskveil.excludedSites = {"docs.example"};
    duskveil.includedSites = {"docs.example"};
    settings.set(duskveil);
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The launch check must not leave the machine: a loopback port that nobody serves.
        standardDefaults_.setValue("AppcastURL", std::string("http://127.0.0.1:1/feed"));
        environment_.sharedStore = &sharedStore_;
        environment_.contentBlockerReloader = &reloader_;
        environment_.notifyCenter = &notifyCenter_;
        environment_.sendQueue.emplace(sharedDefaults_, notifyCenter_);
        environment_.makeCalendarStore = [this](app::AccessRequester requester) {
            return std::make_unique<app::VdirCalendarStore>(standardDefaults_, requester);
        };
        environment_.notifications = &notifications_;
        environment_.workspace = &workspace_;
        environment_.standardDefaults = &standardDefaults_;
        environment_.systemInfo = &systemInfo_;
        environment_.alerts = &alerts_;
        environment_.eventConfirmations = &eventConfirmations_;
        environment_.extensionStates = &extensionStates_;
        environment_.makePageTextSource = [] { return std::make_unique<SilentPageTextSource>(); };
    }

    app::AppModel& model() {
        if (!model_) model_ = std::make_unique<app::AppModel>(environment_);
        return *model_;
    }

    // Stores `record` as another process would, but without the settings-changed notice, so
    // that only a reload brings it into the app.
    template <class T>
    void storeQuietly(const T& record) {
        FakeNotifyCenter elsewhere;
        SharedStore other(sharedDefaults_, elsewhere);
        ASSERT_TRUE(other.save(*encodeRecordBytes(record), T::key));
    }

    FakeDefaultsStore sharedDefaults_;
    FakeDefaultsStore standardDefaults_;
    FakeNotifyCenter notifyCenter_;
    SharedStore sharedStore_{sharedDefaults_, notifyCenter_};
    CountingContentBlockerReloader reloader_;
    SilentNotificationCenter notifications_;
    FakeWorkspace workspace_;
    FakeSystemInfo systemInfo_;
    FakeAlertPresenter alerts_;
    FakeEventConfirmationPresenter eventConfirmations_;
    FakeExtensionStateSource extensionStates_;
    FakeBrowserIntegration browser_;
    app::AppEnvironment environment_;
    std::unique_ptr<app::AppModel> model_;
};

}  // namespace velmora::testing

// Readable QString failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
