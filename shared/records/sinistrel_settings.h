// Right-to-left text direction fixer.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "shared/raw_enum.h"
#include "shared/record_fields.h"
#include "shared/settings_key.h"

namespace velmora {

// Ten AI chat assistants (the first two are the same assistant) and one notes workspace.
inline constexpr std::array<std::string_view, 11> kSinistrelDefaultSites{
    "chatgpt.com",
    "chat.openai.com",
    "claude.ai",
    "gemini.google.com",
    "copilot.microsoft.com",
    "perplexity.ai",
    "chat.deepseek.com",
    "chat.mistral.ai",
    "grok.com",
    "poe.com",
    "notion.so",
};

struct SinistrelSettings {
    // "list" comes first here, unlike DuskveilSettings::Mode.
    enum class Mode { list, all };

    // Identifies this record among the settings keys.
    static constexpr SettingsKey key = SettingsKey::sinistrel;

    bool enabled = true;
    // Defaults to `list`, so only hosts in `sites` are treated until the user changes mode.
    Mode mode = Mode::list;
    bool arabicFont = false;
    // Each new record gets its own copy of the eleven default hosts; a decoded "sites" array
    // replaces them entirely, and an empty array leaves the list empty.
    std::vector<std::string> sites{kSinistrelDefaultSites.begin(), kSinistrelDefaultSites.end()};
    std::vector<std::string> excludedSites;

    // Strict fields: an object without "arabicFont" or "excludedSites" fails rather than taking
    // defaults.
    static constexpr auto fields() {
        using S = SinistrelSettings;
        return std::tuple{field("enabled", &S::enabled), field("mode", &S::mode),
                          field("arabicFont", &S::arabicFont), field("sites", &S::sites),
                          field("excludedSites", &S::excludedSites)};
    }
    bool operator==(const SinistrelSettings&) const = default;
};

template <>
struct EnumCases<SinistrelSettings::Mode> {
    // Order matches the declaration: list, then all.
    static constexpr EnumCaseTable<SinistrelSettings::Mode, 2> cases{{
        {SinistrelSettings::Mode::list, "list"},
        {SinistrelSettings::Mode::all, "all"},
    }};
};

}  // namespace velmora
