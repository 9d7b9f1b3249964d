// The tolerant load: a stored record laid over its defaults. Never fails, never writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shared/json.h"
#include "shared/record_codec.h"
#include "shared/shared_store.h"

namespace velmora {

// The stored object of `stored` merged one level deep over `defaultsObject`: every stored key
// replaces (or adds to) the defaults' value, nested values whole. None when `stored` is absent,
// not JSON, or not an object.
std::optional<Json> mergeStoredOverDefaults(const std::optional<std::string>& stored,
                                            const Json& defaultsObject);

// T's record from `stored`, the bytes stored under its key (none: nothing stored), with missing
// keys at their defaults. Absent, malformed, non-object or undecodable bytes (one bad list
// element, a wrongly typed field) give T's defaults.
template <class T>
T settingsFromStored(const std::optional<std::string>& stored) {
    T defaults{};
    auto defaultsObject = encodeRecord(defaults);
    if (!defaultsObject) return defaults;
    auto merged = mergeStoredOverDefaults(stored, *defaultsObject);
    if (!merged) return defaults;
    auto decoded = decodeRecord<T>(*merged);
    if (!decoded) return defaults;
    return std::move(*decoded);
}

// T's record as `store` holds it now; see settingsFromStored().
template <class T>
T loadSettings(const SharedStore& store) {
    return settingsFromStored<T>(store.data(T::key));
}

}  // namespace velmora
