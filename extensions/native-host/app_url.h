// Addresses the host hands to other programs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::nativehost {

// "velmora://open/" followed by `section` percent-encoded as one path (so "/" stays a
// separator and nothing can turn into a query or fragment), or "velmora://open" when there is
// no section or it is empty.
std::string appSectionUrl(const std::optional<std::string>& section);

// The file: URL of the absolute `path`.
std::string fileUrl(std::string_view path);

// `path` made absolute against the current folder; unchanged when already absolute.
std::string absolutePath(std::string_view path);

// The folder `path` (absolute) is in: everything before its last component; "/" for the root
// and for items directly in it.
std::string parentFolder(std::string_view path);

}  // namespace velmora::nativehost
