// What a user script's "==UserScript==" header says about it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct UserScriptMetadata {
    // Both markers were found, the closing one after the opening one.
    bool hasHeader = false;
    // First non-empty value of a "name" line.
    std::string name;
    // First non-empty value of a "description" line.
    std::string description;
    // Value of the last "version" line.
    std::string version;
    // Values of every "match" and "include" line, in order of appearance.
    std::vector<std::string> matches;
    // Values of every "exclude" and "exclude-match" line, in order of appearance.
    std::vector<std::string> excludes;
    // Value of the last "run-at" line.
    std::string runAt = "document-idle";

    bool operator==(const UserScriptMetadata&) const = default;

    // Reads the header of `code` (UTF-8). Never fails: whatever cannot be read keeps its
    // default. Line breaks and white space follow Unicode, not the C locale.
    static UserScriptMetadata parse(std::string_view code);
};

}  // namespace velmora
