/*
 * Keeps defaults in a map that lives only in this process's memory, with one mutex taken by every
 * call, so threads share it but other processes never see it. update holds that mutex across the
 * call to `change` and the write that follows, which makes the read-modify-write atomic against
 * every other method. Nothing can fail to be written, so each method reports success.
 */
#include <map>
#include <mutex>

#include "platform/sqlite_defaults_store.h"

namespace velmora::platform {
namespace {

class MemoryDefaultsStore final : public DefaultsStore {
  public:
    std::optional<DefaultsValue> value(std::string_view key) override {
        std::lock_guard lock(mutex_);
        return find(key);
    }

    bool setValue(std::string_view key, const DefaultsValue& value) override {
        std::lock_guard lock(mutex_);
        values_.insert_or_assign(std::string(key), value);
        return true;
    }

    bool removeValue(std::string_view key) override {
        std::lock_guard lock(mutex_);
        if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
        return true;
    }

    bool update(std::string_view key,
                const std::function<Change(const std::optional<DefaultsValue>&)>& change) override {
        std::lock_guard lock(mutex_);
        // An exception from `change` leaves before any write, so the map stays as it was;
        // std::mutex is not recursive, so a `change` that calls back into this store would block.
        const Change decision = change(find(key));
        if (const auto* replacement = std::get_if<std::optional<DefaultsValue>>(&decision)) {
            if (*replacement) {
                values_.insert_or_assign(std::string(key), **replacement);
            } else if (const auto found = values_.find(key); found != values_.end()) {
                values_.erase(found);
            }
        }
        return true;
    }

  private:
    std::optional<DefaultsValue> find(std::string_view key) const {
        const auto found = values_.find(key);
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }

    std::mutex mutex_;
    // std::less<> lets find() look up a string_view without building a std::string first.
    std::map<std::string, DefaultsValue, std::less<>> values_;
};

}  // namespace

std::unique_ptr<DefaultsStore> makeMemoryDefaultsStore() {
    return std::make_unique<MemoryDefaultsStore>();
}

}  // namespace velmora::platform
