/*
 * Streaming readers for the four browser files, each fed block by block from a ByteSource. The
 * JSON readers walk a JsonPullReader: each helper consumes exactly one value, entering it when it
 * has the expected shape and skipping it otherwise, so the reader stays aligned on the next
 * member. After the top-level loop, finish() must succeed, or everything read is dropped. A
 * repeated key overwrites: sections clear the states they fill before reading, and per-entry
 * helpers reset on a badly shaped duplicate. profiles.ini is cut into lines across block
 * boundaries and fed to ProfilesIni.
 */
#include "app/platform/browsers/browser_profile_files.h"

#include <algorithm>

#include "app/platform/browsers/json_pull_reader.h"

namespace velmora::app {
namespace {

using Kind = JsonPullReader::Kind;

// Rejects whatever could leave the browser folder once joined to it: empty, ".", "..", any slash,
// and an embedded NUL.
bool isPlainFolderName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Carriage returns are trimmed so that CRLF lines of profiles.ini read like LF ones; an all-blank
// text gives empty.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Each helper below reads one value; on a value of another shape it skips it and says so by
// its result, and a reading error shows in json.failed(), which the caller checks at the end.

std::optional<std::vector<std::string>> readInfoCache(JsonPullReader& json) {
    // The member names of info_cache are the profile folder names; their values are never looked
    // at.
    if (json.peek() != Kind::object) {
        json.skipValue();
        return std::nullopt;
    }
    std::vector<std::string> profiles;
    std::string name;
    json.enterObject();
    while (json.nextMember(name)) {
        // The value is skipped before the name is checked, so the reader is past it whether or not
        // the name is kept.
        json.skipValue();
        if (isPlainFolderName(name) &&
            std::find(profiles.begin(), profiles.end(), name) == profiles.end()) {
            profiles.push_back(name);
        }
    }
    return profiles;
}

std::optional<std::vector<std::string>> readProfileSection(JsonPullReader& json) {
    if (json.peek() != Kind::object) {
        json.skipValue();
        return std::nullopt;
    }
    // Stays none when there is no info_cache member, and readChromiumLocalState passes that on; a
    // later info_cache replaces an earlier one.
    std::optional<std::vector<std::string>> profiles;
    std::string key;
    json.enterObject();
    while (json.nextMember(key)) {
        if (key == "info_cache") {
            profiles = readInfoCache(json);
        } else {
            json.skipValue();
        }
    }
    return profiles;
}

// Chromium keeps the reasons an extension is off as a list (DisableReason bits); an empty
// list, or none at all, means on. A single number is accepted as the same bits.
bool readDisableReasonsMeanOn(JsonPullReader& json) {
    switch (json.peek()) {
        case Kind::array: {
            // Only an array with no elements means on; [1] means off.
            bool empty = true;
            json.enterArray();
            while (json.nextElement()) {
                empty = false;
                json.skipValue();
            }
            return empty;
        }
        case Kind::number: {
            bool zero = false;
            // On only when the number reads without error and readNumber reports it as zero.
            return json.readNumber(zero) && zero;
        }
        default:
            // Any other shape, such as a string or null, counts as off.
            json.skipValue();
            return false;
    }
}

bool readChromiumEntryIsOn(JsonPullReader& json) {
    // An entry without disable_reasons is on; a repeated disable_reasons counts by its last value.
    bool on = true;
    std::string key;
    json.enterObject();
    while (json.nextMember(key)) {
        if (key == "disable_reasons") {
            on = readDisableReasonsMeanOn(json);
        } else {
            json.skipValue();
        }
    }
    return on;
}

bool readChromiumSettings(JsonPullReader& json, const WantedIds& wanted, ExtensionStates& states) {
    if (json.peek() != Kind::object) {
        json.skipValue();
        return false;
    }
    std::string id;
    json.enterObject();
    while (json.nextMember(id)) {
        // WantedIds has a transparent comparator, so looking up by std::string works without
        // building another key.
        if (!wanted.contains(id)) {
            json.skipValue();
        } else if (json.peek() == Kind::object) {
            states[id] = readChromiumEntryIsOn(json);
        } else {
            // A wanted ID whose entry is not an object drops any state an earlier duplicate left,
            // so the last value still counts.
            states.erase(id);
            json.skipValue();
        }
    }
    return true;
}

bool readChromiumExtensions(JsonPullReader& json, const WantedIds& wanted,
                            ExtensionStates& states) {
    if (json.peek() != Kind::object) {
        json.skipValue();
        return false;
    }
    // True when settings is absent, so a file without it gives an empty map rather than none.
    bool settingsOk = true;
    std::string key;
    json.enterObject();
    while (json.nextMember(key)) {
        if (key == "settings") {
            // A second settings object replaces what the first gave.
            states.clear();
            settingsOk = readChromiumSettings(json, wanted, states);
        } else {
            json.skipValue();
        }
    }
    return settingsOk;
}

void readFirefoxAddon(JsonPullReader& json, const WantedIds& wanted, ExtensionStates& states) {
    // Both id and active take their last occurrence. A non-string id or non-boolean active resets
    // it, so {"id":"x","active":true,"active":1} leaves x off.
    std::optional<std::string> id;
    bool active = false;
    std::string key;
    json.enterObject();
    while (json.nextMember(key)) {
        if (key == "id" && json.peek() == Kind::string) {
            id.emplace();
            json.readString(*id);
        } else if (key == "active" && json.peek() == Kind::boolean) {
            json.readBoolean(active);
        } else {
            if (key == "id") id.reset();
            if (key == "active") active = false;
            json.skipValue();
        }
    }
    // Recorded only after the whole object, since id may come after active.
    if (id && wanted.contains(*id)) states[*id] = active;
}

bool readFirefoxAddons(JsonPullReader& json, const WantedIds& wanted, ExtensionStates& states) {
    if (json.peek() != Kind::array) {
        json.skipValue();
        return false;
    }
    json.enterArray();
    while (json.nextElement()) {
        if (json.peek() == Kind::object) {
            readFirefoxAddon(json, wanted, states);
        } else {
            // Elements that are not objects are passed over without failing the file.
            json.skipValue();
        }
    }
    return true;
}

// What profiles.ini says so far, a line at a time.
class ProfilesIni {
  public:
    // False when the line is not what the file holds.
    bool add(std::string_view rawLine) {
        const std::string_view line = trimmed(rawLine);
        // Blank and comment lines are accepted and change nothing.
        if (line.empty() || line.front() == ';' || line.front() == '#') return true;
        if (line.front() == '[') {
            // A section line without its closing bracket rejects the whole file.
            if (line.back() != ']') return false;
            sawSection_ = true;
            // substr(1) drops the bracket, so "[Profile0]" opens a profile section and "[General]"
            // does not.
            inProfile_ = line.substr(1).starts_with("Profile");
            return true;
        }
        const std::size_t equals = line.find('=');
        // A key=value line before any section, or a line that is neither comment, section nor
        // key=value, rejects the file.
        if (equals == std::string_view::npos || !sawSection_) return false;
        // Keys are trimmed, so "Path = x" counts; empty paths are dropped, duplicates kept.
        if (inProfile_ && trimmed(line.substr(0, equals)) == "Path") {
            const std::string_view path = trimmed(line.substr(equals + 1));
            if (!path.empty()) profiles_.emplace_back(path);
        }
        return true;
    }
    // Moves the list out, so a second call gives an empty one.
    std::vector<std::string> profiles() { return std::move(profiles_); }

  private:
    std::vector<std::string> profiles_;
    bool inProfile_ = false;
    bool sawSection_ = false;
};

}  // namespace

std::optional<std::vector<std::string>> readChromiumLocalState(ByteSource& source) {
    JsonPullReader json(source);
    // The top level must be an object.
    if (!json.enterObject()) return std::nullopt;
    std::optional<std::vector<std::string>> profiles;
    std::string key;
    while (json.nextMember(key)) {
        if (key == "profile") {
            profiles = readProfileSection(json);
        } else {
            json.skipValue();
        }
    }
    // A failed finish() discards whatever the loop found.
    if (!json.finish()) return std::nullopt;
    return profiles;
}

std::optional<ExtensionStates> readChromiumPreferences(ByteSource& source,
                                                       const WantedIds& wanted) {
    JsonPullReader json(source);
    if (!json.enterObject()) return std::nullopt;
    ExtensionStates states;
    // Starts true: a Preferences file without extensions gives an empty map.
    bool extensionsOk = true;
    std::string key;
    while (json.nextMember(key)) {
        if (key == "extensions") {
            states.clear();
            extensionsOk = readChromiumExtensions(json, wanted, states);
        } else {
            json.skipValue();
        }
    }
    if (!json.finish() || !extensionsOk) return std::nullopt;
    return states;
}

std::optional<std::vector<std::string>> readFirefoxProfilesIni(ByteSource& source) {
    ProfilesIni ini;
    std::string line;
    // A partial line is carried across blocks in `line`: blocks "Pa" and "th=a\n" join into
    // "Path=a". A NUL anywhere rejects the file.
    for (std::string_view block = source.next(); !block.empty(); block = source.next()) {
        if (block.find('\0') != std::string_view::npos) return std::nullopt;
        for (std::size_t end = block.find('\n'); end != std::string_view::npos;
             end = block.find('\n')) {
            line.append(block.substr(0, end));
            if (!ini.add(line)) return std::nullopt;
            line.clear();
            block.remove_prefix(end + 1);
        }
        line.append(block);
    }
    // The last line needs no newline; after a final newline `line` is empty, which add() accepts.
    if (!ini.add(line)) return std::nullopt;
    return ini.profiles();
}

std::optional<ExtensionStates> readFirefoxExtensions(ByteSource& source, const WantedIds& wanted) {
    JsonPullReader json(source);
    if (!json.enterObject()) return std::nullopt;
    ExtensionStates states;
    // Starts false, unlike Chromium: extensions.json without an addons array is rejected.
    bool addonsOk = false;
    std::string key;
    while (json.nextMember(key)) {
        if (key == "addons") {
            states.clear();
            addonsOk = readFirefoxAddons(json, wanted, states);
        } else {
            json.skipValue();
        }
    }
    if (!json.finish() || !addonsOk) return std::nullopt;
    return states;
}

}  // namespace velmora::app
