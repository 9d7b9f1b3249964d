// The watched pages.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "shared/record_fields.h"
#include "shared/record_hash.h"
#include "shared/settings_key.h"
#include "shared/uuid.h"

namespace velmora {

// One watched page. Decoding is lenient because extension scripts add pages with whatever keys
// they choose: an absent or null key takes the value below (a fresh id at every decoding, and
// createdAt 0); a present value of the wrong type still fails.
struct Vigilon {
    std::string id = newUuidString();
    std::string url;
    std::string title;
    std::string selector;  // CSS selector of the watched part; empty = the whole page
    std::string label;     // the user's own name for the page
    bool enabled = true;
    double intervalMinutes = 60;
    std::string lastText;    // the text found at the last check
    double lastChecked = 0;  // milliseconds since 1970; 0 = never
    double lastChanged = 0;  // milliseconds since 1970; 0 = never
    double createdAt = 0;    // milliseconds since 1970

    // A new page for `url` (not checked): fresh id, enabled, every 60 minutes, created now.
    static Vigilon withUrl(std::string url);

    // label when not empty, else title when not empty, else url. Nothing is trimmed: a label
    // of one space is shown as that space.
    std::string displayName() const;

    static constexpr auto fields() {
        using S = Vigilon;
        constexpr auto emptyText = [] { return std::string(); };
        constexpr auto zero = [] { return 0.0; };
        return std::tuple{lenientField("id", &S::id, [] { return newUuidString(); }),
                          lenientField("url", &S::url, emptyText),
                          lenientField("title", &S::title, emptyText),
                          lenientField("selector", &S::selector, emptyText),
                          lenientField("label", &S::label, emptyText),
                          lenientField("enabled", &S::enabled, [] { return true; }),
                          lenientField("intervalMinutes", &S::intervalMinutes, [] { return 60.0; }),
                          lenientField("lastText", &S::lastText, emptyText),
                          lenientField("lastChecked", &S::lastChecked, zero),
                          lenientField("lastChanged", &S::lastChanged, zero),
                          lenientField("createdAt", &S::createdAt, zero)};
    }
    bool operator==(const Vigilon&) const = default;
};

struct VigilonSettings {
    static constexpr SettingsKey key = SettingsKey::vigilons;

    std::vector<Vigilon> items;  // new ones are appended

    static constexpr auto fields() { return std::tuple{field("items", &VigilonSettings::items)}; }
    bool operator==(const VigilonSettings&) const = default;
};

}  // namespace velmora

VELMORA_RECORD_HASH(velmora::Vigilon);
