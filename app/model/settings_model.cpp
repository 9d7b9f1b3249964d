#include "app/model/settings_model.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include "app/platform/content_blocker/content_blocker_reloader.h"
#include "app/platform/main_thread/main_thread_executor.h"
#include "shared/shared_store.h"
#include "shared/shared_store_observer.h"

namespace velmora::app {

SettingsModel::SettingsModel(SharedStore& store, ContentBlockerReloader& reloader, QObject* parent)
    : QObject(parent), store_(store), reloader_(reloader) {
    // Loading neither saves nor tells anyone: nobody observes the model yet.
    forEachSettingsRecordType(
        [this]<class T>() { std::get<T>(records_) = loadSettings<T>(store_); });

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
        T stored = loadSettings<T>(store_);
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
