// Unit, currency and time-zone conversion of selected text.
#pragma once

#include <string>
#include <tuple>

#include "shared/raw_enum.h"
#include "shared/record_fields.h"
#include "shared/settings_key.h"

namespace velmora {

struct ConverterSettings {
    enum class UnitSystem { metric, imperial };

    static constexpr SettingsKey key = SettingsKey::converter;

    bool enabled = true;
    std::string homeCurrency = "EGP";  // three-letter code; any text is kept
    std::string homeTimeZone;          // time-zone identifier; empty = this computer's zone
    UnitSystem unitSystem = UnitSystem::metric;
    bool currencyRates = false;  // may download exchange rates once a day

    static constexpr auto fields() {
        using S = ConverterSettings;
        return std::tuple{field("enabled", &S::enabled), field("homeCurrency", &S::homeCurrency),
                          field("homeTimeZone", &S::homeTimeZone),
                          field("unitSystem", &S::unitSystem),
                          field("currencyRates", &S::currencyRates)};
    }
    bool operator==(const ConverterSettings&) const = default;
};

template <>
struct EnumCases<ConverterSettings::UnitSystem> {
    static constexpr EnumCaseTable<ConverterSettings::UnitSystem, 2> cases{{
        {ConverterSettings::UnitSystem::metric, "metric"},
        {ConverterSettings::UnitSystem::imperial, "imperial"},
    }};
};

}  // namespace velmora
