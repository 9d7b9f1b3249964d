// The world of the editor tests: a real SettingsModel over a SQLite store in the temporary
// home whose writes are counted, a second client of the same store standing for an extension
// that saves a record from another process, and a shown window an editor can live in.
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
    // Made on first use, so that records stored before it are what it loads.
    std::unique_ptr<app::SettingsModel> model;

    // The other client posts on the same centre, as an extension's saves reach the app: every
    // model observing the store (an app model's among them) reloads once the event loop runs.
    std::unique_ptr<platform::DefaultsStore> otherDatabase = platform::openDefaultsDatabase(path);
    SharedStore other{*otherDatabase, center};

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
    // The model once made.
    const app::SettingsModel& settings() const { return *model; }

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

    // An extension's "set": write the record, post settings-changed; the models reload as the
    // event loop runs.
    template <class T>
    void storeElsewhere(const T& record) {
        other.save(*encodeRecordBytes(record), T::key);
        settle();
    }

    // Lets queued work run: notices (the echoes of the app's own saves among them), deferred
    // deletions.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(0);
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
