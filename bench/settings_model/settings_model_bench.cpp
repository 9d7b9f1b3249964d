// The cost of one settings-changed notice in the app: reload() loads all fourteen records from
// the store (a SQLite database on a temporary folder) and compares each with the model's.
//
//   stored defaults: every record stored as the app encodes its defaults, nothing differs (the
//                    echo of the app's own save);
//   stored content:  records holding what a busy user keeps (sites, snippets, scripts, pages),
//                    nothing differs;
//   one changed:     as "stored content", with one record changed elsewhere before each reload.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/model/settings_model.h"
#include "app/platform/content_blocker/content_blocker_reloader.h"
#include "platform/notify_center.h"
#include "platform/sqlite_defaults_store.h"
#include "shared/shared_store.h"
#include "silent_notify_center.h"
#include "temporary_folder.h"

namespace velmora::app {
namespace {

// Reloads are called directly, so notices need go nowhere.
using velmora::testing::SilentNotifyCenter;

class NoReload final : public ContentBlockerReloader {
  public:
    void reloadContentBlocker(std::string_view) override {}
};

template <class T>
void store(SharedStore& store, const T& record) {
    store.save(*encodeRecordBytes(record), T::key);
}

void storeDefaults(SharedStore& s) {
    forEachSettingsRecordType([&]<class T>() { store(s, T{}); });
}

void storeContent(SharedStore& s) {
    storeDefaults(s);
    DuskveilSettings duskveil;
    CookieSettings cookies;
    SnippetSettings snippets;
    QuillrunSettings quillrun;
    VigilonSettings vigilons;
    for (int i = 0; i < 20; ++i) {
        const std::string site = "site" + std::to_string(i) + ".example.com";
        duskveil.excludedSites.push_back(site);
        cookies.allowlist.push_back(site);
        Snippet snippet;
        snippet.trigger = ";s" + std::to_string(i);
        snippet.text = std::string(200, 'x');
        snippets.items.push_back(snippet);
    }
    for (int i = 0; i < 5; ++i) {
        UserScript script;
        script.code =
            "// ==UserScript==\n// @name Script\n// @match https://example.com/*\n"
            "// ==/UserScript==\n" +
            std::string(2000, 'a');
        quillrun.items.push_back(script);
    }
    for (int i = 0; i < 10; ++i) {
        Vigilon page = Vigilon::withUrl("https://example.com/page" + std::to_string(i));
        page.lastText = std::string(4000, 't');
        vigilons.items.push_back(page);
    }
    store(s, duskveil);
    store(s, cookies);
    store(s, snippets);
    store(s, quillrun);
    store(s, vigilons);
}

void runReloads(benchmark::State& state, void (*fill)(SharedStore&), bool changeOne) {
    const bench::TemporaryFolder folder;
    auto database = platform::openDefaultsDatabase(folder.path() + "/defaults.sqlite3");
    if (!database) {
        state.SkipWithError("no database");
        return;
    }
    SilentNotifyCenter center;
    SharedStore sharedStore(*database, center);
    fill(sharedStore);
    NoReload reloader;
    SettingsModel model(sharedStore, reloader);
    double brightness = 100;
    for (auto _ : state) {
        if (changeOne) {
            state.PauseTiming();
            DuskveilSettings duskveil = model.get<DuskveilSettings>();
            duskveil.brightness = (brightness += 1);
            store(sharedStore, duskveil);
            state.ResumeTiming();
        }
        model.reload();
    }
}

void storedDefaults(benchmark::State& state) { runReloads(state, storeDefaults, false); }
void storedContent(benchmark::State& state) { runReloads(state, storeContent, false); }
void oneChanged(benchmark::State& state) { runReloads(state, storeContent, true); }

BENCHMARK(storedDefaults)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(storedContent)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(oneChanged)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly();

}  // namespace
}  // namespace velmora::app

BENCHMARK_MAIN();
