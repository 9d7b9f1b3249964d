// A key-value store of typed values: the stand-in for a defaults suite.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmora::platform {

// A data object: bytes, kept apart from text so that "not a data object" stays observable.
struct Bytes {
    std::string bytes;
    bool operator==(const Bytes&) const = default;
};

using DefaultsValue = std::variant<Bytes, std::string, bool, std::int64_t, double>;

class DefaultsStore {
  public:
    virtual ~DefaultsStore() = default;

    // The value stored under `key`; none when nothing is stored or it cannot be read.
    virtual std::optional<DefaultsValue> value(std::string_view key) = 0;

    // Replaces the value under `key`. False when nothing was written.
    virtual bool setValue(std::string_view key, const DefaultsValue& value) = 0;

    // Removes `key`. False when the store could not be changed (absent keys count as removed).
    virtual bool removeValue(std::string_view key) = 0;

    // One atomic read-modify-write of `key`, safe against other processes using the same store.
    // `change` gets the current value (none when absent or when it cannot be read, as for
    // value()) and returns what to do: keep it (`Keep`), remove it (none), or replace it. A
    // value that could not be read and is removed or replaced is logged as dropped. It may be
    // called more than once when the store has to retry, so it must not have side effects beyond
    // its captures. It runs while the store is locked, so it must not use this store. An exception
    // from it leaves the stored value unchanged and propagates to the caller. False when the store
    // could not be read or written; the stored value is then unchanged.
    struct Keep {};
    using Change = std::variant<Keep, std::optional<DefaultsValue>>;
    virtual bool update(
        std::string_view key,
        const std::function<Change(const std::optional<DefaultsValue>&)>& change) = 0;
};

}  // namespace velmora::platform
