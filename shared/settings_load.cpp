/*
 * Merges a stored JSON object over a defaults object, one level deep.
 */
#include "shared/settings_load.h"

namespace velmora {

std::optional<Json> mergeStoredOverDefaults(const std::optional<std::string>& stored,
                                            const Json& defaultsObject) {
    if (!stored || !defaultsObject.is_object()) return std::nullopt;
    auto parsed = parseJson(*stored);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    Json merged = defaultsObject;
    // Stored values win whole: defaults {a:1,b:2} with stored {b:5,c:7} give {a:1,b:5,c:7}.
    for (auto& [key, value] : parsed->items()) merged[key] = std::move(value);
    return merged;
}

}  // namespace velmora
