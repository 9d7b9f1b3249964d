// The world of the settings editor tests: a real SettingsModel over a SQLite store in the
// temporary home whose writes are counted, a second client of the same store standing for an
// extension, and a shown window the editor under test lives in.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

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

struct EditorWorld {
    std::string path = makeTemporaryFolder("editors") + "/defaults.sqlite3";
    std::unique_ptr<platform::DefaultsStore> database = platform::openDefaultsDatabase(path);
    CountingDefaultsStore defaults{*database};
    FakeNotifyCenter center;
    SharedStore store{defaults, center};
    CountingContentBlockerReloader reloader;
    std::unique_ptr<app::SettingsModel> model;

    // The other client has its own centre: its saves reach the model only through reload().
    std::unique_ptr<platform::DefaultsStore> otherDatabase = platform::openDefaultsDatabase(path);
    FakeNotifyCenter otherCenter;
    SharedStore other{*otherDatabase, otherCenter};

    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);

    EditorWorld() { window.resize(700, 900); }

    // Stores `record` before the model loads, as if an extension had saved it earlier.
    template <class T>
    void storeBefore(const T& record) {
        other.save(*encodeRecordBytes(record), T::key);
    }

    app::SettingsModel& settings() {
        if (!model) model = std::make_unique<app::SettingsModel>(store, reloader);
        return *model;
    }

    // Puts the editor made by `make(settings, parent)` into the shown window.
    template <class Make>
    QWidget* show(Make make) {
        QWidget* editor = make(settings(), &window);
        layout->addWidget(editor);
        window.show();
        settle();
        return editor;
    }

    // Every write the app made, whatever the key.
    int writes() const { return static_cast<int>(defaults.writtenKeys().size()); }
    int writes(SettingsKey key) const {
        const auto written = defaults.writtenKeys();
        return static_cast<int>(std::count(written.begin(), written.end(), defaultsKey(key)));
    }

    // The record as the store holds it, which is what the extensions read.
    template <class T>
    T stored() const {
        return loadSettings<T>(other);
    }

    // An extension's "set", then the reload its notice causes in the app.
    template <class T>
    void storeElsewhere(const T& record) {
        other.save(*encodeRecordBytes(record), T::key);
        settings().reload();
        settle();
    }

    // Lets queued work run: the echoes of the app's own saves, deferred deletions.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

// The first descendant of `root` of type W whose text is `text`; null when there is none.
template <class W>
W* withText(QWidget* root, const QString& text) {
    for (W* widget : root->findChildren<W*>()) {
        if (widget->text() == text) return widget;
    }
    return nullptr;
}

template <class W>
W* named(QWidget* root, const char* name) {
    return root->findChild<W*>(QString::fromLatin1(name));
}

// A click as the user makes it, near the leading edge: check boxes and radio buttons take
// clicks only on their indicator and text, not across their whole width.
inline void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {},
                      QPoint(std::min(8, widget->width() / 2), widget->height() / 2));
}

}  // namespace velmora::testing
