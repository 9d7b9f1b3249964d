// Wraps a real defaults store and notes the key of every write that goes through it, so a test
// can tell which writes one client made.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/defaults_store.h"

namespace velmora::testing {

class CountingDefaultsStore final : public platform::DefaultsStore {
  public:
    explicit CountingDefaultsStore(platform::DefaultsStore& inner) : inner_(inner) {}

    std::optional<platform::DefaultsValue> value(std::string_view key) override {
        return inner_.value(key);
    }
    bool setValue(std::string_view key, const platform::DefaultsValue& value) override {
        note(key);
        return inner_.setValue(key, value);
    }
    bool removeValue(std::string_view key) override {
        note(key);
        return inner_.removeValue(key);
    }
    bool update(std::string_view key,
                const std::function<Change(const std::optional<platform::DefaultsValue>&)>& change)
        override {
        note(key);
        return inner_.update(key, change);
    }

    // The keys written, in order.
    std::vector<std::string> writtenKeys() const {
        std::lock_guard lock(mutex_);
        return written_;
    }

  private:
    void note(std::string_view key) {
        std::lock_guard lock(mutex_);
        written_.emplace_back(key);
    }

    platform::DefaultsStore& inner_;
    mutable std::mutex mutex_;
    std::vector<std::string> written_;
};

}  // namespace velmora::testing
