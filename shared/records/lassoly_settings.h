// Drag a box over links to open or copy them.
#pragma once

#include <tuple>

#include "shared/raw_enum.h"
#include "shared/record_fields.h"
#include "shared/settings_key.h"

namespace velmora {

struct LassolySettings {
    enum class Modifier { alt, shiftAlt };

    static constexpr SettingsKey key = SettingsKey::lassoly;

    bool enabled = true;
    Modifier modifier = Modifier::alt;

    static constexpr auto fields() {
        return std::tuple{field("enabled", &LassolySettings::enabled),
                          field("modifier", &LassolySettings::modifier)};
    }
    bool operator==(const LassolySettings&) const = default;
};

// The raw value of shiftAlt is hyphenated; the case name is not accepted.
template <>
struct EnumCases<LassolySettings::Modifier> {
    static constexpr EnumCaseTable<LassolySettings::Modifier, 2> cases{{
        {LassolySettings::Modifier::alt, "alt"},
        {LassolySettings::Modifier::shiftAlt, "shift-alt"},
    }};
};

}  // namespace velmora
