/*
 * Every DefaultsStore operation here is a refusal: reads find nothing, and writes, removals and
 * updates report failure.
 */
#include "extensions/native-host/refusing_defaults_store.h"

namespace velmora::nativehost {

std::optional<platform::DefaultsValue> RefusingDefaultsStore::value(std::string_view) {
    return std::nullopt;
}

bool RefusingDefaultsStore::setValue(std::string_view, const platform::DefaultsValue&) {
    return false;
}

bool RefusingDefaultsStore::removeValue(std::string_view) { return false; }

// The change callback is never called, so update changes nothing.
bool RefusingDefaultsStore::update(
    std::string_view, const std::function<Change(const std::optional<platform::DefaultsValue>&)>&) {
    return false;
}

}  // namespace velmora::nativehost
