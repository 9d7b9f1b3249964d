// The Firefox IDs this build was configured with, for tests of the browsers' host manifests.
#pragma once

#include <cctype>
#include <string>

#include "velmora/build_config.h"

namespace velmora::testing {

// The Firefox ID of the extension of the helper `host` ("reelsweep"); empty when it has none.
inline std::string configuredFirefoxId(const std::string& host) {
    for (const auto& row : build::kExtensionIdentifiers) {
        std::string name = row.name;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == host) return row.firefox;
    }
    return {};
}

}  // namespace velmora::testing
