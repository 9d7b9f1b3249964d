// The fourteen settings records' key words. The words are an outside interface: extension
// scripts name records by them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "shared/raw_enum.h"

namespace velmora {

// Case order is also the order in which the app loads and reloads the records.
enum class SettingsKey {
    duskveil,
    cookies,
    loupella,
    snippets,
    quillrun,
    sinistrel,
    pryward,
    tabSuspender,
    stillhour,
    veilpick,
    youtube,
    lassoly,
    converter,
    vigilons,
};

template <>
struct EnumCases<SettingsKey> {
    static constexpr EnumCaseTable<SettingsKey, 14> cases{{
        {SettingsKey::duskveil, "duskveil"},
        {SettingsKey::cookies, "cookies"},
        {SettingsKey::loupella, "loupella"},
        {SettingsKey::snippets, "snippets"},
        {SettingsKey::quillrun, "quillrun"},
        {SettingsKey::sinistrel, "sinistrel"},
        {SettingsKey::pryward, "pryward"},
        {SettingsKey::tabSuspender, "tabSuspender"},
        {SettingsKey::stillhour, "stillhour"},
        {SettingsKey::veilpick, "veilpick"},
        {SettingsKey::youtube, "youtube"},
        {SettingsKey::lassoly, "lassoly"},
        {SettingsKey::converter, "converter"},
        {SettingsKey::vigilons, "vigilons"},
    }};
};

inline constexpr std::array<SettingsKey, 14> kAllSettingsKeys = allCases<SettingsKey>();

// The key's word, e.g. "tabSuspender".
constexpr std::string_view word(SettingsKey key) { return rawValue(key); }

// Exact, case-sensitive match against the fourteen words; anything else gives none.
constexpr std::optional<SettingsKey> settingsKeyFromWord(std::string_view text) {
    return parseRawValue<SettingsKey>(text);
}

// Where the record lives in the shared suite: "settings." followed by the word.
inline std::string defaultsKey(SettingsKey key) { return "settings." + std::string(word(key)); }

}  // namespace velmora
