#include "app/model/settings_model.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include "app/platform/content_blocker/content_blocker_reloader.h"
#include "app/platform/main_thread/main_thread_executor.h"
#include "shared/shared_store.h"
#include "shared/shared_store_observer.h"

namespace velmora::app {

template <class T>
T SettingsModel::loadSettled() {
    const std::optional<std::string> stored = store_.data(T::key);
    T loaded = settingsFromStored<T>(stored);
    // A stored record can leave a value to be made up at every load: a watched page or a focus
    // schedule that an extension stored without an id gets a fresh one each time. Each load
    // would then be another record, and whatever was found by id after one load (a check's
    // result) would miss the record of the next. Storing what this load made up settles it,
    // for this process and the others.
    if (stored && !(loaded == settingsFromStored<T>(stored))) {
        persist(T::key, encodeRecordBytes(loaded));
    }
    return loaded;
}

SettingsModel::SettingsModel(SharedStore& store, ContentBlockerReloader& reloader, QObject* parent)
    : QObject(parent), store_(store), reloader_(reloader) {
    // Loading tells nobody: nobody observes the model yet.
    forEachSettingsRecordType([this]<class T>() { std::get<T>(records_) = loadSettled<T>(); });

    observer_ = std::make_unique<SharedStoreObserver>(
        store_.notifyCenter(), mainThreadExecutor(), [model = QPointer<SettingsModel>(this)] {
            // The executor always delivers on the main thread; a notice queued before the model
            // went away finds it gone and does nothing.
            Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
            if (model) model->reload();
        });
}

SettingsModel::~SettingsModel() = default;

std::unique_ptr<SettingsModel> SettingsModel::makeDefault() {
    return std::make_unique<SettingsModel>(SharedStore::shared(), processContentBlockerReloader());
}

void SettingsModel::reload() {
    // Restores the previous flag rather than clearing it, so a reload started by an observer
    // during another reload does not end the outer one's suppression early.
    const bool wasReloading = std::exchange(isReloading_, true);
    forEachSettingsRecordType([this]<class T>() {
        T stored = loadSettled<T>();
        if (!(stored == get<T>())) set<T>(std::move(stored));
    });
    isReloading_ = wasReloading;
}

void SettingsModel::persist(SettingsKey key, const std::optional<std::string>& bytes) {
    if (bytes) store_.save(*bytes, key);
    if (key == SettingsKey::cookies) {
        reloader_.reloadContentBlocker(kContentBlockerIdentifier);
    }
}

}  // namespace velmora::app
