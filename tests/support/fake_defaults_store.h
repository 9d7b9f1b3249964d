// A defaults store in memory for tests, whose writes can be made to fail (a full disk, a
// database locked past its timeout) to show what callers do when nothing was written.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/defaults_store.h"

namespace velmora::testing {

class FakeDefaultsStore final : public platform::DefaultsStore {
  public:
    std::optional<platform::DefaultsValue> value(std::string_view key) override {
        std::lock_guard lock(mutex_);
        return find(key);
    }

    bool setValue(std::string_view key, const platform::DefaultsValue& value) override {
        std::lock_guard lock(mutex_);
        if (failWrites_) return false;
        ++writeCount_;
        values_.insert_or_assign(std::string(key), value);
        return true;
    }

    bool removeValue(std::string_view key) override {
        std::lock_guard lock(mutex_);
        if (failWrites_) return false;
        ++writeCount_;
        if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
        return true;
    }

    // Like a transaction whose commit fails when writes fail: `change` runs, nothing changes.
    bool update(std::string_view key,
                const std::function<Change(const std::optional<platform::DefaultsValue>&)>& change)
        override {
        std::lock_guard lock(mutex_);
        const Change decision = change(find(key));
        const auto* replacement = std::get_if<std::optional<platform::DefaultsValue>>(&decision);
        if (!replacement) return true;
        if (failWrites_) return false;
        ++writeCount_;
        if (*replacement) {
            values_.insert_or_assign(std::string(key), **replacement);
        } else if (const auto found = values_.find(key); found != values_.end()) {
            values_.erase(found);
        }
        return true;
    }

    // From now on every write reports failure and changes nothing.
    void setFailWrites(bool fail) {
        std::lock_guard lock(mutex_);
        failWrites_ = fail;
    }

    // Writes that changed the store.
    int writeCount() const {
        std::lock_guard lock(mutex_);
        return writeCount_;
    }

  private:
    std::optional<platform::DefaultsValue> find(std::string_view key) const {
        const auto found = values_.find(key);
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }

    mutable std::mutex mutex_;
    std::map<std::string, platform::DefaultsValue, std::less<>> values_;
    bool failWrites_ = false;
    int writeCount_ = 0;
};

}  // namespace velmora::testing
