// The settings model of the editor tests: a real model over a SQLite store in the temporary
// home, whose writes are counted, and a second connection to the same store standing for an
// extension that saves a record from another process.
#pragma once

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>

#include "app/model/settings_model.h"
#include "counting_content_blocker_reloader.h"
#include "counting_defaults_store.h"
#include "fake_notify_center.h"
#include "platform/sqlite_defaults_store.h"
#include "shared/record_codec.h"
#include "shared/settings_load.h"
#include "shared/shared_store.h"
#include "temporary_home.h"

namespace velmora::testing {

struct SettingsWorld {
    std::string path = makeTemporaryFolder("settings") + "/defaults.sqlite3";
    std::unique_ptr<platform::DefaultsStore> database = platform::openDefaultsDatabase(path);
    CountingDefaultsStore defaults{*database};
    FakeNotifyCenter center;
    SharedStore store{defaults, center};
    CountingContentBlockerReloader reloader;
    app::SettingsModel settings{store, reloader};

    std::unique_ptr<platform::DefaultsStore> otherDatabase = platform::openDefaultsDatabase(path);
    SharedStore other{*otherDatabase, center};

    // How often the app wrote the record under `key`.
    int writes(SettingsKey key) const {
        const auto written = defaults.writtenKeys();
        return static_cast<int>(std::count(written.begin(), written.end(), defaultsKey(key)));
    }

    // The record as the shared store holds it, which is what the extensions read.
    template <class T>
    T stored() const {
        return loadSettings<T>(other);
    }

    // What an extension's "set" does: write the record, post settings-changed. The model
    // reloads once the event loop has run.
    template <class T>
    void storeElsewhere(const T& record) {
        other.save(*encodeRecordBytes(record), T::key);
        settle();
    }

    // Lets queued notices (the echoes of the app's own saves among them) reach the model.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(0);
        }
    }
};

}  // namespace velmora::testing
