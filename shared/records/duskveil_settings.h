// Darkening of web pages.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "shared/raw_enum.h"
#include "shared/record_fields.h"
#include "shared/settings_key.h"

namespace velmora {

struct DuskveilSettings {
    // Stored as "smart" or "filter"; any other text fails the whole record on decoding.
    enum class Engine { smart, filter };
    // Chooses which of the two site lists applies; `all` is the default.
    enum class Mode { all, list };

    static constexpr SettingsKey key = SettingsKey::duskveil;

    bool enabled = true;
    Engine engine = Engine::smart;
    Mode mode = Mode::all;
    // Both lists are stored whatever the mode, so switching modes keeps the other list intact.
    std::vector<std::string> excludedSites;  // left alone when mode is all
    std::vector<std::string> includedSites;  // the only ones darkened when mode is list
    // Whole values are written without a fraction (100, not 100.0); infinity or NaN makes encoding
    // fail.
    double brightness = 100;                 // percentages, not clamped
    double contrast = 100;
    double sepia = 0;
    double imageBrightness = 90;

    // Every field is strict: a stored object lacking any key, for example "imageBrightness",
    // decodes to none as a whole rather than taking the default.
    static constexpr auto fields() {
        using S = DuskveilSettings;
        return std::tuple{field("enabled", &S::enabled),
                          field("engine", &S::engine),
                          field("mode", &S::mode),
                          field("excludedSites", &S::excludedSites),
                          field("includedSites", &S::includedSites),
                          field("brightness", &S::brightness),
                          field("contrast", &S::contrast),
                          field("sepia", &S::sepia),
                          field("imageBrightness", &S::imageBrightness)};
    }
    bool operator==(const DuskveilSettings&) const = default;
};

// Declaration order here is also the order editors offer.
template <>
struct EnumCases<DuskveilSettings::Engine> {
    static constexpr EnumCaseTable<DuskveilSettings::Engine, 2> cases{{
        {DuskveilSettings::Engine::smart, "smart"},
        {DuskveilSettings::Engine::filter, "filter"},
    }};
};

template <>
struct EnumCases<DuskveilSettings::Mode> {
    static constexpr EnumCaseTable<DuskveilSettings::Mode, 2> cases{{
        {DuskveilSettings::Mode::all, "all"},
        {DuskveilSettings::Mode::list, "list"},
    }};
};

}  // namespace velmora
