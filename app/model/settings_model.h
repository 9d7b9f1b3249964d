// The app's one observable holder of the fourteen settings records.
#pragma once

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "shared/record_codec.h"
#include "shared/settings_key.h"
#include "shared/settings_load.h"
#include "shared/settings_records.h"

namespace velmora {
class SharedStore;
class SharedStoreObserver;
}  // namespace velmora

namespace velmora::app {

class ContentBlockerReloader;

// Confined to the main thread. Every effective change is written to the shared store at once
// (and so posted to every process); changes another process stores arrive through the
// settings-changed notice and reload() without being written back.
//
// Editors share one generic way in: get<T>() reads a record, set<T>() assigns one, modify<T>()
// edits one in place, and visit() reaches a record by its key.
class SettingsModel : public QObject {
    Q_OBJECT
  public:
    // Loads every record and starts observing settings-changed. `store` and `reloader` must
    // outlive the model.
    SettingsModel(SharedStore& store, ContentBlockerReloader& reloader, QObject* parent = nullptr);
    ~SettingsModel() override;

    // The model on the process-wide shared store and content-blocker reloader.
    static std::unique_ptr<SettingsModel> makeDefault();

    template <class T>
    const T& get() const {
        return std::get<T>(records_);
    }

    // A value equal to the current record is stored silently and saves nothing. Any other value
    // is stored, saved (unless a reload runs) and announced with changed(T::key).
    template <class T>
    void set(T value);

    // Edits the record in place with `edit(T&)`. Observers are told even when the edit left the
    // record as it was; it is saved, as for set(), only when it now differs.
    template <class T, class Edit>
    void modify(Edit&& edit);

    // Calls `visitor(const T&)` with the record stored under `key`.
    template <class Visitor>
    void visit(SettingsKey key, Visitor&& visitor) const;

    // Brings every record up to date with the store, in key order, assigning only those that
    // differ. Nothing is written back while it runs, except a stored record that loads
    // differently every time (a watched page without an id), which is stored as loaded.
    void reload();
    bool isReloading() const { return isReloading_; }

  signals:
    // The record under `key` was assigned a different value, or edited in place.
    void changed(velmora::SettingsKey key);

  private:
    // T as stored; a stored record that loads differently every time is written back as loaded.
    template <class T>
    T loadSettled();
    // The save step, after every store of a record whose previous value was `old`.
    template <class T>
    void saveStep(const T& old);
    // Writes the encoded record (none: it could not be encoded, nothing is written); an
    // allow-list change also asks the content blocker to rebuild its rules.
    void persist(SettingsKey key, const std::optional<std::string>& bytes);

    SharedStore& store_;
    ContentBlockerReloader& reloader_;
    AllSettingsRecords records_;
    bool isReloading_ = false;
    std::unique_ptr<SharedStoreObserver> observer_;
};

template <class T>
void SettingsModel::set(T value) {
    T& field = std::get<T>(records_);
    if (value == field) return;
    T old = std::exchange(field, std::move(value));
    saveStep(old);
    emit changed(T::key);
}

template <class T, class Edit>
void SettingsModel::modify(Edit&& edit) {
    T& field = std::get<T>(records_);
    const T old = field;
    std::forward<Edit>(edit)(field);
    saveStep(old);
    emit changed(T::key);
}

template <class Visitor>
void SettingsModel::visit(SettingsKey key, Visitor&& visitor) const {
    forEachSettingsRecordType([&]<class T>() {
        if (T::key == key) visitor(get<T>());
    });
}

template <class T>
void SettingsModel::saveStep(const T& old) {
    if (isReloading_) return;
    const T& now = get<T>();
    if (now == old) return;
    persist(T::key, encodeRecordBytes(now));
}

}  // namespace velmora::app

Q_DECLARE_METATYPE(velmora::SettingsKey)
