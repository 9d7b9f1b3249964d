// Text expansion: the user's snippets.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "shared/record_fields.h"
#include "shared/record_hash.h"
#include "shared/settings_key.h"
#include "shared/uuid.h"

namespace velmora {

// Strict decoding; a new snippet has a fresh id and empty texts.
struct Snippet {
    std::string id = newUuidString();
    std::string trigger;  // typed to expand; need not be unique
    std::string text;     // replaces the trigger

    static constexpr auto fields() {
        return std::tuple{field("id", &Snippet::id), field("trigger", &Snippet::trigger),
                          field("text", &Snippet::text)};
    }
    bool operator==(const Snippet&) const = default;
};

struct SnippetSettings {
    static constexpr SettingsKey key = SettingsKey::snippets;

    bool enabled = true;
    std::vector<Snippet> items;  // new ones are appended

    static constexpr auto fields() {
        return std::tuple{field("enabled", &SnippetSettings::enabled),
                          field("items", &SnippetSettings::items)};
    }
    bool operator==(const SnippetSettings&) const = default;
};

}  // namespace velmora

VELMORA_RECORD_HASH(velmora::Snippet);
