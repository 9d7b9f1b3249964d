// The user's scripts.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "shared/record_fields.h"
#include "shared/record_hash.h"
#include "shared/settings_key.h"
#include "shared/uuid.h"

namespace velmora {

// Strict decoding.
struct UserScript {
    std::string id = newUuidString();
    std::string code;  // may begin with the "==UserScript==" header
    bool enabled = true;
    double updatedAt = 0;  // last change of the code, milliseconds since 1970

    static constexpr auto fields() {
        using S = UserScript;
        return std::tuple{field("id", &S::id), field("code", &S::code),
                          field("enabled", &S::enabled), field("updatedAt", &S::updatedAt)};
    }
    bool operator==(const UserScript&) const = default;
};

struct QuillrunSettings {
    static constexpr SettingsKey key = SettingsKey::quillrun;

    bool enabled = true;
    std::vector<UserScript> items;  // new ones are appended

    static constexpr auto fields() {
        return std::tuple{field("enabled", &QuillrunSettings::enabled),
                          field("items", &QuillrunSettings::items)};
    }
    bool operator==(const QuillrunSettings&) const = default;
};

}  // namespace velmora

VELMORA_RECORD_HASH(velmora::UserScript);
