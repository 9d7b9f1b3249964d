// Fresh identifiers for element records.
#pragma once

#include <string>

namespace velmora {

// A random UUID: 36 characters, upper-case hexadecimal in groups 8-4-4-4-12 with hyphens.
std::string newUuidString();

}  // namespace velmora
